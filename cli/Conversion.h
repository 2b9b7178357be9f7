#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LineReader.h"

namespace morvane::cli {

// The characters that stand for the digits +1, 0 and -1.
struct DigitSet {
    char plus = '+';
    char zero = '0';
    char minus = '-';
};

// The sets on offer, the window's first, each named by its three characters. The usage text
// and the shell completions name them, and the tests hold both to this table.
inline constexpr std::array<DigitSet, 4> kDigitSets{
    {{'+', '0', '-'}, {'1', '0', 'T'}, {'1', '0', 'i'}, {'1', '0', 'Z'}}};

// The set of kDigitSets that `name` names; nothing for any other name.
std::optional<DigitSet> FindDigitSet(std::string_view name);

// One entry's conversion, as the window would show it.
struct Conversion {
    std::string entry;
    std::vector<std::string> working;
    std::vector<std::string> powers;
    std::optional<std::string> result;
    std::optional<std::string> digits;  // the balanced-ternary digits without leading zeros
    std::optional<std::string> error;   // the error report's text
    bool errorQuotesEntry = false;      // the text already shows the entry
    bool entryWithheld = false;         // too long to be held: `entry` is empty
    bool beyondLargest = false;         // refused for its magnitude
    bool failed() const { return error.has_value(); }
};

// The window's SOLVE command on `entry`: nothing for an empty entry, otherwise the engine's
// conversion or its error. `digits` is spelled in `set`; the lines and `result` are the
// window's.
Conversion Convert(std::string entry, const DigitSet& set = {});

// What Convert gives of `entry` but its lines and result: the same digits or error.
Conversion ConvertDigitsOnly(std::string entry, const DigitSet& set = {});

// The other way: `entry` holds 1 to 40 balanced-ternary digits of `set` (a letter also in
// lower case), or in the window's set its zero "???"; the result is its decimal value, and
// the lists show its terms as the forward conversion writes them.
Conversion ConvertFromTernary(std::string entry, const DigitSet& set = {});

// An entry refused for its length; `number` is its line or argument number.
Conversion TooLong(std::size_t number, std::size_t longest = kMaxEntryLength);

// The significant digits of a 40-digit result ("0" for zero), spelled in `set`.
std::string SignificantDigits(const std::string& result, const DigitSet& set = {});

}  // namespace morvane::cli

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LineReader.h"
#include "engine/morvaneunit.h"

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

// The value of an entry that Convert converts, read as the engine reads it; nothing for one it
// leaves alone (empty), cannot read or refuses for its magnitude.
std::optional<std::int64_t> ConvertibleValue(std::string_view entry);

// Appends the digits Convert gives of a value ConvertibleValue returned, spelled in one set:
// the number's balanced ternary, which the engine's steps are exact enough to reach.
class BalancedTernaryWriter {
public:
    explicit BalancedTernaryWriter(const DigitSet& set);
    void Append(std::string& out, std::int64_t value) const;

    static constexpr std::size_t kChunkDigits = 5;

private:
    // The five digits of each value from -121 to 121, highest first, spelled for a positive
    // number and for a negative one.
    std::array<std::array<std::array<char, kChunkDigits>, 243>, 2> chunks_{};
    char zero_;
};

void AppendBalancedTernary(std::string& out, std::int64_t value, const DigitSet& set = {});

// A valid --from-ternary entry: its digits in the window's set, highest first, and its value.
struct TernaryNumber {
    std::array<char, kDigitCount> digits{};
    std::size_t size = 0;  // 1 to kDigitCount
    std::int64_t value = 0;
    std::string_view Digits() const { return {digits.data(), size}; }
};

// Reads --from-ternary entries in one set.
class TernaryReader {
public:
    explicit TernaryReader(const DigitSet& set);
    // `entry` read as ConvertFromTernary reads it; nothing for an entry it refuses or leaves
    // alone.
    std::optional<TernaryNumber> Read(std::string_view entry) const;

private:
    enum Code : unsigned char { kNone, kZero, kPlus, kMinus };
    std::array<Code, 256> codes_{};  // of each byte
    bool windowSet_;                 // which also takes the window's zero
};

std::optional<TernaryNumber> ReadTernary(std::string_view entry, const DigitSet& set = {});

// The other way: `entry` holds 1 to 40 balanced-ternary digits of `set` (a letter also in
// lower case), or in the window's set its zero "???"; the result is its decimal value, and
// the lists show its terms as the forward conversion writes them.
Conversion ConvertFromTernary(std::string entry, const DigitSet& set = {});

// An entry refused for its length; `number` is its line or argument number.
Conversion TooLong(std::size_t number, std::size_t longest = kMaxEntryLength);

// The significant digits of a 40-digit result ("0" for zero), spelled in `set`.
std::string SignificantDigits(const std::string& result, const DigitSet& set = {});

}  // namespace morvane::cli

#pragma once

// One entry's conversion in each of morvane-solve's modes, made by the library: the window's
// SOLVE, the other way, and values of any size beyond the window.

#include <cstddef>
#include <cstdint>
#include <morvane/morvane.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LineReader.h"

namespace morvane::cli {

// What a record shows of one entry. Its lists are the window's own lines, or the terms of a
// value beyond the window, which the writer streams under `header`.
struct Conversion {
    std::string entry;
    std::vector<std::string> working;
    std::vector<std::string> powers;
    std::optional<Terms> terms;
    std::string header;  // their header, where it is not the entry itself
    std::optional<std::string> result;
    std::optional<std::string> digits;  // the balanced-ternary digits without leading zeros
    std::optional<std::string> error;   // the error report's text
    bool errorQuotesEntry = false;      // the text already shows the entry
    bool quoteEntry = false;            // else the failure line quotes it before the text
    bool entryWithheld = false;         // too long to be held: `entry` is empty
    bool beyondLargest = false;         // refused for its magnitude
    bool failed() const { return error.has_value(); }
    bool HasLines() const { return !working.empty() || !powers.empty() || terms.has_value(); }
    const std::string& Header() const { return header.empty() ? entry : header; }
};

// The window's SOLVE command on `entry`: nothing for an empty entry, otherwise its lines,
// result and digits (in `set`), or its error.
Conversion Convert(std::string entry, const DigitSet& set = {});

// The value of an entry that the window converts, read as it reads it; nothing for one it
// leaves alone (empty), cannot read or refuses for its magnitude.
std::optional<std::int64_t> ConvertibleValue(std::string_view entry);

// What Convert gives of `entry` but its lines and result: the same digits or error, straight
// from the value where the window converts it.
Conversion ConvertDigitsOnly(std::string entry, const DigitSet& set = {});

// The other way: `entry` holds 1 to 40 balanced-ternary digits of `set` (a letter also in
// lower case), or in the window's set its zero "???"; the result is its decimal value, and the
// lists show its terms as the forward conversion writes them.
Conversion ConvertFromTernary(std::string entry, const DigitSet& set = {});

// The value of an entry the window cannot give as it stands, read by the window's rule without
// its 64-bit limit (--any-size): a number beyond the largest magnitude it converts, or one it
// cannot read for its length alone. Nothing for an entry that the window converts or refuses
// as it stands.
std::optional<Ternary> ReadBeyondWindow(const std::string& entry);

// The same for --from-ternary: the value of an entry of more than 40 digits of `set`. Throws
// ErrorCode::Limit for digits of a value of 2^kMaxBits or more.
std::optional<Ternary> ReadTernaryBeyondWindow(const std::string& entry, const DigitSet& set);

// The conversion of a value the window does not convert, under `header` (empty for the entry
// itself, or a calculation's value in decimal), in the form the window's conversions take: its
// digits in `set`, and a result of 40 digits where it fits and all of them where it does not, or
// with `fromTernary` its decimal value. `withLines` false leaves the lists out, for --digits.
Conversion ConvertBeyondWindow(std::string entry, std::string header, const Ternary& value,
                               const DigitSet& set, bool fromTernary, bool withLines);

// The --width rule: the digits padded with zeros to `width` places, or the error that they
// need more, which names the entry.
void ApplyWidth(Conversion& c, std::size_t width, const DigitSet& set);

// An entry refused for its length; `number` is its line or argument number.
Conversion TooLong(std::size_t number, std::size_t longest = kMaxEntryLength);

}  // namespace morvane::cli

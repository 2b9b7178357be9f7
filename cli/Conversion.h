#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane::cli {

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
    bool failed() const { return error.has_value(); }
};

// The window's SOLVE command on `entry`: nothing for an empty entry, otherwise the engine's
// conversion or its error.
Conversion Convert(std::string entry);

// The other way: `entry` holds 1 to 40 balanced-ternary digits ("+", "0", "-"), or the
// window's zero "???"; the result is its decimal value, and the lists show its terms as the
// forward conversion writes them.
Conversion ConvertFromTernary(std::string entry);

// An entry refused for its length; `number` is its line or argument number.
Conversion TooLong(std::size_t number);

// The significant digits of a 40-digit result ("0" for zero).
std::string SignificantDigits(const std::string& result);

}  // namespace morvane::cli

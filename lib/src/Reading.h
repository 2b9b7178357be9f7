#pragma once

// The readers of numbers that Parse, FromDigits, ReadEntry and the calculator share.

#include <gmp.h>

#include <string>
#include <string_view>

#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {
namespace detail {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int HexDigitValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

std::string_view WithoutLeadingZeros(std::string_view digits);
// Whether `text` is not empty and `accept` takes each of its characters.
bool AllOf(std::string_view text, bool (*accept)(char));

// Sets `out` to the value of digits of `base` (10 or 16), with no cap.
void ReadDigits(mpz_ptr out, std::string_view digits, int base);

// The value of decimal digits, of hexadecimal digits (a magnitude) and of balanced-ternary
// digits of `set`; each throws ErrorCode::Limit for a value past the cap, and the last
// ErrorCode::InvalidDigit for a character that is not a digit of the set.
Ternary DecimalValue(std::string_view digits);
Ternary HexValue(std::string_view digits);
Ternary TernaryValue(std::string_view digits, const DigitSet& set);

// "'12a' is not a valid integer value.", as the window says it.
std::string NotANumberText(std::string_view text);
// "'+x' is not a valid balanced-ternary number.", as morvane-solve --from-ternary says it.
std::string NotTernaryText(std::string_view text);

}  // namespace detail
}  // namespace v1
}  // namespace morvane

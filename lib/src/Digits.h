#pragma once

// Balanced-ternary digits both ways: 64-bit values through tables built once for each named
// set, larger ones through GMP's base-3 conversion and one linear pass.

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {
namespace detail {

// The window's set, in which the library's own digit strings are spelled.
inline constexpr DigitSet kWindowSet{};

// Throws ErrorCode::InvalidDigit for a set that is not one.
void CheckSet(const DigitSet& set);

// The digits of `value` in `set`, without leading zeros ("0" for zero), written so that they
// end just before `end`; returns where they start. The room before `end` must hold
// kMostSmallDigits characters.
inline constexpr std::size_t kMostSmallDigits = 45;  // a multiple of five above the 41 of 2^63
char* WriteSmallDigits(char* end, std::int64_t value, const DigitSet& set);

// The digits of a value of any size, in the window's set, without leading zeros.
std::string BigDigits(mpz_srcptr value);

// `digits` of the window's set respelled in `set`.
void Respell(char* first, char* last, const DigitSet& set);

// The value of at most kMostSmallReadDigits digits of `set` (a letter also in lower case), or
// of the window's zero "???" in the window's set; nothing when a character is not a digit.
inline constexpr std::size_t kMostSmallReadDigits = 40;  // (3^40 - 1) / 2 fits 64 bits
std::optional<std::int64_t> ReadSmallDigits(std::string_view text, const DigitSet& set);

// The window's digit ('+', '0', '-') that `c` stands for in `set`, or 0 for none.
char WindowDigit(char c, const DigitSet& set);

// Sets `out` to the value of digits of the window's set, of any length.
void BigValue(mpz_ptr out, std::string_view windowDigits);

}  // namespace detail
}  // namespace v1
}  // namespace morvane

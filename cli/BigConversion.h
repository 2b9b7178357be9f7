#pragma once

// Conversions of any size (--any-size and --calc), exact with GMP. Entries within the
// window's range never come here: they keep the window's own conversion, byte for byte.

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Conversion.h"
#include "cli/LineReader.h"
#include "cli/Output.h"

namespace morvane::cli {

// The largest magnitude --calc computes is below 2^kMaxValueBits (4,816,480 decimal digits),
// so that every entry's value, hexadecimal ones included, is within it.
inline constexpr std::size_t kMaxValueBits = 16'000'000;

// The entry read by the window's rule without its 64-bit limit, when the window's own
// conversion cannot give it: a number beyond the largest magnitude it converts, or one it
// cannot read for its length alone. Hexadecimal that fits 64 bits stays a bit pattern
// ($FFFFFFFFFFFFFFFF is -1); longer hexadecimal is a magnitude. Nothing for an entry that the
// window converts or refuses as it stands.
std::optional<mpz_class> ReadBeyondWindow(const std::string& entry);

// The same for --from-ternary: the digits of `set` of an entry longer than 40 digits, in the
// window's set ('+', '0', '-') and without leading zeros. Nothing for any other entry.
std::optional<std::string> ReadTernaryBeyondWindow(const std::string& entry, const DigitSet& set);

// The window's digit ('+', '0', '-') that `c` spells in `set` (a letter also in lower case),
// or 0 for none.
char TernaryDigit(char c, const DigitSet& set);

// The balanced-ternary digits of `value` in the window's set, without leading zeros ("0").
std::string BalancedDigits(const mpz_class& value);
// The value of balanced-ternary digits in the window's set.
mpz_class BalancedValue(std::string_view digits);

// `digits` (the window's set) respelled in `set`.
std::string Respelled(std::string digits, const DigitSet& set);

// Whether the window converts `value` itself.
bool WithinWindow(const mpz_class& value);

// How one conversion of any size is shown.
struct BigShow {
    Format format = Format::Human;
    DigitSet set;
    std::size_t width = 0;     // --width, 0 for none
    bool fromTernary = false;  // the result and --digits show the decimal value
};

// Writes the conversion of `value` (its digits `digits`, in the window's set) to `out` in
// the form the window's conversions take, streaming the working: `header` is the entry.
// `failure` receives the error when --width cannot hold the digits, which then are not
// shown. A JSON record that the caller has begun (`recordOpen`) goes on from its "working"
// field. False once a write has failed.
bool WriteBigConversion(Sink& out, const BigShow& show, std::string_view header,
                        const mpz_class& value, const std::string& digits, bool& first,
                        std::optional<std::string>& failure, bool recordOpen = false);

// The --width error for `entry` whose digits need `count` places.
std::string WidthError(std::string_view entry, std::size_t count, std::size_t width);

}  // namespace morvane::cli

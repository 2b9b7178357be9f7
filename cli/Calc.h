#pragma once

// --calc: each entry is an integer expression, computed exactly and shown with its working.

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/BigConversion.h"
#include "cli/Conversion.h"
#include "cli/Output.h"

namespace morvane::cli {

// Parentheses, signs and powers nested deeper than this are refused, as is an expression of
// more operations than kMaxCalcOperations; both before anything is computed.
inline constexpr int kMaxCalcDepth = 100;
inline constexpr std::size_t kMaxCalcOperations = 10'000;
// The work of one expression: the bits of every operation's operands and result, summed over
// its operations, each counted before it is done. About 8 times the largest value: a line of
// a few kilobytes cannot run for minutes.
inline constexpr std::size_t kMaxCalcWorkBits = std::size_t{1} << 27;

// One operation as it is computed: `left` is null for a unary minus. False stops the work.
using StepSink = std::function<bool(char op, const mpz_class* left, const mpz_class& right,
                                    const mpz_class& result)>;

struct Calculation {
    std::optional<mpz_class> value;
    std::string error;     // when there is no value
    bool stopped = false;  // the step sink asked to stop
};

// Reads `expression` and computes it, step by step. Operands are decimal, hexadecimal ($1F,
// 0x1F, a magnitude) or balanced ternary after "0t" in the digits of `set` (0t+-0, 0t1T0).
// Operators, loosest first: + -; * / % (division rounds toward minus infinity, the
// remainder takes the divisor's sign); unary - and +; ^ (right to left, exponent >= 0).
// A value of 2^kMaxValueBits or more is refused before it is computed.
Calculation Calculate(std::string_view expression, const DigitSet& set, const StepSink& onStep);

// The --width rule on a conversion of the window's: the digits padded with zeros to `width`
// places, or the error that they need more.
void ApplyWidth(Conversion& c, std::size_t width, const DigitSet& set);

// Writes the calculation of `entry` as `show` asks: the human format lists each operation,
// JSON adds "operations" and "value"; then the value's conversion. `failure` receives what
// went wrong. False once a write has failed.
bool WriteCalculation(Sink& out, const BigShow& show, const std::string& entry, bool& first,
                      std::optional<std::string>& failure);

}  // namespace morvane::cli

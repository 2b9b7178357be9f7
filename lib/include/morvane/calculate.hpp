#pragma once

/// @file
/// morvane::Calculate: an integer expression read, bounded and computed exactly, step by step,
/// as morvane-solve --calc computes it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "morvane/export.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// The operations of an expression.
enum class Operation : unsigned char {
    Negate,     ///< -x
    Add,        ///< x + y
    Subtract,   ///< x - y
    Multiply,   ///< x * y
    Divide,     ///< x / y, rounded toward minus infinity
    Remainder,  ///< x % y, with the sign of y
    Power,      ///< x ^ y, for y >= 0
};

/// The operation's text in an expression: "-", "+", "-", "*", "/", "%" or "^".
MORVANE_API std::string_view Symbol(Operation operation) noexcept;

/// One operation as it was computed.
struct Step {
    Operation operation = Operation::Add;  ///< what was done
    std::vector<Ternary> operands;         ///< one for a negation, otherwise the left and the right
    Ternary result;                        ///< what it gave
    std::size_t at = 0;  ///< the operator's character in the expression, counted from 1
};

/// A whole calculation: every step in the order computed, and the value.
struct Calculation {
    std::vector<Step> steps;  ///< in the order computed
    Ternary value;            ///< the expression's
};

/// Parentheses, signs and powers nested deeper than this are refused, before anything is
/// computed.
inline constexpr int kMaxCalcDepth = 100;
/// An expression of more operations than this is refused, before anything is computed.
inline constexpr std::size_t kMaxCalcOperations = 10'000;
/// The work of one expression: the bits of every operation's operands and result, summed over
/// its operations, each counted before it is done.
inline constexpr std::size_t kMaxCalcWorkBits = std::size_t{1} << 27;

/// Reads `expression` and computes it. Operands are decimal, hexadecimal after "$", "0x" or
/// "0X" (a magnitude) or balanced ternary after "0t" in the digits of `set` (0t+-0, 0t1T0); a
/// literal takes every digit that follows its prefix. Operators, loosest first: + and -; *, /
/// and %; unary - and +; ^, from right to left, whose right side may carry a sign. Blanks and
/// tabs may stand between the parts. A minus before a number alone makes a negative number, not
/// a step.
///
/// Throws ErrorCode::Syntax for an expression that does not read, ErrorCode::Limit for one
/// past the caps (nesting, operations, a value of 2^kMaxBits or more, which is refused before
/// it is computed where that can be told, or work), ErrorCode::DivisionByZero or
/// ErrorCode::NegativeExponent; the text is morvane-solve's and names the character.
MORVANE_API Calculation Calculate(std::string_view expression, const DigitSet& set = {});

/// What sees each step as it is computed. Returning false stops the calculation.
using StepSink = std::function<bool(const Step&)>;

/// The same calculation, each step given to `onStep` as it is done rather than kept: the value,
/// or nothing once `onStep` has stopped it. When it throws, the steps given stand.
MORVANE_API std::optional<Ternary> Calculate(std::string_view expression, const DigitSet& set,
                                             const StepSink& onStep);

}  // namespace v1
}  // namespace morvane

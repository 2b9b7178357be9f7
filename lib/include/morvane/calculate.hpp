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
    Compare,    ///< x <=> y: -1, 0 or +1 as x is below, equal to or above y
    ShiftLeft,  ///< x << k: x * 3^k, for 0 <= k <= kMaxCalcShift
    /// x >> k, for 0 <= k <= kMaxCalcShift: x with its k lowest balanced-ternary digits
    /// dropped, which is x / 3^k rounded to the nearest (3^k is odd: no ties)
    ShiftRight,
    Abs,              ///< abs(x)
    Min,              ///< min(x, y)
    Max,              ///< max(x, y)
    Gcd,              ///< gcd(x, y): never negative; gcd(0, 0) is 0
    Lcm,              ///< lcm(x, y): never negative; 0 where x or y is
    Isqrt,            ///< isqrt(x): the greatest r with r * r <= x, for x >= 0
    Powmod,           ///< powmod(a, b, m): a ^ b % m by modular exponentiation, for b >= 0, m != 0
    TruncatedDivide,  ///< tdiv(x, y): x / y rounded toward zero
    TruncatedRemainder,  ///< tmod(x, y): x - y * tdiv(x, y), with the sign of x
    /// rdiv(x, y): x / y rounded to the nearest; a tie (y even) goes where the remainder is
    /// +|y| / 2
    RoundedDivide,
    /// rmod(x, y): x - y * rdiv(x, y), in [-floor((|y| - 1) / 2), floor(|y| / 2)], the
    /// balanced residue (for y = 3^k, the k lowest digits)
    RoundedRemainder,
    Not,        ///< not(x): Kleene's not, digit by digit, which is -x
    And,        ///< and(x, y): Kleene's and (the lesser digit), digit by digit
    Or,         ///< or(x, y): Kleene's or (the greater digit), digit by digit
    Consensus,  ///< consensus(x, y): the digit where both agree, 0 where they do not
};

/// The operation's text in an expression: "-", "+", "-", "*", "/", "%", "^", "<=>", "<<" or
/// ">>" for an operator, the function's name ("gcd") for a function.
MORVANE_API std::string_view Symbol(Operation operation) noexcept;

/// Whether the operation is a function, written as its name before its parenthesised
/// operands ("gcd(12, 18)"), rather than an operator.
MORVANE_API bool IsFunction(Operation operation) noexcept;

/// One operation as it was computed.
struct Step {
    Operation operation = Operation::Add;  ///< what was done
    /// one for a negation, the left and the right for another operator, a function's in order
    std::vector<Ternary> operands;
    Ternary result;      ///< what it gave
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
/// powmod(a, b, m) counts, beside its operands and result, the bits of b times those of m: the
/// squarings it does.
inline constexpr std::size_t kMaxCalcWorkBits = std::size_t{1} << 27;
/// The largest count of a trit shift (<< and >>); a larger one is refused.
inline constexpr std::size_t kMaxCalcShift = kMaxBits;

/// Reads `expression` and computes it. Operands are decimal, hexadecimal after "$", "0x" or
/// "0X" (a magnitude) or balanced ternary after "0t" in the digits of `set` (0t+-0, 0t1T0); a
/// literal takes every digit that follows its prefix. `ans` is the value of the expression
/// before, 0 at first; a function is its name and its operands in parentheses, parted by
/// commas: abs, min, max, gcd, lcm, isqrt, powmod, tdiv, tmod, rdiv, rmod, not, and, or,
/// consensus (Operation says what each does). Operators, loosest first: <=>; << and >>; + and
/// -; *, / and %; unary - and +; ^, from right to left, whose right side may carry a sign. All
/// the others group from left to right. Blanks and tabs may stand between the parts, and "#"
/// begins a comment that runs to the end. ";" parts expressions, each computed in turn (a last
/// ";" may end the text); the value is the last one's. A minus directly before a number (-5,
/// --5) makes a negative number; any other, -(5) included, is a step.
///
/// Throws ErrorCode::Syntax for an expression that does not read, ErrorCode::InvalidDigit for a
/// character after "0t" that is not a digit of `set`, ErrorCode::Limit for one past the caps
/// (nesting, operations, a value of 2^kMaxBits or more, which is refused before it is computed
/// where that can be told, a shift count, or work), ErrorCode::DivisionByZero (a divisor or a
/// modulus of zero), ErrorCode::NegativeExponent (of ^, powmod or a shift) or
/// ErrorCode::OutOfRange (isqrt of a negative number); the text is morvane-solve's and names
/// the character.
MORVANE_API Calculation Calculate(std::string_view expression, const DigitSet& set = {});

/// What sees each step as it is computed. Returning false stops the calculation.
using StepSink = std::function<bool(const Step&)>;

/// The same calculation, each step given to `onStep` as it is done rather than kept: the value,
/// or nothing once `onStep` has stopped it. When it throws, the steps given stand.
MORVANE_API std::optional<Ternary> Calculate(std::string_view expression, const DigitSet& set,
                                             const StepSink& onStep);

/// What an entry of several expressions is computed with.
struct CalcOptions {
    DigitSet set;      ///< the digits of "0t" literals
    Ternary previous;  ///< what `ans` stands for until the entry's first expression ends
};

/// What sees the value of each expression that ';' parts, the last one's included, as it ends.
/// Returning false stops the calculation.
using ValueSink = std::function<bool(const Ternary&)>;

/// Calculate(expression, set, onStep) with `ans` first standing for `options.previous`, and each
/// expression's value given to `onValue` after its steps: the last value, or nothing once a
/// sink has stopped it.
MORVANE_API std::optional<Ternary> CalculateEntry(std::string_view expression,
                                                  const CalcOptions& options,
                                                  const StepSink& onStep, const ValueSink& onValue);

}  // namespace v1
}  // namespace morvane

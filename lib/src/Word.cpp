// Fixed-width words and the logic on trits. A word's arithmetic is done in 128 bits, where
// every sum and product of two words (at most (3^40 - 1) / 2 each) and every shift that keeps
// a trit is exact, and then fitted to the word by its policy.

#include "morvane/word.hpp"

#include <array>
#include <string>

#include "lib/src/Powers.h"
#include "morvane/logic.hpp"

namespace morvane {
inline namespace v1 {
namespace detail {

namespace {

__extension__ using Int128 = __int128;

// The longest word. Its largest value, (3^40 - 1) / 2, is about 6.1e18 and still fits in an
// int64_t.
constexpr std::size_t kMostTrits = 40;

// 3^n for n <= kMostTrits, from the library's table.
constexpr Int128 PowerOfThree(int n) { return SmallPower(static_cast<std::size_t>(n)); }

// Division rounded down, where C++ truncates towards zero: -5 / 3 gives -1, corrected to -2.
// Wrapping and right shifts need the floor for negative values.
Int128 FloorDivide(Int128 a, Int128 b) {
    Int128 q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

// std::to_string has no 128-bit overload. The digits are taken from `v` with its sign on, so the
// most negative value need not be negated.
std::string Decimal(Int128 v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string digits;
    for (; v != 0; v /= 10) {
        const auto digit = static_cast<int>(v % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

// Takes the value as text because it may be too large for 128 bits, or a product that was not
// worked out.
[[noreturn]] void ThrowOutOfRange(const std::string& value, int trits) {
    throw Error(ErrorCode::OutOfRange,
                "the value " + value + " does not fit in " + std::to_string(trits) + " trits");
}

// Brings an exact result into the word's symmetric range, -max to max; three trits hold -13 to 13.
// A value within it comes back unchanged under each policy.
std::int64_t Fit(Int128 v, int trits, Overflow policy) {
    const Int128 modulus = PowerOfThree(trits);
    const Int128 max = (modulus - 1) / 2;
    if (v >= -max && v <= max) return static_cast<std::int64_t>(v);
    switch (policy) {
        case Overflow::Error:
            break;
        case Overflow::Saturate:
            return static_cast<std::int64_t>(v > 0 ? max : -max);
        case Overflow::Wrap:
            // Shifts the range to start at 0, reduces by the modulus and shifts back. With three
            // trits 14 wraps to -13: 14 + 13 = 27, less 27 is 0, less 13 is -13. The floor keeps
            // the reduced part non-negative for negative values.
            return static_cast<std::int64_t>(v + max - FloorDivide(v + max, modulus) * modulus -
                                             max);
    }
    ThrowOutOfRange(Decimal(v), trits);
}

// The trits of a word, place 0 (3^0) first.
std::array<Trit, kMostTrits> TritsOf(std::int64_t value, int trits) {
    std::array<Trit, kMostTrits> t{};
    Int128 v = value;
    for (int i = 0; i < trits; ++i) {
        int rest = static_cast<int>(v % 3);
        // The C++ remainder takes the sign of `v`; this brings it to 0, 1 or 2.
        if (rest < 0) rest += 3;
        const int trit = rest == 2 ? -1 : rest;
        t[static_cast<std::size_t>(i)] = static_cast<Trit>(trit);
        // Subtracting the trit makes the division exact, and a trit of -1 carries one upwards. 5
        // gives -1 and leaves 2, then -1 and leaves 1, then 1 and leaves 0. Whatever is left after
        // `trits` places is dropped.
        v = (v - trit) / 3;
    }
    return t;
}

// The inverse of TritsOf, from the highest place down: +-- is 1, then 1 * 3 - 1 = 2, then 2 * 3 -
// 1 = 5.
std::int64_t ValueOf(const std::array<Trit, kMostTrits>& t, int trits) {
    std::int64_t value = 0;
    for (int i = trits; i-- > 0;)
        value = value * 3 + static_cast<int>(t[static_cast<std::size_t>(i)]);
    return value;
}

// Not ignores `b`, and Consensus and Any do not depend on the logic chosen.
Trit Apply(LogicOperation op, Trit a, Trit b, Logic logic) {
    switch (op) {
        case LogicOperation::Not:
            return Not(a, logic);
        case LogicOperation::And:
            return And(a, b, logic);
        case LogicOperation::Or:
            return Or(a, b, logic);
        case LogicOperation::Xor:
            return Xor(a, b, logic);
        case LogicOperation::Implies:
            return Implies(a, b, logic);
        case LogicOperation::Consensus:
            return Consensus(a, b);
        case LogicOperation::Any:
            return Any(a, b);
    }
    return Trit::Zero;
}

// A positive `by` turns the trits towards the higher places and a negative one back. In three
// trits, 5 (+--) turned by 1 is --+, which is -11.
std::int64_t Rotated(std::int64_t value, std::int64_t by, int trits) {
    const std::array<Trit, kMostTrits> t = TritsOf(value, trits);
    std::array<Trit, kMostTrits> rotated{};
    // Brings any count into 0 to trits - 1: by -1 in nine trits is by 8.
    const std::int64_t shift = ((by % trits) + trits) % trits;
    for (int i = 0; i < trits; ++i)
        rotated[static_cast<std::size_t>((i + shift) % trits)] = t[static_cast<std::size_t>(i)];
    return ValueOf(rotated, trits);
}

// A positive `by` multiplies by a power of three and a negative one drops low trits, so a negative
// count reverses either shift. Dropping trits cannot leave the word's range, so the policy matters
// only upwards.
std::int64_t Shifted(std::int64_t value, std::int64_t by, int trits, Overflow policy) {
    if (by < 0) {
        // Dropping k trits is the floor of (v + (3^k - 1) / 2) / 3^k; past the word, nothing.
        if (-by >= trits) return 0;
        const Int128 power = PowerOfThree(static_cast<int>(-by));
        return static_cast<std::int64_t>(FloorDivide(value + (power - 1) / 2, power));
    }
    // Zero stays zero however far it is shifted, and must not reach the refusal below.
    if (value == 0) return 0;
    // A nonzero value times 3^trits or more is always out of range, so the policy is settled
    // without the product, whose power may lie past the table.
    if (by >= trits) {
        // Every trit shifted out: what wraps is zero.
        if (policy == Overflow::Wrap) return 0;
        if (policy == Overflow::Saturate) return value > 0 ? WordMax(trits) : -WordMax(trits);
        ThrowOutOfRange(Decimal(value) + " * 3^" + std::to_string(by), trits);
    }
    return Fit(Int128{value} * PowerOfThree(static_cast<int>(by)), trits, policy);
}

}  // namespace

std::int64_t WordArithmetic(WordOperation op, std::int64_t a, std::int64_t b, int trits,
                            Overflow policy) {
    switch (op) {
        case WordOperation::Add:
            return Fit(Int128{a} + b, trits, policy);
        case WordOperation::Subtract:
            return Fit(Int128{a} - b, trits, policy);
        case WordOperation::Multiply:
            return Fit(Int128{a} * b, trits, policy);
        case WordOperation::Divide:
        case WordOperation::Remainder: {
            // The quotient is floored and the remainder takes the divisor's sign: -7 by 2 gives -4
            // and 1. For operands that are words themselves both results are already in range, as
            // the range is symmetric and negating keeps within it.
            if (b == 0) throw Error(ErrorCode::DivisionByZero, "division by zero");
            const Int128 q = FloorDivide(a, b);
            return Fit(op == WordOperation::Divide ? q : a - q * b, trits, policy);
        }
        case WordOperation::ShiftLeft:
            return Shifted(a, b, trits, policy);
        case WordOperation::ShiftRight:
            return Shifted(a, -b, trits, policy);
        case WordOperation::RotateLeft:
            return Rotated(a, b, trits);
        case WordOperation::RotateRight:
            // The count is reduced before it is negated, since -INT64_MIN would overflow.
            return Rotated(a, -(b % trits), trits);
    }
    return a;
}

std::int64_t WordFit(const Ternary& value, int trits, Overflow policy) {
    // A value past 64 bits is also past the longest word, so below this only the policy is left to
    // decide.
    if (const std::optional<std::int64_t> small = value.ToInt64())
        return Fit(*small, trits, policy);
    switch (policy) {
        case Overflow::Error:
            break;
        case Overflow::Saturate:
            return value.Sign() > 0 ? WordMax(trits) : -WordMax(trits);
        case Overflow::Wrap: {
            const Ternary max = WordMax(trits);
            // The same wrap as in Fit, in Ternary arithmetic. The floored remainder lies in 0 to
            // 3^trits - 1, so less max it fits the word, and ToInt64 has a value to give.
            return *((value + max) % Ternary(3).Pow(static_cast<std::uint64_t>(trits)) - max)
                        .ToInt64();
        }
    }
    ThrowOutOfRange(value.Decimal(), trits);
}

// Each place is worked out alone, with no carry, so the result always fits the word and no policy
// is needed.
std::int64_t WordLogic(LogicOperation op, std::int64_t a, std::int64_t b, int trits,
                       Logic logic) noexcept {
    const std::array<Trit, kMostTrits> x = TritsOf(a, trits), y = TritsOf(b, trits);
    std::array<Trit, kMostTrits> result{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(trits); ++i)
        result[i] = Apply(op, x[i], y[i], logic);
    return ValueOf(result, trits);
}

}  // namespace detail

namespace {

// `op` trit by trit on two values of any size, through their digits; the zeros above the
// shorter one's highest digit are unknown.
template <class Op>
Ternary Tritwise(const Ternary& a, const Ternary& b, Op op) {
    std::string x = a.Digits(), y = b.Digits();
    const std::size_t n = std::max(x.size(), y.size());
    // The digits stand highest first, so zeros in front line up equal places: 1 beside 5 (+--)
    // becomes 00+.
    x.insert(0, n - x.size(), '0');
    y.insert(0, n - y.size(), '0');
    const auto trit = [](char d) {
        return d == '+' ? Trit::Plus : d == '-' ? Trit::Minus : Trit::Zero;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Trit t = op(trit(x[i]), trit(y[i]));
        // The result overwrites `x`, whose digit at this place has just been read.
        x[i] = t == Trit::Plus ? '+' : t == Trit::Minus ? '-' : '0';
    }
    return Ternary::FromDigits(x);
}

}  // namespace

// Negating swaps + and - at each place and leaves zeros alone (5 is +--, -5 is -++), so no walk
// through the digits is needed.
Ternary Not(const Ternary& a) { return -a; }
Ternary And(const Ternary& a, const Ternary& b) {
    // The lambda picks the overload for single trits; the bare name And stands for several
    // functions, and Tritwise could not deduce its type. The operations below do likewise.
    return Tritwise(a, b, [](Trit x, Trit y) { return And(x, y); });
}
Ternary Or(const Ternary& a, const Ternary& b) {
    return Tritwise(a, b, [](Trit x, Trit y) { return Or(x, y); });
}
Ternary Xor(const Ternary& a, const Ternary& b) {
    return Tritwise(a, b, [](Trit x, Trit y) { return Xor(x, y); });
}
Ternary Implies(const Ternary& a, const Ternary& b) {
    return Tritwise(a, b, [](Trit x, Trit y) { return Implies(x, y); });
}
Ternary Consensus(const Ternary& a, const Ternary& b) {
    return Tritwise(a, b, [](Trit x, Trit y) { return Consensus(x, y); });
}
Ternary Any(const Ternary& a, const Ternary& b) {
    return Tritwise(a, b, [](Trit x, Trit y) { return Any(x, y); });
}

}  // namespace v1
}  // namespace morvane

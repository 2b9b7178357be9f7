#pragma once

/// @file
/// morvane::Word<N>: a fixed-width word of N balanced trits, 1 <= N <= 40, holding
/// −(3^N − 1)/2 to (3^N − 1)/2, with a policy for what does not fit.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "morvane/export.h"
#include "morvane/logic.hpp"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// What a word does with a value it cannot hold.
enum class Overflow {
    Error,     ///< throws ErrorCode::OutOfRange
    Wrap,      ///< keeps the lowest N trits: the value modulo 3^N, into the word's range
    Saturate,  ///< the largest or the smallest word, on the value's side
};

namespace detail {

enum class WordOperation : unsigned char {
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    ShiftLeft,
    ShiftRight,
    RotateLeft,
    RotateRight,
};
// `a op b` for words of `trits` trits, under `policy`.
MORVANE_API std::int64_t WordArithmetic(WordOperation op, std::int64_t a, std::int64_t b, int trits,
                                        Overflow policy);
// `value` in a word of `trits` trits, under `policy`.
MORVANE_API std::int64_t WordFit(const Ternary& value, int trits, Overflow policy);

enum class LogicOperation : unsigned char { Not, And, Or, Xor, Implies, Consensus, Any };
// The operation trit by trit over `trits` places.
MORVANE_API std::int64_t WordLogic(LogicOperation op, std::int64_t a, std::int64_t b, int trits,
                                   Logic logic) noexcept;

// (3^trits - 1) / 2, the sum of the powers below 3^trits; 3^40 itself does not fit 64 bits.
constexpr std::int64_t WordMax(int trits) {
    std::int64_t max = 0;
    for (int i = 0; i < trits; ++i) max = max * 3 + 1;
    return max;
}

}  // namespace detail

/// N balanced trits, with + − × ÷ % (rounding as Ternary does), shifts and rotations by trits,
/// and the logic operations trit by trit, each under `Policy` where the result does not fit.
template <int N, Overflow Policy = Overflow::Error>
class Word {
    static_assert(N >= 1 && N <= 40, "a word holds 1 to 40 trits");

public:
    static constexpr int kTrits = N;                          ///< N
    static constexpr std::int64_t kMax = detail::WordMax(N);  ///< (3^N − 1) / 2

    ///@{
    /// Zero by default; otherwise `value`, or what the policy makes of it. Explicit, so that
    /// the policy is never applied to an operand unasked: `w + 1000` computes the exact sum
    /// and applies it to that.
    constexpr Word() noexcept = default;
    explicit Word(std::int64_t value) : Word(Ternary(value)) {}
    explicit Word(const Ternary& value) : value_(detail::WordFit(value, N, Policy)) {}
    ///@}
    /// At most N digits of `set`, or what the policy makes of longer ones' value.
    static Word FromDigits(std::string_view digits, const DigitSet& set = {}) {
        return Word(Ternary::FromDigits(digits, set));
    }

    ///@{
    /// The largest word, all N trits +, and the smallest, all −.
    static constexpr Word Max() noexcept { return Raw(kMax); }
    static constexpr Word Min() noexcept { return Raw(-kMax); }
    ///@}

    ///@{
    /// The value.
    constexpr std::int64_t Value() const noexcept { return value_; }
    Ternary ToTernary() const { return value_; }
    ///@}
    /// All N digits, leading zeros included.
    std::string Digits(const DigitSet& set = {}) const { return Ternary(value_).Digits(set, N); }
    /// The trit at place k, from 0 (of 3^0) to N − 1.
    Trit operator[](int k) const { return Ternary(value_).TritAt(static_cast<std::size_t>(k)); }

    ///@{
    /// The arithmetic, with a result that does not fit made what the policy says: division
    /// rounds toward minus infinity and the remainder has the divisor's sign, as for Ternary,
    /// and by zero both throw ErrorCode::DivisionByZero.
    friend Word operator+(Word a, Word b) { return a.With(detail::WordOperation::Add, b.value_); }
    friend Word operator-(Word a, Word b) {
        return a.With(detail::WordOperation::Subtract, b.value_);
    }
    friend Word operator*(Word a, Word b) {
        return a.With(detail::WordOperation::Multiply, b.value_);
    }
    friend Word operator/(Word a, Word b) {
        return a.With(detail::WordOperation::Divide, b.value_);
    }
    friend Word operator%(Word a, Word b) {
        return a.With(detail::WordOperation::Remainder, b.value_);
    }
    friend Word operator+(Word a, std::int64_t b) { return a.With(detail::WordOperation::Add, b); }
    friend Word operator-(Word a, std::int64_t b) {
        return a.With(detail::WordOperation::Subtract, b);
    }
    friend Word operator*(Word a, std::int64_t b) {
        return a.With(detail::WordOperation::Multiply, b);
    }
    friend Word operator/(Word a, std::int64_t b) {
        return a.With(detail::WordOperation::Divide, b);
    }
    friend Word operator%(Word a, std::int64_t b) {
        return a.With(detail::WordOperation::Remainder, b);
    }
    friend Word operator+(std::int64_t a, Word b) {
        return Raw(a).With(detail::WordOperation::Add, b.value_);
    }
    friend Word operator-(std::int64_t a, Word b) {
        return Raw(a).With(detail::WordOperation::Subtract, b.value_);
    }
    friend Word operator*(std::int64_t a, Word b) {
        return Raw(a).With(detail::WordOperation::Multiply, b.value_);
    }
    friend Word operator/(std::int64_t a, Word b) {
        return Raw(a).With(detail::WordOperation::Divide, b.value_);
    }
    friend Word operator%(std::int64_t a, Word b) {
        return Raw(a).With(detail::WordOperation::Remainder, b.value_);
    }
    Word& operator+=(Word b) { return *this = *this + b; }
    Word& operator-=(Word b) { return *this = *this - b; }
    Word& operator*=(Word b) { return *this = *this * b; }
    Word& operator/=(Word b) { return *this = *this / b; }
    Word& operator%=(Word b) { return *this = *this % b; }
    Word& operator+=(std::int64_t b) { return *this = *this + b; }
    Word& operator-=(std::int64_t b) { return *this = *this - b; }
    Word& operator*=(std::int64_t b) { return *this = *this * b; }
    Word& operator/=(std::int64_t b) { return *this = *this / b; }
    Word& operator%=(std::int64_t b) { return *this = *this % b; }
    ///@}

    /// Never out of range: the words are symmetric about zero.
    friend constexpr Word operator-(Word a) noexcept { return Raw(-a.value_); }
    /// × 3^trits, under the policy; a negative count shifts the other way.
    friend Word operator<<(Word a, int trits) {
        return a.With(detail::WordOperation::ShiftLeft, trits);
    }
    /// The lowest trits dropped, which rounds to the nearest whole number.
    friend Word operator>>(Word a, int trits) {
        return a.With(detail::WordOperation::ShiftRight, trits);
    }
    ///@{
    /// The N trits turned round by `trits` places, toward the highest (left) or the lowest
    /// (right), those that fall off one end coming in at the other.
    Word RotateLeft(int trits) const { return With(detail::WordOperation::RotateLeft, trits); }
    Word RotateRight(int trits) const { return With(detail::WordOperation::RotateRight, trits); }
    ///@}

    ///@{
    /// By value.
    friend constexpr bool operator==(Word, Word) = default;
    friend constexpr std::strong_ordering operator<=>(Word a, Word b) {
        return a.value_ <=> b.value_;
    }
    ///@}

    ///@{
    /// The logic of logic.hpp trit by trit over all N places, in the logic asked for.
    friend Word Not(Word a, Logic logic = Logic::Kleene) {
        return a.Logical(detail::LogicOperation::Not, 0, logic);
    }
    friend Word And(Word a, Word b, Logic logic = Logic::Kleene) {
        return a.Logical(detail::LogicOperation::And, b.value_, logic);
    }
    friend Word Or(Word a, Word b, Logic logic = Logic::Kleene) {
        return a.Logical(detail::LogicOperation::Or, b.value_, logic);
    }
    friend Word Xor(Word a, Word b, Logic logic = Logic::Kleene) {
        return a.Logical(detail::LogicOperation::Xor, b.value_, logic);
    }
    friend Word Implies(Word a, Word b, Logic logic = Logic::Kleene) {
        return a.Logical(detail::LogicOperation::Implies, b.value_, logic);
    }
    friend Word Consensus(Word a, Word b) {
        return a.Logical(detail::LogicOperation::Consensus, b.value_, Logic::Kleene);
    }
    friend Word Any(Word a, Word b) {
        return a.Logical(detail::LogicOperation::Any, b.value_, Logic::Kleene);
    }
    ///@}

private:
    static constexpr Word Raw(std::int64_t value) noexcept {
        Word w;
        w.value_ = value;
        return w;
    }
    Word With(detail::WordOperation op, std::int64_t b) const {
        return Raw(detail::WordArithmetic(op, value_, b, N, Policy));
    }
    Word Logical(detail::LogicOperation op, std::int64_t b, Logic logic) const {
        return Raw(detail::WordLogic(op, value_, b, N, logic));
    }

    std::int64_t value_ = 0;
};

}  // namespace v1
}  // namespace morvane

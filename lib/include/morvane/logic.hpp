#pragma once

/// @file
/// Ternary logic on one trit, and trit by trit on a Ternary (Word<N> has it on its words).
///
/// A trit is a truth value: Trit::Minus is false (F), Trit::Zero unknown (U) and Trit::Plus
/// true (T). Kleene's strong logic is the default; Łukasiewicz's, Bochvar's (internal),
/// Heyting's (Gödel's three-valued, "here and there") and RM3 (R-mingle) are there by name.
/// In every table the row is the first operand and the column the second.
///
/// **Not**
///
/// | a | Kleene, Łukasiewicz, Bochvar, RM3 | Heyting |
/// |---|---|---|
/// | F | T | T |
/// | U | U | F |
/// | T | F | F |
///
/// **And** is the lesser and **Or** the greater of the two (F < U < T), in every logic but
/// Bochvar's, where either operand U makes U and otherwise they are the classical ones:
///
/// | And | F U T | | Or | F U T | | Bochvar And | F U T | | Bochvar Or | F U T |
/// |---|---|---|---|---|---|---|---|---|---|---|
/// | F | F F F | | F | F U T | | F | F U F | | F | F U T |
/// | U | F U U | | U | U U T | | U | U U U | | U | U U U |
/// | T | F U T | | T | T T T | | T | F U T | | T | T U T |
///
/// **Xor** is (a or b) and not (a and b), in each logic's own and, or and not. In Kleene's,
/// Łukasiewicz's and RM3 it is −(a·b); Bochvar's is U with either operand U; Heyting's differs
/// from Kleene's where its not does:
///
/// | Xor | Kleene, Łukasiewicz, RM3 | Bochvar | Heyting |
/// |---|---|---|---|
/// | F | F U T | F U T | F U T |
/// | U | U U U | U U U | U F F |
/// | T | T U F | T U F | T F F |
///
/// **Implies** is where the logics part most:
///
/// | a → b | Kleene | Łukasiewicz | Bochvar | Heyting | RM3 |
/// |---|---|---|---|---|---|
/// | F | T T T | T T T | T U T | T T T | T T T |
/// | U | U U T | U T T | U U U | F T T | F U T |
/// | T | F U T | F U T | F U T | F U T | F F T |
///
/// Kleene: max(not a, b). Łukasiewicz: min(T, T − a + b). Bochvar: U with either operand U.
/// Heyting: T where a ≤ b, else b. RM3: max(not a, b) where a ≤ b, else min(not a, b).
///
/// **Consensus** and **Any**, the same in every logic: consensus is a where a and b agree and
/// U where they do not; any ("accept anything") is the operand that is not U where one is,
/// a where they agree, and U where they are opposite.
///
/// | Consensus | F U T | | Any | F U T |
/// |---|---|---|---|---|
/// | F | F U U | | F | F F U |
/// | U | U U U | | U | F U T |
/// | T | U U T | | T | U T T |

#include <array>

#include "morvane/export.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// The logics by name.
enum class Logic { Kleene, Lukasiewicz, Bochvar, Heyting, RM3 };

namespace detail {

constexpr int Index(Trit t) { return static_cast<int>(t) + 1; }
constexpr Trit Min(Trit a, Trit b) { return a < b ? a : b; }
constexpr Trit Max(Trit a, Trit b) { return a < b ? b : a; }
constexpr Trit Negated(Trit a) { return static_cast<Trit>(-static_cast<int>(a)); }
constexpr bool Unknown(Trit a) { return a == Trit::Zero; }

}  // namespace detail

///@{
/// The tables above, each in the logic asked for (Kleene's by default); consensus and any are
/// the same in every logic.
constexpr Trit Not(Trit a, Logic logic = Logic::Kleene) noexcept {
    if (logic == Logic::Heyting) return a == Trit::Minus ? Trit::Plus : Trit::Minus;
    return detail::Negated(a);
}

constexpr Trit And(Trit a, Trit b, Logic logic = Logic::Kleene) noexcept {
    if (logic == Logic::Bochvar && (detail::Unknown(a) || detail::Unknown(b))) return Trit::Zero;
    return detail::Min(a, b);
}

constexpr Trit Or(Trit a, Trit b, Logic logic = Logic::Kleene) noexcept {
    if (logic == Logic::Bochvar && (detail::Unknown(a) || detail::Unknown(b))) return Trit::Zero;
    return detail::Max(a, b);
}

constexpr Trit Xor(Trit a, Trit b, Logic logic = Logic::Kleene) noexcept {
    return And(Or(a, b, logic), Not(And(a, b, logic), logic), logic);
}

constexpr Trit Implies(Trit a, Trit b, Logic logic = Logic::Kleene) noexcept {
    const Trit kleene = detail::Max(detail::Negated(a), b);
    switch (logic) {
        case Logic::Kleene:
            return kleene;
        case Logic::Lukasiewicz: {
            const int t = 1 - static_cast<int>(a) + static_cast<int>(b);
            return t >= 1 ? Trit::Plus : static_cast<Trit>(t);
        }
        case Logic::Bochvar:
            return detail::Unknown(a) || detail::Unknown(b) ? Trit::Zero : kleene;
        case Logic::Heyting:
            return a <= b ? Trit::Plus : b;
        case Logic::RM3:
            return a <= b ? kleene : detail::Min(detail::Negated(a), b);
    }
    return kleene;
}

constexpr Trit Consensus(Trit a, Trit b) noexcept { return a == b ? a : Trit::Zero; }

constexpr Trit Any(Trit a, Trit b) noexcept {
    const int sum = static_cast<int>(a) + static_cast<int>(b);
    return sum > 0 ? Trit::Plus : sum < 0 ? Trit::Minus : Trit::Zero;
}
///@}

///@{
/// The same operations trit by trit on values of any size, in Kleene's logic. A value's digits
/// go on as zeros, unknown, above its highest one, so a logic whose operations can make
/// something else of two unknowns (Łukasiewicz's and Heyting's implication) does not apply;
/// Word<N>, which has no digits beyond its N, takes every logic. Not(x) is −x.
MORVANE_API Ternary Not(const Ternary& a);
MORVANE_API Ternary And(const Ternary& a, const Ternary& b);
MORVANE_API Ternary Or(const Ternary& a, const Ternary& b);
MORVANE_API Ternary Xor(const Ternary& a, const Ternary& b);
MORVANE_API Ternary Implies(const Ternary& a, const Ternary& b);
MORVANE_API Ternary Consensus(const Ternary& a, const Ternary& b);
MORVANE_API Ternary Any(const Ternary& a, const Ternary& b);
///@}

}  // namespace v1
}  // namespace morvane

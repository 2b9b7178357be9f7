// Ternary logic against its documented truth tables, trit by trit on values and words, and
// Word<N> under each overflow policy: Wrap keeps the lowest N trits, Saturate the nearest end,
// Error refuses.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::ErrorCode;
using morvane::Logic;
using morvane::Overflow;
using morvane::Ternary;
using morvane::Trit;
using morvane::Word;
using morvane::test::Thrown;

// The order here is the order of rows and columns in the expected strings below, so changing it
// would break them all.
constexpr Trit kTrits[] = {Trit::Minus, Trit::Zero, Trit::Plus};  // F, U, T

char Letter(Trit t) { return t == Trit::Plus ? 'T' : t == Trit::Minus ? 'F' : 'U'; }

// A binary operation's table as nine letters, rows F U T by the first operand.
template <class Op>
std::string Table(Op op) {
    // The cell for row r and column c, counted from 0, is letter 3r + c. In "FFFFUUFUT", T and U
    // is letter 3 * 2 + 1 = 7, a U.
    std::string cells;
    for (const Trit a : kTrits)
        for (const Trit b : kTrits) cells += Letter(op(a, b));
    return cells;
}

TEST(Logic, TheDocumentedTruthTables) {
    const std::vector<Logic> all = {Logic::Kleene, Logic::Lukasiewicz, Logic::Bochvar,
                                    Logic::Heyting, Logic::RM3};
    const auto notOf = [](Logic l) {
        std::string cells;
        for (const Trit a : kTrits) cells += Letter(morvane::Not(a, l));
        return cells;
    };
    for (const Logic l : all) {
        SCOPED_TRACE(static_cast<int>(l));
        // The logics differ only in the middle letter: not U is F in Heyting's and stays U in the
        // others.
        EXPECT_EQ(notOf(l), l == Logic::Heyting ? "TFF" : "TUF");
        // In Bochvar's logic an unknown operand makes the result unknown: F and U is U there,
        // while in the others F decides it.
        const bool bochvar = l == Logic::Bochvar;
        EXPECT_EQ(Table([l](Trit a, Trit b) { return morvane::And(a, b, l); }),
                  bochvar ? "FUFUUUFUT" : "FFFFUUFUT");
        EXPECT_EQ(Table([l](Trit a, Trit b) { return morvane::Or(a, b, l); }),
                  bochvar ? "FUTUUUTUT" : "FUTUUTTTT");
    }
    const auto xorOf = [](Logic l) {
        return Table([l](Trit a, Trit b) { return morvane::Xor(a, b, l); });
    };
    for (const Logic l : {Logic::Kleene, Logic::Lukasiewicz, Logic::RM3})
        EXPECT_EQ(xorOf(l), "FUTUUUTUF");
    EXPECT_EQ(xorOf(Logic::Bochvar), "FUTUUUTUF");
    // This follows from (a and not b) or (not a and b) with Heyting's Not. For U and U, not U is
    // F, so both halves are F and so is the result, where the other logics give U.
    EXPECT_EQ(xorOf(Logic::Heyting), "FUTUFFTFF");
    const auto implies = [](Logic l) {
        return Table([l](Trit a, Trit b) { return morvane::Implies(a, b, l); });
    };
    // Kleene's row for U is U U T, the same as (not a) or b.
    EXPECT_EQ(implies(Logic::Kleene), "TTTUUTFUT");
    // Only the middle cell differs from Kleene's table: U implies U is T here.
    EXPECT_EQ(implies(Logic::Lukasiewicz), "TTTUTTFUT");
    EXPECT_EQ(implies(Logic::Bochvar), "TUTUUUFUT");
    // T wherever a is not above b in the order F, U, T, otherwise b itself: U implies F is F, and
    // T implies U is U.
    EXPECT_EQ(implies(Logic::Heyting), "TTTFTTFUT");
    // U implies U stays U, but wherever a is above b the result is F, so T implies U is F, not U.
    EXPECT_EQ(implies(Logic::RM3), "TTTFUTFFT");
    // Consensus keeps a letter only where both operands agree, and gives U elsewhere.
    EXPECT_EQ(Table([](Trit a, Trit b) { return morvane::Consensus(a, b); }), "FUUUUUUUT");
    // Any lets a known letter win over U, and opposite letters cancel: F with U is F, F with T is
    // U.
    EXPECT_EQ(Table([](Trit a, Trit b) { return morvane::Any(a, b); }), "FFUFUTUTT");
    EXPECT_EQ(morvane::Implies(Trit::Zero, Trit::Zero), Trit::Zero);  // the default is Kleene's
}

TEST(Logic, TritByTritOnValuesOfAnySize) {
    std::vector<Ternary> values = morvane::test::EdgeValues();
    // The seed is fixed, so the generator gives the same sequence on each run and a failure can be
    // repeated.
    std::mt19937_64 random(20261226);
    for (int i = 0; i < 200; ++i) values.push_back(morvane::test::RandomValue(random));
    using Tritwise = Ternary (*)(const Ternary&, const Ternary&);
    using Pointwise = Trit (*)(Trit, Trit);
    // The pointer types choose the overload for values or for trits. The first four trit functions
    // are wrapped in lambdas because their logic is a default argument, which a call through a
    // pointer cannot leave out. Consensus and Any take no logic and can be named directly.
    const std::vector<std::pair<Tritwise, Pointwise>> operations = {
        {morvane::And, [](Trit a, Trit b) { return morvane::And(a, b); }},
        {morvane::Or, [](Trit a, Trit b) { return morvane::Or(a, b); }},
        {morvane::Xor, [](Trit a, Trit b) { return morvane::Xor(a, b); }},
        {morvane::Implies, [](Trit a, Trit b) { return morvane::Implies(a, b); }},
        {morvane::Consensus, morvane::Consensus},
        {morvane::Any, morvane::Any}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Ternary& a = values[i];
        // A stride of 5 mixes the edge values with the random ones: value 0 goes with 1, value 1
        // with 6, value 2 with 11, wrapping at the end of the list.
        const Ternary& b = values[(i * 5 + 1) % values.size()];
        SCOPED_TRACE(a.Decimal() + " and " + b.Decimal());
        // Not swaps plus and minus in each place and leaves zero, which is exactly negation in
        // balanced ternary.
        EXPECT_EQ(morvane::Not(a), -a);
        // The two extra places lie above both operands, where both read as zero. Each operation
        // here gives zero for two zeros, so the result must end there as well.
        const std::size_t places = std::max(a.TritCount(), b.TritCount()) + 2;
        for (const auto& [tritwise, pointwise] : operations) {
            const Ternary r = tritwise(a, b);
            for (std::size_t k = 0; k < places; ++k)
                ASSERT_EQ(r.TritAt(k), pointwise(a.TritAt(k), b.TritAt(k))) << k;
        }
    }
}

// What wrapping must give: the value's lowest N digits.
std::string Lowest(const Ternary& v, std::size_t n) {
    // 100 is "++-0+": for n = 3 the result is "-0+", for n = 7 it is "00++-0+", the padding that a
    // word's digits have.
    const std::string digits = v.Digits();
    return digits.size() >= n ? digits.substr(digits.size() - n)
                              : std::string(n - digits.size(), '0') + digits;
}

TEST(Word, EachPolicyOnWhatDoesNotFit) {
    using Wrapping = Word<6, Overflow::Wrap>;
    using Saturating = Word<6, Overflow::Saturate>;
    using Saturating40 = Word<40, Overflow::Saturate>;
    EXPECT_EQ(Word<6>::Max().Value(), 364);
    EXPECT_EQ(Word<6>::Min().Value(), -364);
    EXPECT_EQ(Word<6>::Max().Digits(), "++++++");
    EXPECT_EQ(
        Thrown([] { (void)(Word<6>::Max() + 1); }),
        std::pair(ErrorCode::OutOfRange, std::string("the value 365 does not fit in 6 trits")));
    // 365 - 3^6 = 365 - 729 = -364, so one past the top comes round to the bottom.
    EXPECT_EQ(Wrapping::Max() + 1, Wrapping::Min());
    EXPECT_EQ(Saturating::Max() + 1, Saturating::Max());
    EXPECT_EQ(Saturating::Min() - 1, Saturating::Min());
    // 1000 - 729 = 271, which is within -364 to 364, so taking off 3^6 once is enough.
    EXPECT_EQ(Wrapping(1000).Value(), 271);
    EXPECT_EQ(Saturating(-1000).Value(), -364);
    EXPECT_EQ(Thrown([] { (void)Word<6>(1000); }).first, ErrorCode::OutOfRange);
    EXPECT_EQ(Word<1>::Max().Value(), 1);
    // (3^40 - 1) / 2, which still fits in a signed 64-bit number.
    EXPECT_EQ(Word<40>::Max().Value(), 6078832729528464400);
    // The exact product is far beyond 64 bits, so it must be found to be too large without first
    // overflowing.
    EXPECT_EQ(Saturating40::Max() * Saturating40::Max(), Saturating40::Max());
    EXPECT_EQ(Thrown([] { (void)(Word<6>(5) / 0); }).first, ErrorCode::DivisionByZero);
    // Division rounds down, not towards zero: -7 / 2 is -4, and the remainder is 1 because -4 * 2
    // + 1 = -7.
    EXPECT_EQ((Word<6>(-7) / 2).Value(), -4);
    EXPECT_EQ((Word<6>(-7) % 2).Value(), 1);
    // The range is the same on both sides of zero, so negating the lowest value fits, unlike in
    // two's complement.
    EXPECT_EQ(-Word<6>::Min(), Word<6>::Max());
}

// A plain number in a word's arithmetic is an operand as it stands: the policy applies to the
// exact result alone, never to the operand first.
TEST(Word, PlainNumbersAreExactOperands) {
    using Saturating = Word<6, Overflow::Saturate>;
    static_assert(!std::is_convertible_v<std::int64_t, Word<6>>, "the policy is asked for");
    // -364 + 1000 = 636, which saturates to 364. Saturating the operand to 364 first would give 0.
    EXPECT_EQ((Saturating(-364) + 1000).Value(), 364);
    EXPECT_EQ((Saturating(364) - 1000).Value(), -364);
    // -400 does not fit in six trits, but the result -300 does, so even the Error policy accepts
    // it.
    EXPECT_EQ((Word<6>(100) + (-400)).Value(), -300);
    EXPECT_EQ((100 - Word<6>(300)).Value(), -200);
    EXPECT_EQ((Word<6>(300) * -1).Value(), -300);
    // Rounded down again: -1000 / 3 is -333.3..., which gives -334.
    EXPECT_EQ((-1000 / Word<6>(3)).Value(), -334);
    // A single trit holds only -1, 0 and 1, so the 2 could not be a word itself, yet 1 - 2 fits.
    EXPECT_EQ((Word<1>(1) - 2).Value(), -1);
    EXPECT_EQ(Thrown([] { (void)(Word<6>(100) + 300); }).first, ErrorCode::OutOfRange);
}

TEST(Word, WrapKeepsTheLowestTrits) {
    std::mt19937_64 random(20261227);
    // Squaring makes values much longer than the random ones, and since a square has no minus
    // sign, a trit of the value supplies one so that negative values occur too.
    const auto big = [&](const Ternary& v) {
        return v * v * (v.TritAt(3) == Trit::Minus ? -1 : 1) + 7;
    };
    for (int i = 0; i < 300; ++i) {
        const Ternary a = morvane::test::RandomValue(random) / 2;
        const Ternary b = morvane::test::RandomValue(random) / 2;
        SCOPED_TRACE(a.Decimal() + " and " + b.Decimal());
        using W40 = Word<40, Overflow::Wrap>;
        using W7 = Word<7, Overflow::Wrap>;
        EXPECT_EQ(W40(big(a)).Digits(), Lowest(big(a), 40));
        EXPECT_EQ(W7(a).Digits(), Lowest(a, 7));
        const W40 x(a), y(b);
        // The expected value starts from x and y as already wrapped. Each result is worked out
        // exactly on Ternary and cut only at the end.
        EXPECT_EQ((x + y).Digits(), Lowest(x.ToTernary() + y.ToTernary(), 40));
        EXPECT_EQ((x * y).Digits(), Lowest(x.ToTernary() * y.ToTernary(), 40));
        EXPECT_EQ((x - y).Digits(), Lowest(x.ToTernary() - y.ToTernary(), 40));
        const W7 s(a);
        // The counts run past the width of 7. From 7 on, a left shift moves every trit out and
        // leaves zero.
        for (const int k : {0, 1, 3, 6, 7, 9}) {
            EXPECT_EQ((s << k).Digits(), Lowest(s.ToTernary() << static_cast<std::size_t>(k), 7));
            // A right shift brings the value nearer to zero, so it needs no wrapping and must
            // equal the exact shift.
            EXPECT_EQ((s >> k).ToTernary(), s.ToTernary() >> static_cast<std::size_t>(k));
        }
    }
    EXPECT_EQ(Thrown([] { (void)(Word<6>(100) << 2); }).first, ErrorCode::OutOfRange);
    EXPECT_EQ((Word<6, Overflow::Saturate>(-100) << 9).Value(), -364);
    // Zero shifted is still zero, so a count beyond the width is no error in itself; only the
    // result decides.
    EXPECT_EQ((Word<6>(0) << 9).Value(), 0);
}

TEST(Word, RotationsDigitsAndLogic) {
    using W4 = Word<4>;
    const W4 w = W4::FromDigits("+0-0");
    // The trit leaving the top comes back at the lowest place: "+0-0" gives "0-0+".
    EXPECT_EQ(w.RotateLeft(1).Digits(), "0-0+");
    EXPECT_EQ(w.RotateRight(1).Digits(), "0+0-");
    EXPECT_EQ(w.RotateLeft(4), w);
    // Counts are taken modulo the width, negative ones too: -3 and 1 differ by 4, a full turn.
    EXPECT_EQ(w.RotateLeft(-3), w.RotateLeft(1));
    EXPECT_EQ(w.RotateLeft(6).RotateRight(6), w);
    EXPECT_EQ(W4::FromDigits("0000+").Value(), 1);
    // "+0000" is 81, more than the 40 that four trits hold. In the line above, five digits are
    // accepted because the extra one is a leading zero.
    EXPECT_EQ(Thrown([] { (void)W4::FromDigits("+0000"); }).first, ErrorCode::OutOfRange);
    EXPECT_EQ(Word<5>(100).Digits({'1', '0', 'T'}), "11T01");
    // The index counts from the lowest place, so w[3] is the first character of "+0-0" and w[1]
    // the third.
    EXPECT_EQ(w[3], Trit::Plus);
    EXPECT_EQ(w[1], Trit::Minus);
    EXPECT_LT(W4(-3), W4(2));

    // Each logic trit by trit over the whole word, unknown places included.
    const W4 a = W4::FromDigits("-0+-"), b = W4::FromDigits("00++");
    for (const Logic l :
         {Logic::Kleene, Logic::Lukasiewicz, Logic::Bochvar, Logic::Heyting, Logic::RM3}) {
        for (int k = 0; k < 4; ++k) {
            // The unqualified And finds the one for words through its arguments' namespace, and
            // the qualified one is given single trits, so the two are checked against each other.
            EXPECT_EQ(And(a, b, l)[k], morvane::And(a[k], b[k], l));
            EXPECT_EQ(Or(a, b, l)[k], morvane::Or(a[k], b[k], l));
            EXPECT_EQ(Xor(a, b, l)[k], morvane::Xor(a[k], b[k], l));
            EXPECT_EQ(Implies(a, b, l)[k], morvane::Implies(a[k], b[k], l));
            EXPECT_EQ(Not(a, l)[k], morvane::Not(a[k], l));
        }
    }
    EXPECT_EQ(Not(W4(0), Logic::Heyting).Digits(), "----");  // not unknown is false there
    // Place by place from the left: - with 0, 0 with 0, + with +, - with +. Only the third pair
    // agrees on a sign.
    EXPECT_EQ(Consensus(a, b).Digits(), "00+0");
    EXPECT_EQ(Any(a, b).Digits(), "-0+0");
}

}  // namespace

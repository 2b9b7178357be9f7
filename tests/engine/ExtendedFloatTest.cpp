// Each operation of the extended model against MPFR on many random operands, and the cases where
// rounding is easiest to get wrong: ties, cancellation, and arguments near 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "engine/Errors.h"
#include "engine/x87/ExtendedFloat.h"
#include "tests/support/Mpfr.h"

namespace morvane::x87 {
namespace {

using testing::Mpfr;
using testing::RandomExtended;
using testing::RoundToExtended;
using testing::SetExtended;

// Besides setting the length of most random loops, this scales the minimum number of answers that
// the integer shortcut test demands near the end.
constexpr int kRandomCases = 20000;

// The value is significand * 2^(exponent - 63), so a significand of 2^63 with exponent e stands
// for 2^e. The exponent is unbiased and its cast is not range-checked. Denormals and zeros are
// written as Extended{sign, 0, ...} directly, because their biased exponent is 0.
Extended Make(bool sign, int exponent, std::uint64_t significand) {
    return Extended{sign, static_cast<std::uint16_t>(exponent + Extended::kExponentBias),
                    significand};
}

using BinaryOp = std::function<Extended(const Extended&, const Extended&)>;
using MpfrBinaryOp = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// ASSERT_EQ returns from this helper alone, not from the test that called it. A caller that loops
// must therefore check HasFatalFailure() after each call.
void ExpectMatchesMpfr(const BinaryOp& op, MpfrBinaryOp reference, const Extended& a,
                       const Extended& b) {
    Mpfr x, y, r;
    SetExtended(x, a);
    SetExtended(y, b);
    reference(r, x, y, MPFR_RNDN);
    ASSERT_EQ(op(a, b), RoundToExtended(r))
        << ::testing::PrintToString(a) << " , " << ::testing::PrintToString(b);
}

// One operation paired with its MPFR counterpart. The name becomes the suffix of the generated
// test names, so it must be unique and made of characters googletest accepts there.
struct BinaryCase {
    const char* name;
    BinaryOp op;
    MpfrBinaryOp reference;
};

class BinaryOperation : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryOperation, MatchesMpfrOnRandomOperands) {
    // A fixed seed makes every run draw the same operands, so a failure can be repeated. Adding or
    // reordering draws changes all the cases after them.
    std::mt19937_64 rng(20261218);
    for (int i = 0; i < kRandomCases; ++i) {
        // Exponents close together exercise cancellation and carries; far apart, alignment
        // and sticky bits.
        const int spread = i % 2 == 0 ? 3 : 140;
        const Extended a = RandomExtended(rng, -spread, spread);
        const Extended b = RandomExtended(rng, -spread, spread);
        ExpectMatchesMpfr(GetParam().op, GetParam().reference, a, b);
        // Without this check one broken operation would report up to 20000 failures, as the
        // assertion only leaves the helper.
        if (HasFatalFailure()) return;
    }
}

TEST_P(BinaryOperation, MatchesMpfrOnNearlyEqualOperands) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < kRandomCases; ++i) {
        const Extended a = RandomExtended(rng, 0, 0);
        Extended b = a;
        // The arithmetic is unsigned and wraps: a remainder of 0 gives 2^64 - 2, and adding that
        // modulo 2^64 subtracts 2 from the significand.
        b.significand += (rng() % 5) - 2;  // within two units of a
        // Keeps b a normal number. If a's significand is 2^63 and 1 is taken away, the top bit is
        // lost. Setting it again gives 2^64 - 1, which is far from a but still a valid operand.
        b.significand |= std::uint64_t{1} << 63;
        // With equal signs Subtract cancels, and with opposite signs Add does, so alternating
        // gives both operations their hard case.
        if (i % 2) b.sign = !b.sign;
        ExpectMatchesMpfr(GetParam().op, GetParam().reference, a, b);
        if (HasFatalFailure()) return;
    }
}

// Each entry runs both TEST_P bodies above. The lambda replaces googletest's numeric suffix with
// the operation's name, so that a failing test says which operation broke.
INSTANTIATE_TEST_SUITE_P(Arithmetic, BinaryOperation,
                         ::testing::Values(BinaryCase{"Add", Add, mpfr_add},
                                           BinaryCase{"Subtract", Subtract, mpfr_sub},
                                           BinaryCase{"Multiply", Multiply, mpfr_mul}),
                         [](const auto& info) { return std::string(info.param.name); });

// For numbers in [1, 2) the last significand bit weighs 2^-63, so adding 2^-64 lands exactly
// halfway between two neighbours, and only the parity of the last bit decides.
TEST(Arithmetic, TiesGoToTheEvenSignificand) {
    const Extended one = One();
    const Extended halfUnit = Make(false, -64, std::uint64_t{1} << 63);  // 2^-64
    EXPECT_EQ(one + halfUnit, one);                                      // even: stays
    const Extended oneAndUnit = Make(false, 0, (std::uint64_t{1} << 63) | 1);
    EXPECT_EQ(oneAndUnit + halfUnit, Make(false, 0, (std::uint64_t{1} << 63) | 2));  // odd: up
    // (2^63 + 1) * 3 needs 65 bits and its last one is set: a tie, which goes to ...02.
    const Extended odd = Make(false, 63, (std::uint64_t{1} << 63) | 1);
    // Halved to fit 64 bits, the product's significand is 0xC000000000000001 and a half. Its
    // neighbours end in 01 and 02, and the even one wins.
    EXPECT_EQ(odd * FromInt64(3), Make(false, 64, 0xC000000000000002ull));
    // 1 - 2^-65 lies halfway between 1 - 2^-64 and 1; 1 is even.
    EXPECT_EQ(one - Make(false, -65, std::uint64_t{1} << 63), one);
}

TEST(Arithmetic, ExactCancellationGivesPositiveZero) {
    const Extended a = FromInt64(12345);
    const Extended difference = a - a;
    // The fields are checked as well as the comparison below, because Compare treats +0 and -0 as
    // equivalent and could not show a wrong sign.
    EXPECT_EQ(difference, (Extended{false, 0, 0}));
    EXPECT_EQ(Compare(difference, FromInt64(0)), std::weak_ordering::equivalent);
}

TEST(Arithmetic, HalfMatchesMpfr) {
    std::mt19937_64 rng(3);
    for (int i = 0; i < 1000; ++i) {
        const Extended a = RandomExtended(rng, -100, 100);
        Mpfr x, r;
        SetExtended(x, a);
        // Dividing by a power of two only lowers the exponent. At these magnitudes the result
        // stays far above the denormals, so Half has nothing to round.
        mpfr_div_2ui(r, x, 1, MPFR_RNDN);
        ASSERT_EQ(Half(a), RoundToExtended(r));
    }
}

TEST(Arithmetic, OverflowRaisesAndUnderflowIsGradual) {
    // The top exponent with every significand bit set: doubling it needs an exponent the format
    // does not have, so the addition must raise.
    const Extended largest = Extended{false, Extended::kMaxBiasedExponent, ~std::uint64_t{0}};
    EXPECT_THROW(largest + largest, EOverflow);
    const Extended smallestNormal = Extended{false, 1, std::uint64_t{1} << 63};
    // Biased exponents 0 and 1 give the significand bits the same weight. Halving the smallest
    // normal therefore shifts its significand from 2^63 to 2^62 and loses nothing.
    EXPECT_EQ(Half(smallestNormal), (Extended{false, 0, std::uint64_t{1} << 62}));
    EXPECT_EQ(Half(Extended{false, 0, 1}), (Extended{false, 0, 0}));  // a tie to even zero
}

// The exact value rounded as the format does below its normal range: to a whole number of
// 2^-16445, the weight of a denormal's last bit, ties to even.
Extended RoundToExtendedGradually(mpfr_srcptr exact) {
    Mpfr scaled(20000);
    mpfr_mul_2si(scaled, exact, 16445, MPFR_RNDN);  // exact at this precision
    Mpfr smallestNormal(64);
    mpfr_set_ui_2exp(smallestNormal, 1, 63, MPFR_RNDN);
    // 2^63 units of 2^-16445 make 2^-16382, the smallest normal number. From there up the full
    // 64-bit significand is available and ordinary rounding applies.
    if (mpfr_cmpabs(scaled, smallestNormal) >= 0) return RoundToExtended(exact);
    // This is the only rounding on the denormal path. Rounding to 64 bits first and to whole units
    // afterwards could turn a near-tie into a tie and give a different answer.
    mpfr_rint(scaled, scaled, MPFR_RNDN);
    // The sign is taken before the magnitude is made positive, so a negative value that rounds to
    // no units comes back as -0.
    const bool sign = mpfr_signbit(exact) != 0;
    mpfr_abs(scaled, scaled, MPFR_RNDN);
    const auto units = static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN));
    // A magnitude such as 2^63 - 0.25 units passes the comparison above as below normal, yet
    // rounds up to 2^63. It then needs biased exponent 1.
    if (units == std::uint64_t{1} << 63) return Extended{sign, 1, units};  // smallest normal
    return Extended{sign, 0, units};
}

// Products and sums that land on either side of the smallest normal number round once, to
// denormals where they must.
TEST(Arithmetic, ResultsNearTheBottomOfTheRangeUnderflowGradually) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < kRandomCases; ++i) {
        // The product's exponent runs from about -16550 to -16349. That covers normal results just
        // above 2^-16382, denormals, and values below half of 2^-16445 that must become zero.
        const Extended a = RandomExtended(rng, -8250, -8150);
        const Extended b = RandomExtended(rng, -8300, -8200);
        Mpfr x, y, exact(200);
        SetExtended(x, a);
        SetExtended(y, b);
        mpfr_mul(exact, x, y, MPFR_RNDN);  // exact: 128 bits of product
        ASSERT_EQ(Multiply(a, b), RoundToExtendedGradually(exact));
        // Two denormals of opposite sign: their difference is exact.
        const Extended c = Multiply(a, b);
        // Half may itself round when c is a denormal with its last bit set. The reference sum uses
        // d as it came out, so only the addition is being judged here.
        const Extended d = Negate(Half(c));
        Mpfr u, v, sum(200);
        SetExtended(u, c);
        SetExtended(v, d);
        mpfr_add(sum, u, v, MPFR_RNDN);
        ASSERT_EQ(Add(c, d), RoundToExtendedGradually(sum));
    }
}

TEST(Conversion, Int64IsExact) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < kRandomCases; ++i) {
        // The random shift spreads the values over all magnitudes instead of leaving nearly all of
        // them close to 2^63. With no shift, a set top bit makes v negative.
        const auto v = static_cast<std::int64_t>(rng() >> (rng() % 64));
        Mpfr r;
        mpfr_set_sj(r, i % 2 ? v : -v, MPFR_RNDN);
        ASSERT_EQ(FromInt64(i % 2 ? v : -v), RoundToExtended(r));
        ASSERT_EQ(RoundToInt64(FromInt64(v)), v);
    }
    // The two ends need the whole significand: -2^63 has a magnitude that no positive int64 can
    // hold, and 2^63 - 1 has 63 significant bits.
    EXPECT_EQ(RoundToInt64(FromInt64(INT64_MIN)), INT64_MIN);
    EXPECT_EQ(RoundToInt64(FromInt64(INT64_MAX)), INT64_MAX);
}

TEST(Conversion, DoubleIsExact) {
    std::mt19937_64 rng(13);
    for (int i = 0; i < kRandomCases; ++i) {
        std::uint64_t bits = rng();
        // An exponent field of 0x7FF means infinity or NaN. Flipping its top bit leaves 0x3FF, a
        // finite number with magnitude in [1, 2).
        if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= std::uint64_t{1} << 62;  // keep it finite
        const double d = std::bit_cast<double>(bits);
        Mpfr r;
        mpfr_set_d(r, d, MPFR_RNDN);
        if (mpfr_zero_p(r) || mpfr_get_exp(r) > -16381) {
            ASSERT_EQ(FromDouble(d), RoundToExtended(r)) << d;
        }
        // Comparing bit patterns is stricter than ==, which would accept +0 in place of -0.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ToDouble(FromDouble(d))), bits);
    }
    EXPECT_THROW(FromDouble(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(Conversion, ToDoubleRoundsToNearestEven) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < kRandomCases; ++i) {
        // The range starts below 2^-1074, the smallest positive double, so normal doubles,
        // denormal doubles and results that vanish to zero all occur. Its top stays short of
        // overflow, which is checked separately below.
        const Extended a = RandomExtended(rng, -1080, 1020);
        Mpfr x;
        SetExtended(x, a);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ToDouble(a)),
                  std::bit_cast<std::uint64_t>(mpfr_get_d(x, MPFR_RNDN)))
            << ::testing::PrintToString(a);
    }
    EXPECT_THROW(ToDouble(Make(false, 1024, std::uint64_t{1} << 63)), EOverflow);
}

// Above 2^53 doubles are more than 1 apart. 2^53 + 1 is halfway between neighbours and goes to the
// even one, 2^53. Near 4052555153018976512 the spacing is 512, so that integer is a tie between
// ...256 and ...768 and goes down, while the next integer goes up.
TEST(Conversion, StoreAsDoubleCases) {
    const struct {
        std::int64_t value;
        double stored;
    } cases[] = {
        {9007199254740992, 9007199254740992.0},       {9007199254740993, 9007199254740992.0},
        {9007199254740995, 9007199254740996.0},       {-9007199254740993, -9007199254740992.0},
        {INT64_MAX, 9223372036854775808.0},           {4052555153018976512, 4052555153018976256.0},
        {4052555153018976513, 4052555153018976768.0},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreAsDouble(c.value), c.stored) << c.value;
}

TEST(Rounding, RoundToInt64TiesToEven) {
    const struct {
        Extended value;
        std::int64_t rounded;
    } cases[] = {
        {Half(FromInt64(5)), 2},   {Half(FromInt64(7)), 4},     {Half(FromInt64(-5)), -2},
        {Half(FromInt64(-7)), -4}, {Half(FromInt64(1)), 0},     {Half(FromInt64(3)), 2},
        {Half(FromInt64(-1)), 0},  {Make(false, -2, ~0ull), 0}, {Make(false, -1, ~0ull), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt64(c.value), c.rounded);
}

TEST(Rounding, RoundToInt64RaisesOutsideTheRange) {
    EXPECT_THROW(RoundToInt64(Make(false, 63, std::uint64_t{1} << 63)), EInvalidOp);  // 2^63
    // This is -(2^63 + 1), the first integer below the range. The range is lopsided: -2^63 fits,
    // as checked below, but +2^63 does not.
    EXPECT_THROW(RoundToInt64(Make(true, 63, (std::uint64_t{1} << 63) | 1)), EInvalidOp);
    EXPECT_THROW(RoundToInt64(Make(false, 64, std::uint64_t{1} << 63)), EInvalidOp);
    EXPECT_THROW(RoundToInt64(Make(true, 200, std::uint64_t{1} << 63)), EInvalidOp);
    EXPECT_EQ(RoundToInt64(Make(true, 63, std::uint64_t{1} << 63)), INT64_MIN);
    // EXPECT_THROW checks only the type, so the message needs a catch of its own. That the call
    // raises at all is already established by the first line of this test.
    try {
        RoundToInt64(Make(false, 63, std::uint64_t{1} << 63));
    } catch (const EInvalidOp& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

TEST(Rounding, RoundToWholeAndRoundToInt64MatchMpfr) {
    std::mt19937_64 rng(19);
    for (int i = 0; i < kRandomCases; ++i) {
        const Extended a = RandomExtended(rng, -3, 70);
        Mpfr x, r;
        SetExtended(x, a);
        mpfr_rint(r, x, MPFR_RNDN);
        // Compare is used rather than field equality, so the sign of a zero result does not matter
        // here.
        ASSERT_EQ(Compare(RoundToWhole(a), RoundToExtended(r)), std::weak_ordering::equivalent)
            << ::testing::PrintToString(a);
        // Exponents up to 70 go past the 64-bit range. MPFR's already rounded value decides
        // whether RoundToInt64 must answer or raise.
        if (mpfr_fits_intmax_p(r, MPFR_RNDN)) {
            ASSERT_EQ(RoundToInt64(a), mpfr_get_sj(r, MPFR_RNDN));
        } else {
            ASSERT_THROW(RoundToInt64(a), EInvalidOp);
        }
    }
}

TEST(Scaling, ScaleTruncatesItsArgument) {
    std::mt19937_64 rng(23);
    for (int i = 0; i < 2000; ++i) {
        const Extended a = RandomExtended(rng, -50, 50);
        // The magnitude of n runs from 0.25 to just under 128, so fractions are common. Truncation
        // goes toward zero: -1.75 scales by 2^-1, not 2^-2.
        const Extended n = RandomExtended(rng, -2, 6);
        Mpfr x, nn, r;
        SetExtended(x, a);
        SetExtended(nn, n);
        mpfr_trunc(nn, nn);
        mpfr_mul_2si(r, x, mpfr_get_si(nn, MPFR_RNDZ), MPFR_RNDN);
        ASSERT_EQ(Scale(a, n), RoundToExtended(r));
    }
}

TEST(Comparison, MatchesMpfr) {
    std::mt19937_64 rng(29);
    for (int i = 0; i < kRandomCases; ++i) {
        const Extended a = RandomExtended(rng, -2, 2);
        // Random operands would almost never be equal, so every third pair is made equal on
        // purpose.
        const Extended b = i % 3 == 0 ? a : RandomExtended(rng, -2, 2);
        Mpfr x, y;
        SetExtended(x, a);
        SetExtended(y, b);
        const int expected = mpfr_cmp(x, y);
        const std::weak_ordering got = Compare(a, b);
        // Less and equal are checked separately; together they also settle the greater case.
        ASSERT_EQ(got < 0, expected < 0);
        ASSERT_EQ(got == 0, expected == 0);
    }
    EXPECT_EQ(Compare(Extended{true, 0, 0}, Extended{false, 0, 0}), std::weak_ordering::equivalent);
}

TEST(Comparison, IntegerWithDoubleIsExact) {
    // Converting 2^53 + 1 to a double would give 2^53 and report equality, so the comparison has
    // to keep all the integer's bits.
    EXPECT_EQ(CompareIntegerWithDouble(9007199254740993, 9007199254740992.0),
              std::weak_ordering::greater);
    EXPECT_EQ(CompareIntegerWithDouble(9007199254740992, 9007199254740992.0),
              std::weak_ordering::equivalent);
    EXPECT_EQ(CompareIntegerWithDouble(INT64_MAX, 9223372036854775808.0), std::weak_ordering::less);
    EXPECT_EQ(CompareIntegerWithDouble(-3, -2.0), std::weak_ordering::less);
}

TEST(Comparison, IntegerComparandMatchesMpfr) {
    // Whole doubles within the 64-bit range take the integer comparison; fractions, -0, the
    // range's ends and wholes beyond it take the other. Each is compared with the integers
    // right around it, where rounding the integer to a double would lose the answer.
    std::mt19937_64 rng(37);
    std::vector<double> doubles = {0.0,    -0.0,    0.5,    -0.5,  0x1p53, 0x1p53 + 2,  0x1p62,
                                   0x1p63, -0x1p63, 0x1p64, 1e300, -1e300, 4.5e15 + 0.5};
    for (int i = 0; i < 2000; ++i) {
        double d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 60);
        // Odd turns give whole doubles and even turns mostly fractions. The sign below changes
        // every two turns, so both kinds appear with both signs.
        if (i % 2) d = std::nearbyint(d);
        doubles.push_back(i % 4 < 2 ? d : -d);
    }
    for (const double d : doubles) {
        const IntegerComparand comparand(d);
        // Clamping comes before the cast because converting a double outside the int64 range is
        // undefined. The 2^62 bound also leaves room for near - 2 and near + 2.
        const auto near = static_cast<std::int64_t>(std::clamp(d, -0x1p62, 0x1p62));
        for (const std::int64_t i : {near - 2, near - 1, near, near + 1, near + 2, INT64_MIN,
                                     INT64_MAX, std::int64_t{0}}) {
            // 64 bits hold any int64 exactly, so the reference comparison involves no rounding.
            Mpfr x(64);
            mpfr_set_sj(x, i, MPFR_RNDN);
            const int expected = mpfr_cmp_d(x, d);
            const std::weak_ordering got = comparand.Compare(i);
            ASSERT_EQ(got < 0, expected < 0) << i << " with " << d;
            ASSERT_EQ(got == 0, expected == 0) << i << " with " << d;
        }
    }
}

TEST(Comparison, FirstNotExceededStopsWhereMpfrDoes) {
    // The search's loop: whole doubles take the integer comparison, the others the exact one.
    // Each double against the powers of three, as the search asks, and against a run of
    // integers starting just below it, where an integer rounded to a double would stop a step
    // early or late.
    std::mt19937_64 rng(41);
    // 1853020188851841 is 3^32: the search must stop at exponent 32 for it, and at 33 for the
    // integer just above.
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   0.5,
                                   1.0,
                                   1.5,
                                   3.0,
                                   -7.25,
                                   0x1p53,
                                   0x1p53 + 2,
                                   0x1p62,
                                   -0x1p63,
                                   4.5e15 + 0.5,
                                   1853020188851841.0,
                                   1853020188851842.0};
    for (int i = 0; i < 2000; ++i) {
        double d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 70) - 60);
        if (i % 2) d = std::nearbyint(d);
        doubles.push_back(i % 4 < 3 ? d : -d);
    }
    // The stopping rule the search is held to: the first k whose integer is at least d. Equality
    // stops it too.
    const auto notBelow = [](std::int64_t i, double d) {
        Mpfr x(64);
        mpfr_set_sj(x, i, MPFR_RNDN);
        return mpfr_cmp_d(x, d) >= 0;
    };
    const auto power = [](int k) {
        std::int64_t p = 1;
        for (int j = 0; j < k; ++j) p *= 3;
        return p;
    };
    // As a double this is 4052555153018976256, slightly less than 3^39. Any d up to it is
    // therefore reached by exponent 39 at the latest, and power() never computes 3^40, which would
    // overflow int64.
    constexpr double kLargestPower = 4052555153018976267.0;  // 3^39, rounded as a double
    for (const double d : doubles) {
        const IntegerComparand comparand(d);
        if (d <= kLargestPower) {
            int expected = 1;
            while (!notBelow(power(expected), d)) ++expected;
            ASSERT_EQ(comparand.FirstNotExceeded(1, power), expected) << "powers of three, " << d;
        }
        // The cast truncates toward zero, so the run reaches d within a few steps: for 1.5 it
        // starts at -2 and stops at k = 4, where the integer is 2. For -2^63 the clamped start is
        // already above d and k is 0.
        const std::int64_t start = static_cast<std::int64_t>(std::clamp(d, -0x1p62, 0x1p62)) - 3;
        const auto run = [start](int k) { return start + k; };
        int expected = 0;
        while (!notBelow(run(expected), d)) ++expected;
        ASSERT_EQ(comparand.FirstNotExceeded(0, run), expected)
            << "integers from " << start << ", " << d;
    }
}

TEST(Difference, IntegerShortcutMatchesTheModelAndMpfr) {
    // Whenever the shortcut answers, its answer is the model's rounded difference, which is
    // MPFR's; it must answer where the subtraction is exact, as for a whole v near a.
    std::mt19937_64 rng(31);
    int answered = 0;
    for (int i = 0; i < kRandomCases; ++i) {
        const Extended a = RandomExtended(rng, -2, 66);
        const int exponent = a.biasedExponent - Extended::kExponentBias;
        const double unit = std::ldexp(static_cast<double>(rng() >> 11), -53);   // [0, 1)
        // Here v stays below four times a's power of two, and the cap of 51 keeps it within 2^53.
        // Its sign is chosen separately from a's, so the subtraction sometimes adds magnitudes.
        double v = i % 3 == 0 ? unit * std::ldexp(4.0, std::min(exponent, 51))   // near a
                              : std::ldexp(unit, static_cast<int>(rng() % 54));  // within 2^53
        v = std::nearbyint(v);
        if (i % 2) v = -v;
        if (i % 97 == 0) v += 0.5;  // not whole: never answered
        const std::optional<std::int64_t> got = RoundToInt64OfExactDifference(v, a);
        // Declining is allowed here, so a shortcut that never answered would pass the whole loop.
        // The count checked after it rules that out.
        if (!got) continue;
        ++answered;
        Mpfr x(256), y(256), r(256);
        mpfr_set_d(x, v, MPFR_RNDN);
        SetExtended(y, a);
        mpfr_sub(r, x, y, MPFR_RNDN);  // exact at 256 bits
        mpfr_rint(r, r, MPFR_RNDN);
        ASSERT_EQ(*got, mpfr_get_sj(r, MPFR_RNDN)) << v << " - " << ::testing::PrintToString(a);
        // This path can round twice, once to 64 bits in the subtraction and once to an integer.
        // Where the shortcut answers, both routes must still agree.
        ASSERT_EQ(*got, RoundToInt64(FromDouble(v) - a))
            << v << " - " << ::testing::PrintToString(a);
    }
    EXPECT_GT(answered, kRandomCases / 4);

    const Extended three = FromInt64(3);
    EXPECT_EQ(RoundToInt64OfExactDifference(10.0, three), 7);
    EXPECT_EQ(RoundToInt64OfExactDifference(-0.0, three), -3);
    EXPECT_EQ(RoundToInt64OfExactDifference(2.5, three), std::nullopt);
    EXPECT_EQ(RoundToInt64OfExactDifference(18014398509481984.0, three), std::nullopt);  // 2^54
    EXPECT_EQ(RoundToInt64OfExactDifference(1.0, Half(One())), std::nullopt);            // below 1
    // Ties go to the even integer: 1 - 1.5 to 0, 0 - 2.5 to -2.
    EXPECT_EQ(RoundToInt64OfExactDifference(1.0, Make(false, 0, 0xC000000000000000)), 0);
    EXPECT_EQ(RoundToInt64OfExactDifference(0.0, Make(false, 1, 0xA000000000000000)), -2);
}

// The constants are computed at 256 bits and rounded once to the format. The literal significands
// pin the same values without relying on MPFR.
TEST(Constants, AreTheUnitsRoundedConstants) {
    Mpfr hp(256), r;
    mpfr_const_log2(hp, MPFR_RNDN);
    EXPECT_EQ(Ln2(), RoundToExtended(hp));
    EXPECT_EQ(Ln2().significand, 0xB17217F7D1CF79ACull);
    mpfr_set_ui(r, 1, MPFR_RNDN);
    mpfr_exp(hp, r, MPFR_RNDN);
    mpfr_log2(hp, hp, MPFR_RNDN);
    EXPECT_EQ(Log2E(), RoundToExtended(hp));
    EXPECT_EQ(Log2E().significand, 0xB8AA3B295C17F0BCull);
    EXPECT_EQ(Compare(One(), FromInt64(1)), std::weak_ordering::equivalent);
}

// ---- The transcendental operations, correctly rounded. ----

constexpr mpfr_prec_t kOraclePrecision = 2048;

// Both steps keep 2048 bits, so their error is tiny beside a 64-bit unit and the final conversion
// is the only rounding that counts. The caller must pass a positive x.
Extended OracleYLog2X(const Extended& y, const Extended& x) {
    Mpfr yy(kOraclePrecision), xx(kOraclePrecision), r(kOraclePrecision);
    SetExtended(yy, y);
    SetExtended(xx, x);
    mpfr_log2(r, xx, MPFR_RNDN);
    mpfr_mul(r, r, yy, MPFR_RNDN);
    return RoundToExtended(r);
}

// Uses 2^x - 1 = expm1(x * ln 2). Forming 2^x and subtracting 1 would fail even at 2048 bits: for
// x = 2^-16000 the power rounds to 1 and the difference to 0.
Extended OracleTwoToXMinusOne(const Extended& x) {
    Mpfr xx(kOraclePrecision), r(kOraclePrecision);
    SetExtended(xx, x);
    mpfr_const_log2(r, MPFR_RNDN);
    mpfr_mul(r, r, xx, MPFR_RNDN);
    mpfr_expm1(r, r, MPFR_RNDN);  // relative accuracy even for tiny x
    return RoundToExtended(r);
}

TEST(YLog2X, MatchesMpfrOnRandomOperands) {
    std::mt19937_64 rng(31);
    for (int i = 0; i < 1500; ++i) {
        const Extended y = RandomExtended(rng, -10, 10);
        // The extra argument is there because x must not be negative: YLog2X raises for such
        // values instead of returning a result to compare.
        const Extended x = RandomExtended(rng, -200, 200, false);
        ASSERT_EQ(YLog2X(y, x), OracleYLog2X(y, x))
            << ::testing::PrintToString(y) << " , " << ::testing::PrintToString(x);
    }
}

TEST(YLog2X, MatchesMpfrNearOneAndAtPowersOfTwo) {
    std::mt19937_64 rng(37);
    const std::uint64_t unit = std::uint64_t{1} << 63;
    for (int i = 0; i < 400; ++i) {
        const Extended y = RandomExtended(rng, -3, 3);
        // The shift is at least 1, so offset stays below 2^63. Adding it to unit cannot overflow,
        // and subtracting it from all ones leaves the top bit set, so both numbers stay normal.
        // Large shifts bring them within a few units of 1.
        const std::uint64_t offset = rng() >> (1 + rng() % 63);
        const Extended above = Make(false, 0, unit + offset);                // 1 + tiny
        const Extended below = Make(false, -1, ~std::uint64_t{0} - offset);  // 1 - tiny
        // The logarithm of a power of two is a whole number, so the result is y times a small
        // integer, rounded once. Exponent 0 gives x = 1 and a zero result.
        const Extended power = Make(false, static_cast<int>(rng() % 200) - 100, unit);
        for (const Extended& x : {above, below, power})
            ASSERT_EQ(YLog2X(y, x), OracleYLog2X(y, x)) << ::testing::PrintToString(x);
    }
    EXPECT_EQ(YLog2X(FromInt64(5), One()), (Extended{false, 0, 0}));
}

// At x = 0 the logarithm is infinite: a nonzero y makes that a division by zero, while y = 0 makes
// it zero times infinity, an invalid operation.
TEST(YLog2X, RaisesForArgumentsOutsideItsDomain) {
    EXPECT_THROW(YLog2X(One(), FromInt64(-3)), EInvalidOp);
    EXPECT_THROW(YLog2X(One(), FromInt64(0)), EZeroDivide);
    EXPECT_THROW(YLog2X(FromInt64(0), FromInt64(0)), EInvalidOp);
}

TEST(TwoToXMinusOne, MatchesMpfrOnRandomArguments) {
    std::mt19937_64 rng(41);
    for (int i = 0; i < kRandomCases; ++i) {
        const Extended x = RandomExtended(rng, -70, -1);  // |x| below 1
        ASSERT_EQ(TwoToXMinusOne(x), OracleTwoToXMinusOne(x)) << ::testing::PrintToString(x);
    }
    // The random arguments stay strictly inside (-1, 1), so the ends are added here. Their
    // results, 1 and -0.5, are exact.
    for (const Extended& x : {One(), Negate(One()), Half(One()), Negate(Half(One()))})
        EXPECT_EQ(TwoToXMinusOne(x), OracleTwoToXMinusOne(x)) << ::testing::PrintToString(x);
    EXPECT_EQ(TwoToXMinusOne(Extended{true, 0, 0}), (Extended{true, 0, 0}));
}

TEST(TwoToXMinusOne, TinyArgumentsKeepTheirRelativeAccuracy) {
    std::mt19937_64 rng(43);
    for (int i = 0; i < 300; ++i) {
        // For tiny x the result is close to x * ln 2, so it must keep 64 good bits at any scale.
        // At exponent -16000 it is still a normal number, and the oracle's ordinary rounding is
        // enough.
        const Extended x = RandomExtended(rng, -16000, -900);
        ASSERT_EQ(TwoToXMinusOne(x), OracleTwoToXMinusOne(x)) << ::testing::PrintToString(x);
    }
}

}  // namespace
}  // namespace morvane::x87

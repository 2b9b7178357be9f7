// The eight steps of the power of three, each checked against the same steps in MPFR, and the
// documented values that follow from correctly rounded steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/Errors.h"
#include "engine/PowerOfThree.h"
#include "tests/support/Mpfr.h"
#include "tests/support/Reference.h"

namespace morvane {
namespace {

using namespace x87;
using testing::Mpfr;
using testing::RoundToExtended;
using testing::SetExtended;

// RawPowerOfThree(n) computed in MPFR: every step at 64 bits, to nearest.
Extended ReferenceRawPower(long n) {
    Mpfr hp(1024), ln2(64), l(64), x(64), t(64), r(64), f(64), g(64), s(64), log2e(64);
    SetExtended(ln2, Ln2());
    SetExtended(log2e, Log2E());
    mpfr_set_ui(hp, 3, MPFR_RNDN);
    mpfr_log2(hp, hp, MPFR_RNDN);
    mpfr_mul(hp, hp, ln2, MPFR_RNDN);
    mpfr_set(l, hp, MPFR_RNDN);        // 1. ln 3
    mpfr_mul_si(x, l, n, MPFR_RNDN);   // 2.
    mpfr_mul(t, x, log2e, MPFR_RNDN);  // 3.
    mpfr_rint(r, t, MPFR_RNDN);        // 4. ties to even
    mpfr_sub(f, t, r, MPFR_RNDN);      // 5.
    Mpfr z(1024);                      // 6. 2^f - 1
    mpfr_const_log2(z, MPFR_RNDN);
    mpfr_mul(z, z, f, MPFR_RNDN);
    mpfr_expm1(z, z, MPFR_RNDN);
    mpfr_set(g, z, MPFR_RNDN);
    mpfr_add_ui(s, g, 1, MPFR_RNDN);                           // 7.
    mpfr_mul_2si(s, s, mpfr_get_si(r, MPFR_RNDN), MPFR_RNDN);  // 8.
    return RoundToExtended(s);
}

TEST(PowerOfThree, EveryStepMatchesMpfrForEveryExponent) {
    for (long n = 0; n <= 40; ++n) {
        const Extended raw = RawPowerOfThree(FromInt64(n));
        ASSERT_EQ(raw, ReferenceRawPower(n)) << "n = " << n;
        Mpfr r(64);
        SetExtended(r, raw);
        mpfr_rint(r, r, MPFR_RNDN);
        if (n < 40) {
            ASSERT_TRUE(mpfr_fits_intmax_p(r, MPFR_RNDN));
            EXPECT_EQ(PowerOfThree(FromInt64(n)), mpfr_get_sj(r, MPFR_RNDN)) << "n = " << n;
        }
    }
}

TEST(PowerOfThree, KnownValues) {
    EXPECT_EQ(LnThree().significand, 0x8C9F53D5681854BBull);
    EXPECT_EQ(PowerOfThree(0), 1);
    EXPECT_EQ(PowerOfThree(1), 3);
    EXPECT_EQ(PowerOfThree(34), 16677181699666569);
    EXPECT_EQ(PowerOfThree(37), 450283905890997363);
    // RawPowerOfThree(38) is exactly 1350851717672992086.5, a tie that rounds to even.
    EXPECT_EQ(Compare(RawPowerOfThree(38) + RawPowerOfThree(38), FromInt64(2701703435345984173)),
              std::weak_ordering::equivalent);
    EXPECT_EQ(PowerOfThree(38), 1350851717672992086);
    EXPECT_EQ(PowerOfThree(39), 4052555153018976264);
}

TEST(PowerOfThree, IsExactUpTo37) {
    for (int n = 0; n <= 37; ++n) EXPECT_EQ(PowerOfThree(n), reference::ExactPower(n)) << n;
    EXPECT_EQ(PowerOfThree(38), reference::ExactPower(38) - 3);
    EXPECT_EQ(PowerOfThree(39), reference::ExactPower(39) - 3);
}

TEST(PowerOfThree, FortyDoesNotFit) {
    try {
        PowerOfThree(40);
        FAIL() << "3^40 was accepted";
    } catch (const EInvalidOp& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_NO_THROW(RawPowerOfThree(40));
}

TEST(PowerOfThree, BothFormsOfTheArgumentAgree) {
    // The lower power passes Exponent - 1 formed in extended; the search passes Exponent.
    for (int n = 1; n <= 40; ++n) {
        const Extended lower = FromInt64(n) - One();
        EXPECT_EQ(RawPowerOfThree(lower), RawPowerOfThree(n - 1)) << n;
    }
}

TEST(PowerOfThree, TheStepsDifferencesTakeTheIntegerShortcut) {
    // A step subtracts a raw power from a whole magnitude within 2^53 that lies between half
    // the power below and twice the power. All such differences are exact in the format, so
    // the integer shortcut must answer for them, or every step runs the model's slower
    // subtraction. Its answers are the model's.
    std::mt19937_64 rng(41);
    for (int k = 1; k < kLargestExponent; ++k) {
        const Extended raw = RawPowerOfThree(k);
        const double low = std::ldexp(static_cast<double>(PowerOfThree(k - 1)), -1);
        const double high = std::min(2 * static_cast<double>(PowerOfThree(k)), 0x1p53);
        if (low > high) break;
        std::vector<double> magnitudes = {std::ceil(low), high};
        for (int i = 0; i < 200; ++i)
            magnitudes.push_back(
                std::floor(std::uniform_real_distribution<double>(low, high)(rng)));
        for (const double v : magnitudes) {
            const std::optional<std::int64_t> got = RoundToInt64OfExactDifference(v, raw);
            ASSERT_TRUE(got) << v << " - RawPowerOfThree(" << k << ")";
            ASSERT_EQ(*got, RoundToInt64(FromDouble(v) - raw))
                << v << " - RawPowerOfThree(" << k << ")";
        }
    }
}

}  // namespace
}  // namespace morvane

#pragma once

// Moving extended values in and out of MPFR, the oracle for the arithmetic.

#include <mpfr.h>
#include <stdint.h>  // before mpfr.h, for its intmax_t functions

#include <random>

#include "engine/x87/ExtendedFloat.h"

namespace morvane::testing {

class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr get() { return v_; }
    operator mpfr_ptr() { return v_; }

private:
    mpfr_t v_;
};

// Exact: the target needs at least 64 bits.
inline void SetExtended(mpfr_ptr out, const x87::Extended& x) {
    const int biased = x.biasedExponent == 0 ? 1 : x.biasedExponent;
    mpfr_set_uj_2exp(out, x.significand, biased - x87::Extended::kExponentBias - 63, MPFR_RNDN);
    if (x.sign) mpfr_neg(out, out, MPFR_RNDN);
}

// Rounds a value to a 64-bit significand, to nearest with ties to even, as an extended value.
// Normal results only, which is all the tests produce.
inline x87::Extended RoundToExtended(mpfr_srcptr value) {
    Mpfr r(64);
    mpfr_set(r, value, MPFR_RNDN);
    if (mpfr_zero_p(r)) return x87::Extended{mpfr_signbit(r) != 0, 0, 0};
    const mpfr_exp_t e = mpfr_get_exp(r);  // r = 0.1... * 2^e
    Mpfr scaled(64);
    mpfr_abs(scaled, r, MPFR_RNDN);
    mpfr_mul_2si(scaled, scaled, 64 - e, MPFR_RNDN);
    return x87::Extended{mpfr_signbit(r) != 0,
                         static_cast<std::uint16_t>(e - 1 + x87::Extended::kExponentBias),
                         static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN))};
}

// A random normal extended value with an unbiased exponent in [low, high].
inline x87::Extended RandomExtended(std::mt19937_64& rng, int low, int high,
                                    bool allowNegative = true) {
    std::uniform_int_distribution<int> exponent(low, high);
    const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
    const bool sign = allowNegative && (rng() & 1) != 0;
    return x87::Extended{sign,
                         static_cast<std::uint16_t>(exponent(rng) + x87::Extended::kExponentBias),
                         significand};
}

}  // namespace morvane::testing

#include <iomanip>
#include <ostream>

namespace morvane::x87 {
// Shown by GoogleTest when an expectation on extended values fails.
inline void PrintTo(const Extended& x, std::ostream* os) {
    *os << (x.sign ? '-' : '+') << " exp " << std::hex << std::uppercase << x.biasedExponent
        << " sig " << std::setw(16) << std::setfill('0') << x.significand << std::dec;
}
}  // namespace morvane::x87

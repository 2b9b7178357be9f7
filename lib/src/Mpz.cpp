/*
 * Carries 64-bit values into and out of GMP as a magnitude with the sign apart, since mpz_import
 * and mpz_export handle no sign, and gives logarithms, text and powers of three.
 */
#include "lib/src/Mpz.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace morvane {
inline namespace v1 {
namespace detail {

void SetInt64(mpz_ptr out, std::int64_t value) {
    if (value >= LONG_MIN && value <= LONG_MAX) {
        mpz_set_si(out, static_cast<long>(value));
        return;
    }
    const std::uint64_t magnitude = Magnitude(value);
    mpz_import(out, 1, -1, sizeof magnitude, 0, 0, &magnitude);
    if (value < 0) mpz_neg(out, out);
}

std::optional<std::int64_t> ToInt64(mpz_srcptr value) {
    if (mpz_sgn(value) == 0) return 0;
    // Must come before the export, which would write past the single word of magnitude for a
    // longer number.
    if (mpz_sizeinbase(value, 2) > 64) return std::nullopt;
    std::uint64_t magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof magnitude, 0, 0, value);
    constexpr std::uint64_t kLargest = std::uint64_t{1} << 63;  // of a negative magnitude
    if (mpz_sgn(value) > 0) {
        if (magnitude >= kLargest) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kLargest) return std::nullopt;
    // Negated while unsigned, so that 2^63 becomes the least 64-bit value without overflow.
    return static_cast<std::int64_t>(0 - magnitude);
}

double Log2Magnitude(mpz_srcptr value) {
    if (mpz_sgn(value) == 0) return 0;
    long exp2 = 0;
    const double mantissa = mpz_get_d_2exp(&exp2, value);
    // The mantissa's magnitude is from 0.5 up to 1: 8 is 0.5 * 2^4, which gives 4 - 1 = 3.
    return static_cast<double>(exp2) + std::log2(std::fabs(mantissa));
}

std::string ToString(mpz_srcptr value, int base) {
    // Two more for the sign and the terminating zero.
    std::string text(mpz_sizeinbase(value, base) + 2, '\0');
    mpz_get_str(text.data(), base, value);
    text.resize(std::strlen(text.c_str()));
    return text;
}

void PowerOfThree(mpz_ptr out, std::size_t k) {
    mpz_ui_pow_ui(out, 3, static_cast<unsigned long>(k));
}

}  // namespace detail
}  // namespace v1
}  // namespace morvane

#pragma once

// A software model of the x87 80-bit extended format and of the handful of its operations the
// conversion uses. Integer arithmetic only: no host floating point, no inline assembly and no
// process-wide floating-point state, so every processor and compiler gives the same bits.
// docs/x87-model.md says how each operation rounds and why the results are correctly rounded.

#include <bit>
#include <compare>
#include <cstdint>
#include <optional>

namespace morvane::x87 {

// The unit's control word 0x1332 is the model's only mode: 64-bit significand, round to
// nearest with ties to even; invalid operation, division by zero and overflow raise
// (EInvalidOp, EZeroDivide, EOverflow), underflow is gradual and inexact results are silent.

// An extended value: (-1)^sign * significand * 2^(biasedExponent - 16383 - 63). The integer
// bit (bit 63 of the significand) is explicit: set for normal numbers, clear for zero and
// denormals (biasedExponent 0, which scales as if it were 1). Infinities and NaNs never arise.
struct Extended {
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kMaxBiasedExponent = 0x7FFE;

    bool sign = false;
    std::uint16_t biasedExponent = 0;  // 15 bits
    std::uint64_t significand = 0;

    friend bool operator==(const Extended&, const Extended&) = default;  // same bits
};

// Exact conversions into the format (FILD, FLD m64).
Extended FromInt64(std::int64_t value);
Extended FromDouble(double value);  // finite doubles only

// Constants as the unit supplies them, rounded to nearest (FLD1, FLDLN2, FLDL2E).
Extended One();
Extended Ln2();    // significand B17217F7D1CF79AC
Extended Log2E();  // significand B8AA3B295C17F0BC

// Arithmetic, each result rounded once to a 64-bit significand.
Extended Add(const Extended& a, const Extended& b);       // FADD
Extended Subtract(const Extended& a, const Extended& b);  // FSUB
Extended Multiply(const Extended& a, const Extended& b);  // FMUL
Extended Half(const Extended& a);                         // FDIV by 2
Extended Negate(const Extended& a);                       // FCHS, exact

inline Extended operator+(const Extended& a, const Extended& b) { return Add(a, b); }
inline Extended operator-(const Extended& a, const Extended& b) { return Subtract(a, b); }
inline Extended operator*(const Extended& a, const Extended& b) { return Multiply(a, b); }

// FRNDINT: the nearest whole number, ties to even.
Extended RoundToWhole(const Extended& a);
// FSCALE: a * 2^n, with n the value of `n` truncated toward zero.
Extended Scale(const Extended& a, const Extended& n);
// FYL2X: y * log2(x), correctly rounded. x <= 0 raises as the unit does.
Extended YLog2X(const Extended& y, const Extended& x);
// F2XM1: 2^x - 1 for |x| <= 1, correctly rounded.
Extended TwoToXMinusOne(const Extended& x);

// FISTP m64: the nearest signed 64-bit integer, ties to even. Raises EInvalidOp when that
// integer is outside the 64-bit range; there is no substitute value.
std::int64_t RoundToInt64(const Extended& a);
// FSTP m64: the nearest double, ties to the even significand.
double ToDouble(const Extended& a);
// A 64-bit integer stored as a double: exact up to 2^53, otherwise the nearest.
double StoreAsDouble(std::int64_t value);

// Exact comparison of values (+0 and -0 are equal).
std::weak_ordering Compare(const Extended& a, const Extended& b);

// 2^53: integers up to it in magnitude convert to a double and back exactly.
inline constexpr std::int64_t kLargestExactInteger = std::int64_t{1} << 53;
inline constexpr bool ConvertsToDoubleExactly(std::int64_t i) {
    return i >= -kLargestExactInteger && i <= kLargestExactInteger;
}

namespace detail {
std::weak_ordering CompareIntegerWithDoubleInModel(std::int64_t i, double d);

// Round to nearest, ties to even: whether `kept`, with `rest` below it that weighs `half` at
// its midpoint, rounds up. Every rounding of the model decides this way.
template <class Bits>
constexpr bool RoundsUp(Bits kept, Bits rest, Bits half) {
    return rest > half || (rest == half && (kept & 1) != 0);
}
}  // namespace detail

// Exact comparison of an integer with a double (neither is rounded). Up to 2^53 the integer
// converts to a double exactly, and the host compares two doubles exactly.
inline std::weak_ordering CompareIntegerWithDouble(std::int64_t i, double d) {
    if (!ConvertsToDoubleExactly(i) || d != d) return detail::CompareIntegerWithDoubleInModel(i, d);
    const double x = static_cast<double>(i);
    return x < d   ? std::weak_ordering::less
           : x > d ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

// Kept for speed: it finds out once how a double compares with integers.
// A double to compare integers with, exactly: as an integer where it holds a whole number
// within the 64-bit range, otherwise by CompareIntegerWithDouble.
class IntegerComparand {
public:
    explicit IntegerComparand(double d) : d_(d) {
        constexpr double kTwoTo63 = 9223372036854775808.0;
        if (d >= -kTwoTo63 && d < kTwoTo63) {  // NaN fails both
            whole_ = static_cast<std::int64_t>(d);
            isWhole_ = static_cast<double>(whole_) == d;
        }
    }
    // How i compares with the double.
    std::weak_ordering Compare(std::int64_t i) const {
        return isWhole_ ? i <=> whole_ : CompareIntegerWithDouble(i, d_);
    }
    // The first k from `first` on at which the double does not exceed `integer(k)`, which
    // grows with k; one loop for each kind of double, so that the whole one's is a plain
    // integer comparison.
    template <class Integer>
    int FirstNotExceeded(int first, Integer integer) const {
        int k = first;
        if (isWhole_)
            while (integer(k) < whole_) ++k;
        else
            while (CompareIntegerWithDouble(integer(k), d_) < 0) ++k;
        return k;
    }

private:
    double d_;
    std::int64_t whole_ = 0;
    bool isWhole_ = false;
};

// Kept for speed: integer arithmetic in place of two operations of the model, inline.
// RoundToInt64(FromDouble(v) - a), worked out in integers, where v is a whole number within
// 2^53, a is a normal value from 1 to below 2^62 in magnitude and their difference fits the
// format exactly; empty otherwise. Why it is exact: docs/x87-model.md, "The operations".
inline std::optional<std::int64_t> RoundToInt64OfExactDifference(double v, const Extended& a) {
    constexpr auto kExact = static_cast<double>(kLargestExactInteger);
    const int scale = Extended::kExponentBias + 63 - a.biasedExponent;
    if (!(v >= -kExact && v <= kExact) || scale < 2 || scale > 63 || (a.significand >> 63) == 0)
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(v);
    if (static_cast<double>(whole) != v) return std::nullopt;
    // |a| = q + f / 2^scale, and the work is on w - |a| = d - f / 2^scale.
    const std::int64_t w = a.sign ? -whole : whole;
    const auto q = static_cast<std::int64_t>(a.significand >> scale);
    const std::uint64_t unit = std::uint64_t{1} << scale;
    const std::uint64_t f = a.significand & (unit - 1);
    const std::int64_t d = w - q;
    std::int64_t rounded = d;
    if (f != 0) {
        // Beyond 64 significant bits the unit's subtraction might round: decline.
        const std::uint64_t m =
            d > 0 ? static_cast<std::uint64_t>(d) : 0 - static_cast<std::uint64_t>(d) + 1;
        if (std::bit_width(m) + scale - std::countr_zero(f) > 64) return std::nullopt;
        // d - 1 or d, whichever is nearer; at a tie the even one.
        const auto below = static_cast<std::uint64_t>(d - 1);
        rounded = d - 1 + (detail::RoundsUp(below, unit - f, unit >> 1) ? 1 : 0);
    }
    return a.sign ? -rounded : rounded;
}

}  // namespace morvane::x87

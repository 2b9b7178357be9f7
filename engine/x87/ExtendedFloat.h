#pragma once

// A software model of the x87 80-bit extended format and of the handful of its operations the
// conversion uses. Integer arithmetic only: no host floating point, no inline assembly and no
// process-wide floating-point state, so every processor and compiler gives the same bits.
// docs/x87-model.md says how each operation rounds and why the results are correctly rounded.

#include <compare>
#include <cstdint>
#include <optional>

namespace morvane::x87 {

// The unit's settings the model implements: control word 0x1332. The model has no modes; these
// constants record which ones it is fixed to, and the checks below keep the two in step.
namespace control {
inline constexpr std::uint16_t kWord = 0x1332;
inline constexpr std::uint16_t kInvalidMask = 0x0001;
inline constexpr std::uint16_t kDenormalMask = 0x0002;
inline constexpr std::uint16_t kZeroDivideMask = 0x0004;
inline constexpr std::uint16_t kOverflowMask = 0x0008;
inline constexpr std::uint16_t kUnderflowMask = 0x0010;
inline constexpr std::uint16_t kPrecisionMask = 0x0020;
inline constexpr std::uint16_t kPrecisionControl = 0x0300;  // 11: 64-bit significand
inline constexpr std::uint16_t kRoundingControl = 0x0C00;   // 00: nearest, ties to even
inline constexpr std::uint16_t kInfinityControl = 0x1000;

inline constexpr int kSignificandBits = (kWord & kPrecisionControl) == 0x0300 ? 64 : 0;
inline constexpr bool kRoundToNearestEven = (kWord & kRoundingControl) == 0;
inline constexpr bool kInvalidRaises = (kWord & kInvalidMask) == 0;        // EInvalidOp
inline constexpr bool kZeroDivideRaises = (kWord & kZeroDivideMask) == 0;  // EZeroDivide
inline constexpr bool kOverflowRaises = (kWord & kOverflowMask) == 0;      // EOverflow
inline constexpr bool kUnderflowRaises = (kWord & kUnderflowMask) == 0;    // gradual if not
inline constexpr bool kInexactRaises = (kWord & kPrecisionMask) == 0;
inline constexpr bool kDenormalOperandRaises = (kWord & kDenormalMask) == 0;

static_assert(kSignificandBits == 64, "the model rounds to a 64-bit significand only");
static_assert(kRoundToNearestEven, "the model rounds to nearest, ties to even, only");
static_assert(kInvalidRaises && kZeroDivideRaises && kOverflowRaises,
              "the model raises invalid operation, division by zero and overflow");
static_assert(!kUnderflowRaises && !kInexactRaises && !kDenormalOperandRaises,
              "the model underflows gradually and rounds inexact results silently");
}  // namespace control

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

namespace detail {
std::weak_ordering CompareIntegerWithDoubleInModel(std::int64_t i, double d);
}  // namespace detail

// Up to 2^53 an integer converts to a double exactly and comparing two doubles is exact, so
// there the host's comparison gives the model's answer at a fraction of its cost; the
// conversion makes a few of these at every step.
[[gnu::always_inline]] inline std::weak_ordering CompareIntegerWithDouble(std::int64_t i,
                                                                          double d) {
    if (i < -kLargestExactInteger || i > kLargestExactInteger || d != d)
        return detail::CompareIntegerWithDoubleInModel(i, d);
    const double x = static_cast<double>(i);
    return x < d   ? std::weak_ordering::less
           : x > d ? std::weak_ordering::greater
                   : std::weak_ordering::equivalent;
}

// One double compared with many integers, as the conversion's search compares the magnitude
// with each power. Where the double holds a whole number within the 64-bit range, an integer
// compares with it as with that whole number, and comparing two integers is exact; that is
// found out once. Otherwise each comparison is CompareIntegerWithDouble's.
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
    [[gnu::always_inline]] std::weak_ordering Compare(std::int64_t i) const {
        return isWhole_ ? i <=> whole_ : CompareIntegerWithDouble(i, d_);
    }

private:
    double d_;
    std::int64_t whole_ = 0;
    bool isWhole_ = false;
};

// RoundToInt64(FromDouble(v) - a), worked out in integers, where v is a whole number within
// 2^53, a is a normal value from 1 to below 2^62 in magnitude and their difference fits the
// format exactly; empty otherwise. The conversion forms hundreds of such differences.
std::optional<std::int64_t> RoundToInt64OfExactDifference(double v, const Extended& a);

}  // namespace morvane::x87

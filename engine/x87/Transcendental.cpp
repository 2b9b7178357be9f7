// FYL2X and F2XM1, correctly rounded. The real unit gets their last bits wrong in ways that
// differ between processors; here each result is computed with enough bits to be rounded once.
// The error budgets of both paths are derived in docs/x87-model.md.

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <utility>

#include "engine/Errors.h"
#include "engine/x87/ExtendedFloatDetail.h"

namespace morvane::x87::detail {

namespace {

constexpr unsigned kFirstPrecision = 192;
constexpr unsigned kLastPrecision = 16384;
// Every evaluation below stays within 2^(kSlackBits - W) of the true value, relative, at
// working precision W; the actual error is a few hundred units of 2^-W at most.
constexpr unsigned kSlackBits = 16;

// ln 2 * 2^bits, to within a few hundred units: 2 atanh(1/3) = sum 2 / ((2k+1) 3^(2k+1)).
BigNat Ln2Fixed(unsigned bits) {
    BigNat power = BigNat::PowerOfTwo(bits + 1);
    power.DivideBy(3);
    BigNat sum = power;
    for (std::uint64_t k = 1;; ++k) {
        power.DivideBy(9);
        if (power.IsZero()) break;
        BigNat term = power;
        sum += term.DivideBy(2 * k + 1);
    }
    return sum;
}

// (-1)^sign * mantissa * 2^bit0Exponent rounded once: its top 128 bits, the rest jammed into
// the last of them.
Extended RoundedBig(bool sign, const BigNat& mantissa, std::int64_t bit0Exponent) {
    const unsigned length = mantissa.BitLength();
    const unsigned low = length > 128 ? length - 128 : 0;
    UInt128 bits = mantissa.Bits128(low);
    if (mantissa.AnyBitBelow(low)) bits |= 1;
    return Pack(RoundPack(sign, static_cast<std::int32_t>(bit0Exponent + low), bits));
}

// The rounding of mantissa * 2^bit0Exponent, known to within 2^(kSlackBits - bits) relative,
// where every value in that interval rounds the same way; empty where they differ.
std::optional<Extended> IfRoundingDecided(bool sign, const BigNat& mantissa,
                                          std::int64_t bit0Exponent, unsigned bits) {
    const BigNat slack = (mantissa >> (bits - kSlackBits)) + BigNat(1);
    const Extended low = RoundedBig(sign, mantissa - slack, bit0Exponent);
    const Extended high = RoundedBig(sign, mantissa + slack, bit0Exponent);
    if (low == high) return low;
    return std::nullopt;
}

template <class Evaluate>
Extended Ziv(Evaluate evaluate) {
    for (unsigned bits = kFirstPrecision; bits <= kLastPrecision; bits *= 2)
        if (const std::optional<Extended> result = evaluate(bits)) return *result;
    // Results here are irrational, so some precision decides them; the hardest cases of a
    // 64-bit format need a few hundred bits, far below the last precision tried.
    throw std::logic_error("extended model: rounding not decided");
}

}  // namespace

namespace {

// (-1)^sign * mantissa * 2^bit0Exponent, within 2^(kSlackBits - bits) of a value, relative.
struct Approximation {
    bool sign;
    BigNat mantissa;
    std::int64_t bit0Exponent;
};

// 2^x - 1 = z (1 + z/2! + z^2/3! + ...) with z = x ln 2, for nonzero x, |x| <= 1.
Approximation TwoToXMinusOneApproximation(const Unpacked& u, unsigned bits) {
    const BigNat zMantissa = BigNat(u.significand) * Ln2Fixed(bits);
    const std::int64_t zExponent = std::int64_t{u.exponent} - 63 - bits;  // |z|'s scale
    const std::int64_t fixedShift = 63 - std::int64_t{u.exponent};        // to |z| * 2^bits
    const BigNat zFixed = fixedShift >= static_cast<std::int64_t>(zMantissa.BitLength())
                              ? BigNat()
                              : zMantissa >> static_cast<unsigned>(fixedShift);
    BigNat term = BigNat::PowerOfTwo(bits);
    BigNat added = term;
    BigNat taken;
    for (std::uint64_t k = 1;; ++k) {
        term = (term * zFixed) >> bits;
        term.DivideBy(k + 1);
        if (term.IsZero()) break;
        (u.sign && k % 2 == 1 ? taken : added) += term;
    }
    return Approximation{u.sign, zMantissa * (added - taken), zExponent - bits};
}

}  // namespace

Extended TwoToXMinusOneSlow(const Extended& x) {
    const Unpacked u = Unpack(x);
    if (u.zero) return x;
    return Ziv([&](unsigned bits) {
        const Approximation a = TwoToXMinusOneApproximation(u, bits);
        return IfRoundingDecided(a.sign, a.mantissa, a.bit0Exponent, bits);
    });
}

// y log2 x = y (e + 2 atanh(u) / ln 2), with x = m 2^e, m in [sqrt(1/2), sqrt(2)) and
// u = (m - 1) / (m + 1).
Extended YLog2XSlow(const Extended& y, const Extended& x) {
    const Unpacked ux = Unpack(x);
    const Unpacked uy = Unpack(y);
    if (ux.significand == kTopBit) return Multiply(y, FromInt64(ux.exponent));  // exact
    if (uy.zero) return Extended{uy.sign != (ux.exponent < 0), 0, 0};

    constexpr std::uint64_t kSqrt2Significand = 0xB504F333F9DE6484ull;
    const bool halve = ux.significand > kSqrt2Significand;
    const std::int64_t e = std::int64_t{ux.exponent} + (halve ? 1 : 0);
    const UInt128 unit = UInt128{1} << (halve ? 64 : 63);  // m = significand / unit
    const UInt128 sig = ux.significand;
    const bool below = sig < unit;  // log2 m < 0
    const BigNat numerator = BigNat::FromUInt128(below ? unit - sig : sig - unit);
    const BigNat denominator = BigNat::FromUInt128(sig + unit);

    return Ziv([&](unsigned bits) -> std::optional<Extended> {
        // |u| * 2^(bits+64): m - 1 is at least 2^-64, so this keeps at least bits - 2 bits.
        const BigNat u = BigNat::Quotient(numerator << (bits + 64), denominator);
        const BigNat u2 = (u * u) >> (bits + 128);  // u^2 * 2^bits
        BigNat power = BigNat::PowerOfTwo(bits);
        BigNat series = power;  // 1 + u^2/3 + u^4/5 + ...
        for (std::uint64_t k = 1;; ++k) {
            power = (power * u2) >> bits;
            if (power.IsZero()) break;
            BigNat term = power;
            series += term.DivideBy(2 * k + 1);
        }
        // |log2 m| * 2^(bits+64)
        const BigNat logM = BigNat::Quotient((u * series) << 1, Ln2Fixed(bits));
        bool logNegative = below;
        BigNat logX = logM;
        if (e != 0) {
            // |e| >= 1 > |log2 m|, so the sum keeps the sign of e and loses no precision.
            const BigNat whole = BigNat(static_cast<std::uint64_t>(e < 0 ? -e : e)) << (bits + 64);
            logNegative = e < 0;
            logX = (logNegative == below) ? whole + logM : whole - logM;
        }
        return IfRoundingDecided(uy.sign != logNegative, BigNat(uy.significand) * logX,
                                 std::int64_t{uy.exponent} - 63 - (bits + 64), bits);
    });
}

namespace {

struct Product256 {
    UInt128 high;
    UInt128 low;
};

[[gnu::always_inline]] inline Product256 Multiply128(UInt128 a, UInt128 b) {
    const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const UInt128 p00 = UInt128{a0} * b0, p01 = UInt128{a0} * b1;
    const UInt128 p10 = UInt128{a1} * b0, p11 = UInt128{a1} * b1;
    const UInt128 middle =
        (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return Product256{p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64),
                      (middle << 64) | static_cast<std::uint64_t>(p00)};
}

// a * b >> shift, for the fixed-point formats below (shift from 64 to 128), truncated.
[[gnu::always_inline]] inline UInt128 MultiplyShifted(UInt128 a, UInt128 b, int shift) {
    const Product256 p = Multiply128(a, b);
    return shift == 128 ? p.high : (p.high << (128 - shift)) | (p.low >> shift);
}

// a * b >> shift (127 or 128) without the product of the low halves, which could carry at most
// 2 units into it: off by at most 3 units, and one multiplication fewer on the hot path.
[[gnu::always_inline]] inline UInt128 MultiplyShiftedTruncated(UInt128 a, UInt128 b, int shift) {
    const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const UInt128 p01 = UInt128{a0} * b1, p10 = UInt128{a1} * b0;
    const UInt128 middle =
        UInt128{static_cast<std::uint64_t>(p01)} + static_cast<std::uint64_t>(p10);
    const UInt128 high = UInt128{a1} * b1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return shift == 128 ? high : (high << 1) | (static_cast<std::uint64_t>(middle) >> 63);
}

// 2^x for x near a multiple of 1/256 is 2^(j/256) * 2^(x - j/256): a table of 2^(j/256) leaves
// an argument of at most 1/512, for which a short series suffices.
constexpr int kStepBits = 8;
constexpr int kSteps = 1 << kStepBits;
constexpr int kSeriesTerms = 10;  // |z| <= ln 2 / 512: the rest of the series is below 2^-125
constexpr int kFixed = 125;       // signed 2.125 fixed point, for values up to 4 in magnitude

struct FastConstants {
    UInt128 ln2;                                             // ln 2 * 2^128
    std::array<UInt128, kSeriesTerms + 1> inverseFactorial;  // 1/(k+1)! * 2^127
    std::array<Int128, 2 * kSteps + 1> stepMinusOne;         // (2^(j/256) - 1) * 2^125
};

// Numbers below 2^384 in fixed point with 320 fraction bits, limbs little-endian: the table
// below is built in these, since its 512 products need no more and would otherwise each
// allocate.
using Fixed320 = std::array<std::uint64_t, 6>;
constexpr unsigned kFixed320Bits = 320;

Fixed320 ToFixed320(const BigNat& v) {
    Fixed320 f{};
    for (std::size_t i = 0; i < f.size(); i += 2) {
        const UInt128 bits = v.Bits128(static_cast<unsigned>(64 * i));
        f[i] = static_cast<std::uint64_t>(bits);
        f[i + 1] = static_cast<std::uint64_t>(bits >> 64);
    }
    return f;
}

// a * b >> 320, truncated: what BigNat's (a * b) >> 320 gives, for products below 2^704.
Fixed320 MultiplyFixed320(const Fixed320& a, const Fixed320& b) {
    std::array<std::uint64_t, 12> product{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const UInt128 sum = UInt128{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
        product[i + b.size()] = carry;
    }
    Fixed320 f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = product[i + kFixed320Bits / 64];
    return f;
}

// |a - b| and whether a < b.
std::pair<Fixed320, bool> Distance(const Fixed320& a, const Fixed320& b) {
    const bool below = std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    const Fixed320& larger = below ? b : a;
    const Fixed320& smaller = below ? a : b;
    Fixed320 d{};
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const UInt128 difference = UInt128{larger[i]} - smaller[i] - borrow;
        d[i] = static_cast<std::uint64_t>(difference);
        borrow = static_cast<std::uint64_t>(difference >> 64) != 0 ? 1 : 0;
    }
    return {d, below};
}

// The low 128 bits of v >> shift.
UInt128 Bits128Above(const Fixed320& v, unsigned shift) {
    const auto limb = [&](std::size_t i) { return i < v.size() ? UInt128{v[i]} : UInt128{0}; };
    const std::size_t first = shift / 64;
    const unsigned bit = shift % 64;
    const UInt128 low = limb(first) | (limb(first + 1) << 64);
    return bit == 0 ? low : (low >> bit) | (limb(first + 2) << (128 - bit));
}

FastConstants MakeFastConstants() {
    FastConstants c{};
    c.ln2 = (Ln2Fixed(256) >> 128).Bits128(0);
    c.inverseFactorial[0] = UInt128{1} << 127;
    for (std::size_t k = 1; k <= kSeriesTerms; ++k)  // floor(floor(a/b)/c) = floor(a/(bc))
        c.inverseFactorial[k] = c.inverseFactorial[k - 1] / (k + 1);
    // 2^(j/256) for j = 1, 2, ... by repeated multiplication with 2^(1/256), and likewise with
    // 2^(-1/256) downwards, in 320-bit fixed point: the errors stay far below 2^-125.
    const BigNat one = BigNat::PowerOfTwo(kFixed320Bits);
    const Fixed320 fixedOne = ToFixed320(one);
    for (const int direction : {1, -1}) {
        const Approximation a = TwoToXMinusOneApproximation(
            Unpack(Scale(FromInt64(direction), FromInt64(-kStepBits))), kFixed320Bits);
        const BigNat magnitude =
            a.mantissa >> static_cast<unsigned>(-a.bit0Exponent - kFixed320Bits);
        const Fixed320 step = ToFixed320(a.sign ? one - magnitude : one + magnitude);
        Fixed320 power = fixedOne;
        for (int j = 1; j <= kSteps; ++j) {
            power = MultiplyFixed320(power, step);
            const auto [distance, below] = Distance(power, fixedOne);
            const auto value = static_cast<Int128>(Bits128Above(distance, kFixed320Bits - kFixed));
            c.stepMinusOne[static_cast<std::size_t>(kSteps + direction * j)] =
                below ? -value : value;
        }
    }
    return c;
}

const FastConstants& Constants() {
    static const FastConstants constants = MakeFastConstants();
    return constants;
}

// sum z^k / (k+1)! in 1.127 fixed point, for |z| <= ln 2 / 512 given as |z| * 2^127. By Horner;
// every partial sum stays positive. The terms from z^6 on are below 2^-66 together, so their
// sum is formed with 64 bits only: its error, a few units of 2^-63, is below 2^-113 once
// multiplied by z^6, well inside the error bound below.
UInt128 Series(const FastConstants& c, UInt128 zFixed, bool negative) {
    constexpr int kWideTerms = 6;
    const auto z64 = static_cast<std::uint64_t>(zFixed >> 64);  // |z| * 2^63
    std::uint64_t narrow = static_cast<std::uint64_t>(c.inverseFactorial[kSeriesTerms] >> 64);
    for (int k = kSeriesTerms - 1; k >= kWideTerms; --k) {
        const auto tail = static_cast<std::uint64_t>((UInt128{narrow} * z64) >> 63);
        const auto coefficient =
            static_cast<std::uint64_t>(c.inverseFactorial[static_cast<std::size_t>(k)] >> 64);
        narrow = negative ? coefficient - tail : coefficient + tail;
    }
    // The first wide step multiplies a 64-bit sum: two multiplications do.
    const Product256 first = Multiply128(UInt128{narrow}, zFixed);
    const UInt128 firstTail = (first.high << 65) | (first.low >> 63);
    const UInt128 firstCoefficient = c.inverseFactorial[kWideTerms - 1];
    UInt128 sum = negative ? firstCoefficient - firstTail : firstCoefficient + firstTail;
    for (int k = kWideTerms - 2; k >= 0; --k) {
        const UInt128 tail = MultiplyShiftedTruncated(sum, zFixed, 127);
        const UInt128 coefficient = c.inverseFactorial[static_cast<std::size_t>(k)];
        sum = negative ? coefficient - tail : coefficient + tail;
    }
    return sum;
}

// The error bound of the fast evaluation, in units of the last of its 128 bits: above its
// actual error (below 2^17 units), and still so small that the many-bit path is needed about
// once in 10^13 arguments.
constexpr std::uint64_t kFastSlack = std::uint64_t{1} << 20;

// The rounding of (-1)^sign * top * 2^bit0Exponent, top normalised and known to within
// kFastSlack units, where no rounding boundary lies that close; empty otherwise. The midpoint
// between two results is kTopBit in the low limb.
std::optional<Unpacked> IfClearOfBoundary(bool sign, std::int32_t bit0Exponent, UInt128 top) {
    const auto low = static_cast<std::uint64_t>(top);
    const std::uint64_t distance = low > kTopBit ? low - kTopBit : kTopBit - low;
    if (distance <= kFastSlack) return std::nullopt;
    return RoundPack(sign, bit0Exponent, top);
}

// |x| < 1/512: 2^x - 1 = z * series(z), z = x ln 2, kept relative so that tiny x lose nothing.
std::optional<Unpacked> NearZero(const FastConstants& c, const Unpacked& u) {
    const Product256 p = Multiply128(c.ln2, u.significand);
    const UInt128 zTop = (p.high << 64) | (p.low >> 64);  // |z| ~ zTop * 2^(exponent - 127)
    const int fixedShift = -u.exponent;
    const UInt128 zFixed = fixedShift >= 128 ? UInt128{0} : zTop >> fixedShift;
    const Product256 r = Multiply128(zTop, Series(c, zFixed, u.sign));  // * 2^(exponent - 254)
    const int leading = CountLeadingZeros(r.high);  // r >= 2^252: the top half is never 0
    const UInt128 top = leading == 0 ? r.high : (r.high << leading) | (r.low >> (128 - leading));
    return IfClearOfBoundary(u.sign, u.exponent - leading - 126, top);
}

// 1/512 <= |x| <= 1: 2^x - 1 = (2^(j/256) - 1) + 2^(j/256) (2^y - 1), y = x - j/256, in 2.125
// fixed point. The result is above 2^-10 in magnitude, so fixed point keeps 115 bits of it, and
// its error (a dozen units of 2^-125) stays below 2^17 units of the normalised result.
std::optional<Unpacked> AwayFromZero(const FastConstants& c, const Unpacked& u) {
    const UInt128 magnitude = UInt128{u.significand} << (62 + u.exponent);  // |x| * 2^125
    const auto j = static_cast<int>((magnitude + (UInt128{1} << (kFixed - kStepBits - 1))) >>
                                    (kFixed - kStepBits));
    const Int128 y =
        static_cast<Int128>(magnitude) - (static_cast<Int128>(j) << (kFixed - kStepBits));
    const bool yNegative = u.sign != (y < 0);
    const UInt128 yMagnitude = static_cast<UInt128>(y < 0 ? -y : y);
    const UInt128 z = MultiplyShiftedTruncated(yMagnitude, c.ln2, 128) << 2;  // |y| ln 2 * 2^127
    const UInt128 e =
        MultiplyShiftedTruncated(z, Series(c, z, yNegative), 127) >> 2;  // |2^y - 1| * 2^125
    const Int128 stepMinusOne =
        c.stepMinusOne[static_cast<std::size_t>(kSteps + (u.sign ? -j : j))];
    const UInt128 step = static_cast<UInt128>(stepMinusOne + (Int128{1} << kFixed));
    const auto scaled = static_cast<Int128>(MultiplyShifted(step, e, kFixed));
    const Int128 result = stepMinusOne + (yNegative ? -scaled : scaled);
    const UInt128 resultMagnitude = static_cast<UInt128>(result < 0 ? -result : result);
    const int leading = CountLeadingZeros(resultMagnitude);
    return IfClearOfBoundary(result < 0, -kFixed - leading, resultMagnitude << leading);
}

}  // namespace

std::optional<Unpacked> TwoToXMinusOneFastUnpacked(const Unpacked& u) {
    if (u.zero) return u;
    if (u.exponent > 0) return std::nullopt;  // |x| > 1: not ours
    const FastConstants& c = Constants();
    return u.exponent < -kStepBits - 1 ? NearZero(c, u) : AwayFromZero(c, u);
}

}  // namespace morvane::x87::detail

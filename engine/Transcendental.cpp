// FYL2X and F2XM1, correctly rounded. The real unit gets their last bits wrong in ways that
// differ between processors; here each result is computed with enough bits to be rounded once.

#include <array>
#include <bit>
#include <stdexcept>

#include "Errors.h"
#include "ExtendedFloatDetail.h"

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

// Rounds mantissa * 2^exponent, known to within 2^(kSlackBits - bits) relative, if every value
// in that interval rounds the same way.
std::optional<Extended> RoundIfDecided(bool sign, const BigNat& mantissa, std::int64_t exponent,
                                       unsigned bits) {
    const BigNat slack = (mantissa >> (bits - kSlackBits)) + BigNat(1);
    const Extended low = RoundBig(sign, mantissa - slack, exponent);
    const Extended high = RoundBig(sign, mantissa + slack, exponent);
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

Extended RoundBig(bool sign, const BigNat& mantissa, std::int64_t exponent) {
    const unsigned length = mantissa.BitLength();
    const unsigned low = length > 128 ? length - 128 : 0;
    UInt128 bits = mantissa.Bits128(low);
    if (mantissa.AnyBitBelow(low)) bits |= 1;
    return RoundPack(sign, static_cast<std::int32_t>(exponent + low + 127), bits);
}

// 2^x - 1 = z (1 + z/2! + z^2/3! + ...) with z = x ln 2.
Extended TwoToXMinusOneSlow(const Extended& x) {
    const Unpacked u = Unpack(x);
    if (u.zero) return x;
    return Ziv([&](unsigned bits) {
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
        const BigNat series = added - taken;
        return RoundIfDecided(u.sign, zMantissa * series, zExponent - bits, bits);
    });
}

// y log2 x = y (e + 2 atanh(u) / ln 2), with x = m 2^e, m in [sqrt(1/2), sqrt(2)) and
// u = (m - 1) / (m + 1).
Extended YLog2XSlow(const Extended& y, const Extended& x) {
    const Unpacked ux = Unpack(x);
    const Unpacked uy = Unpack(y);
    constexpr std::uint64_t kOneSignificand = std::uint64_t{1} << 63;
    if (ux.significand == kOneSignificand) return Multiply(y, FromInt64(ux.exponent));  // exact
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
        return RoundIfDecided(uy.sign != logNegative, BigNat(uy.significand) * logX,
                              std::int64_t{uy.exponent} - 63 - (bits + 64), bits);
    });
}

namespace {

struct Product256 {
    UInt128 high;
    UInt128 low;
};

Product256 Multiply128(UInt128 a, UInt128 b) {
    const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const UInt128 p00 = UInt128{a0} * b0, p01 = UInt128{a0} * b1;
    const UInt128 p10 = UInt128{a1} * b0, p11 = UInt128{a1} * b1;
    const UInt128 middle =
        (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return Product256{p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64),
                      (middle << 64) | static_cast<std::uint64_t>(p00)};
}

// a * b for numbers in 1.127 fixed point, truncated.
UInt128 MultiplyFixed127(UInt128 a, UInt128 b) {
    const Product256 p = Multiply128(a, b);
    return (p.high << 1) | (p.low >> 127);
}

constexpr int kSeriesTerms = 30;  // |z| <= ln 2: the rest is below 2^-130

// ln 2 * 2^128 and 1/(k+1)! * 2^127, truncated.
struct FastConstants {
    UInt128 ln2;
    std::array<UInt128, kSeriesTerms + 1> inverseFactorial;
};

FastConstants MakeFastConstants() {
    FastConstants c{};
    c.ln2 = (Ln2Fixed(256) >> 128).Bits128(0);
    c.inverseFactorial[0] = UInt128{1} << 127;
    for (std::size_t k = 1; k <= kSeriesTerms; ++k)  // floor(floor(a/b)/c) = floor(a/(bc))
        c.inverseFactorial[k] = c.inverseFactorial[k - 1] / (k + 1);
    return c;
}

const FastConstants& Constants() {
    static const FastConstants constants = MakeFastConstants();
    return constants;
}

// The error bound of the fast evaluation, in units of the 128-bit result: well above its
// actual error of a few dozen units.
constexpr std::uint64_t kFastSlack = 1024;

}  // namespace

std::optional<Extended> TwoToXMinusOneFast(const Extended& x) {
    const Unpacked u = Unpack(x);
    if (u.zero) return x;
    if (u.exponent > 0 || u.exponent < -1000) return std::nullopt;  // leave these to the slow path
    const FastConstants& c = Constants();

    // |z| = |x| ln 2 ~ zTop * 2^(exponent - 127), and in 1.127 fixed point.
    const Product256 p = Multiply128(c.ln2, u.significand);
    const UInt128 zTop = (p.high << 64) | (p.low >> 64);
    const int fixedShift = -u.exponent;
    const UInt128 zFixed = fixedShift >= 128 ? UInt128{0} : zTop >> fixedShift;

    // (2^x - 1) / z = sum z^k / (k+1)!, by Horner; every partial sum stays positive.
    UInt128 series = c.inverseFactorial[kSeriesTerms];
    for (int k = kSeriesTerms - 1; k >= 0; --k) {
        const UInt128 tail = MultiplyFixed127(series, zFixed);
        const UInt128 coefficient = c.inverseFactorial[static_cast<std::size_t>(k)];
        series = u.sign ? coefficient - tail : coefficient + tail;
    }

    // z * series = r * 2^(exponent - 254).
    const Product256 r = Multiply128(zTop, series);
    const int leading = CountLeadingZeros(r.high);  // r >= 2^252: the top half is never 0
    const UInt128 top = leading == 0 ? r.high : (r.high << leading) | (r.low >> (128 - leading));
    const auto lowHalf = static_cast<std::uint64_t>(top);
    constexpr std::uint64_t kMidpoint = std::uint64_t{1} << 63;
    const std::uint64_t distance = lowHalf > kMidpoint ? lowHalf - kMidpoint : kMidpoint - lowHalf;
    if (distance <= kFastSlack) return std::nullopt;
    return RoundPack(u.sign, 255 - leading + u.exponent - 254, top);
}

}  // namespace morvane::x87::detail

// FYL2X and F2XM1, correctly rounded. The real unit gets their last bits wrong in ways that
// differ between processors; here each result is computed with enough bits to be rounded once.
// Why the results are correctly rounded: docs/x87-model.md.

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "engine/Errors.h"
#include "engine/x87/BigNat.h"
#include "engine/x87/ExtendedFloat.h"
#include "engine/x87/ExtendedFloatDetail.h"

namespace morvane::x87 {

using detail::BigNat;
using detail::kTopBit;
using detail::Pack;
using detail::RoundPack;
using detail::UInt128;
using detail::Unpack;
using detail::Unpacked;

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

Extended TwoToXMinusOne(const Extended& x) {
    const Unpacked u = Unpack(x);
    if (u.zero) return x;
    return Ziv([&](unsigned bits) {
        const Approximation a = TwoToXMinusOneApproximation(u, bits);
        return IfRoundingDecided(a.sign, a.mantissa, a.bit0Exponent, bits);
    });
}

// y log2 x = y (e + 2 atanh(u) / ln 2), with x = m 2^e, m in [sqrt(1/2), sqrt(2)) and
// u = (m - 1) / (m + 1).
Extended YLog2X(const Extended& y, const Extended& x) {
    const Unpacked ux = Unpack(x);
    const Unpacked uy = Unpack(y);
    if (ux.zero) {
        if (uy.zero) throw EInvalidOp();
        throw EZeroDivide();
    }
    if (ux.sign) throw EInvalidOp();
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

}  // namespace morvane::x87

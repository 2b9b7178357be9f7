#pragma once

// Internals of the extended model, shared by the engine's arithmetic and open to the tests.

#include <bit>
#include <cstdint>
#include <optional>

#include "BigNat.h"
#include "ExtendedFloat.h"

namespace morvane::x87::detail {

inline int CountLeadingZeros(UInt128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// A value as sign, unbounded exponent and normalised significand:
// (-1)^sign * significand * 2^(exponent - 63), bit 63 of the significand set; or zero.
struct Unpacked {
    bool sign = false;
    bool zero = true;
    std::int32_t exponent = 0;
    std::uint64_t significand = 0;
};

inline Unpacked Unpack(const Extended& x) {
    if (x.significand == 0) return Unpacked{x.sign, true, 0, 0};
    const int unbiased = (x.biasedExponent == 0 ? 1 : x.biasedExponent) - Extended::kExponentBias;
    const int shift = std::countl_zero(x.significand);
    return Unpacked{x.sign, false, unbiased - shift, x.significand << shift};
}

// The exact inverse of Unpack, for values of the format.
inline Extended Pack(const Unpacked& u) {
    if (u.zero) return Extended{u.sign, 0, 0};
    const int biased = u.exponent + Extended::kExponentBias;
    if (biased >= 1) return Extended{u.sign, static_cast<std::uint16_t>(biased), u.significand};
    return Extended{u.sign, 0, u.significand >> (1 - biased)};  // a denormal: nothing is lost
}

Extended RoundPackSlow(bool sign, std::int32_t exponent, UInt128 bits);

// Rounds (-1)^sign * bits * 2^(exponent - 127) once to the format: nearest, ties to even,
// gradual underflow, EOverflow beyond the range. Bits lost before the call must be jammed into
// bit 0 of `bits`, which leaves enough guard bits for every caller here. The result comes
// unpacked: the operations work on that form, so that a chain of them need not pack each step.
inline Unpacked RoundUnpacked(bool sign, std::int32_t exponent, UInt128 bits) {
    // The usual case inline: a normal result that needs no carry out of its significand.
    if (bits == 0) return Unpacked{sign, true, 0, 0};
    const int shift = CountLeadingZeros(bits);
    const std::int32_t biased = exponent - shift + Extended::kExponentBias;
    const UInt128 normal = bits << shift;
    const auto high = static_cast<std::uint64_t>(normal >> 64);
    const auto low = static_cast<std::uint64_t>(normal);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const bool up = low > kHalf || (low == kHalf && (high & 1) != 0);
    if (biased < 1 || biased > Extended::kMaxBiasedExponent || (up && high == ~std::uint64_t{0}))
        return Unpack(RoundPackSlow(sign, exponent, bits));
    return Unpacked{sign, false, exponent - shift, high + (up ? 1 : 0)};
}

inline Extended RoundPack(bool sign, std::int32_t exponent, UInt128 bits) {
    return Pack(RoundUnpacked(sign, exponent, bits));
}

// The operations on unpacked values; the public ones pack what these give.
Unpacked AddUnpacked(Unpacked x, Unpacked y);
Unpacked MultiplyUnpacked(const Unpacked& x, const Unpacked& y);
Unpacked RoundToWholeUnpacked(const Unpacked& x);
Unpacked ScaleUnpacked(const Unpacked& x, const Unpacked& n);
Unpacked TwoToXMinusOneUnpacked(const Unpacked& x);
std::int64_t RoundToInt64Unpacked(const Unpacked& x);
inline Unpacked NegateUnpacked(Unpacked x) {
    x.sign = !x.sign;
    return x;
}

// Rounds (-1)^sign * mantissa * 2^exponent once to the format.
Extended RoundBig(bool sign, const BigNat& mantissa, std::int64_t exponent);

// The transcendental operations, evaluated with many bits and retried with more until the
// rounding is decided (Ziv's strategy).
Extended TwoToXMinusOneSlow(const Extended& x);
Extended YLog2XSlow(const Extended& y, const Extended& x);

// The quick 128-bit evaluation of 2^x - 1; empty where its error bound leaves the rounding open.
std::optional<Unpacked> TwoToXMinusOneFastUnpacked(const Unpacked& x);
inline std::optional<Extended> TwoToXMinusOneFast(const Extended& x) {
    const std::optional<Unpacked> quick = TwoToXMinusOneFastUnpacked(Unpack(x));
    return quick ? std::optional<Extended>(Pack(*quick)) : std::nullopt;
}

}  // namespace morvane::x87::detail

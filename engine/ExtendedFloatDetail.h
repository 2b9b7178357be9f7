#pragma once

// Internals of the extended model, shared by its two source files and open to the tests.

#include <bit>
#include <cstdint>
#include <optional>

#include "BigNat.h"
#include "ExtendedFloat.h"

namespace morvane::x87::detail {

// A nonzero value as sign, unbounded exponent and normalised significand:
// (-1)^sign * significand * 2^(exponent - 63), bit 63 of the significand set.
inline int CountLeadingZeros(UInt128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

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

// Rounds (-1)^sign * bits * 2^(exponent - 127) once to the format: nearest, ties to even,
// gradual underflow, EOverflow beyond the range. Bits lost before the call must be jammed into
// bit 0 of `bits`, which leaves enough guard bits for every caller here.
Extended RoundPackSlow(bool sign, std::int32_t exponent, UInt128 bits);

inline Extended RoundPack(bool sign, std::int32_t exponent, UInt128 bits) {
    // The usual case inline: a normal result that needs no carry out of its significand.
    if (bits == 0) return Extended{sign, 0, 0};
    const int shift = CountLeadingZeros(bits);
    const std::int32_t biased = exponent - shift + Extended::kExponentBias;
    const UInt128 normal = bits << shift;
    auto high = static_cast<std::uint64_t>(normal >> 64);
    const auto low = static_cast<std::uint64_t>(normal);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const bool up = low > kHalf || (low == kHalf && (high & 1) != 0);
    if (biased < 1 || biased > Extended::kMaxBiasedExponent || (up && high == ~std::uint64_t{0}))
        return RoundPackSlow(sign, exponent, bits);
    return Extended{sign, static_cast<std::uint16_t>(biased), high + (up ? 1 : 0)};
}

// Rounds (-1)^sign * mantissa * 2^exponent once to the format.
Extended RoundBig(bool sign, const BigNat& mantissa, std::int64_t exponent);

// The transcendental operations, evaluated with many bits and retried with more until the
// rounding is decided (Ziv's strategy).
Extended TwoToXMinusOneSlow(const Extended& x);
Extended YLog2XSlow(const Extended& y, const Extended& x);

// The quick 128-bit evaluation of 2^x - 1; empty where its error bound leaves the rounding open.
std::optional<Extended> TwoToXMinusOneFast(const Extended& x);

}  // namespace morvane::x87::detail

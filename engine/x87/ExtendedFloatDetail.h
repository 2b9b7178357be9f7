#pragma once

// Internals of the extended model, shared by its source files.

#include <bit>
#include <cstdint>

#include "engine/x87/ExtendedFloat.h"

namespace morvane::x87::detail {

__extension__ using UInt128 = unsigned __int128;
__extension__ using Int128 = __int128;

inline int CountLeadingZeros(UInt128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// A value as sign, unbounded exponent and normalised significand:
// (-1)^sign * significand * 2^(exponent - 63), bit 63 of the significand set; or zero. So
// `exponent` is the value's binary exponent, the weight of the significand's top bit, where
// Extended holds it biased and RoundPack takes the weight of its bit 0.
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

// 2^63: the integer bit of a significand, and half a unit of a 64-bit limb.
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The model's one rounding: (-1)^sign * magnitude * 2^bit0Exponent, rounded once to the format
// (nearest, ties to even, gradual underflow, EOverflow beyond the range). Bits lost before the
// call must be jammed into bit 0 of `magnitude`; its 128 bits leave every caller enough guard
// bits.
Unpacked RoundPack(bool sign, std::int32_t bit0Exponent, UInt128 magnitude);

}  // namespace morvane::x87::detail

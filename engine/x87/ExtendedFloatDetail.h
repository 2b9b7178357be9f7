#pragma once

// Internals of the extended model, shared by the engine's arithmetic and open to the tests.

#include <bit>
#include <cstdint>
#include <optional>

#include "engine/x87/BigNat.h"
#include "engine/x87/ExtendedFloat.h"

namespace morvane::x87::detail {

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

// Round to nearest, ties to even: whether `kept`, with `rest` below it that weighs `half` at
// its midpoint, rounds up. Every rounding of the model decides this way.
template <class Bits>
constexpr bool RoundsUp(Bits kept, Bits rest, Bits half) {
    return rest > half || (rest == half && (kept & 1) != 0);
}

// The model's one rounding: (-1)^sign * magnitude * 2^bit0Exponent, rounded once to the format
// (nearest, ties to even, gradual underflow, EOverflow beyond the range). Bits lost before the
// call must be jammed into bit 0 of `magnitude`; its 128 bits leave every caller enough guard
// bits. The result comes unpacked, so that a chain of operations need not pack each step.
Unpacked RoundPack(bool sign, std::int32_t bit0Exponent, UInt128 magnitude);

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

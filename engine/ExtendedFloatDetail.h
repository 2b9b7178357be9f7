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
struct Unpacked {
    bool sign = false;
    bool zero = true;
    std::int32_t exponent = 0;
    std::uint64_t significand = 0;
};

Unpacked Unpack(const Extended& x);

inline int CountLeadingZeros(UInt128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// Rounds (-1)^sign * bits * 2^(exponent - 127) once to the format: nearest, ties to even,
// gradual underflow, EOverflow beyond the range. Bits lost before the call must be jammed into
// bit 0 of `bits`, which leaves enough guard bits for every caller here.
Extended RoundPack(bool sign, std::int32_t exponent, UInt128 bits);

// Rounds (-1)^sign * mantissa * 2^exponent once to the format.
Extended RoundBig(bool sign, const BigNat& mantissa, std::int64_t exponent);

// The transcendental operations, evaluated with many bits and retried with more until the
// rounding is decided (Ziv's strategy).
Extended TwoToXMinusOneSlow(const Extended& x);
Extended YLog2XSlow(const Extended& y, const Extended& x);

// The quick 128-bit evaluation of 2^x - 1; empty where its error bound leaves the rounding open.
std::optional<Extended> TwoToXMinusOneFast(const Extended& x);

}  // namespace morvane::x87::detail

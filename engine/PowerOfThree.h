#pragma once

#include <cstdint>

#include "engine/x87/ExtendedFloat.h"

namespace morvane {

// The largest exponent the powers are asked for: 3^40 does not fit 64 bits.
inline constexpr int kLargestExponent = 40;

// 3^n as e^(n ln 3), in eight extended-precision steps, before rounding to a whole number.
// n holds a whole number from 0 to 40. Never raises.
x87::Extended RawPowerOfThree(const x87::Extended& n);
// RawPowerOfThree(n) rounded to the nearest 64-bit integer: 3^n for n up to 37, 3 less for 38
// and 39, and EInvalidOp for 40, whose power does not fit.
std::int64_t PowerOfThree(const x87::Extended& n);

// The same for n from 0 to 40 held in an int. Each power is worked out once, when it is
// first asked for.
x87::Extended RawPowerOfThree(int n);
std::int64_t PowerOfThree(int n);

// ln 3 as the first step forms it: y log2 x with y = ln 2 and x = 3.
const x87::Extended& LnThree();

}  // namespace morvane

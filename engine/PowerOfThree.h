#pragma once

#include <cstdint>

#include "engine/x87/ExtendedFloat.h"

namespace morvane {

// The largest exponent the powers are asked for: 3^40 does not fit 64 bits.
inline constexpr int kLargestExponent = 40;

// 3^n as e^(n ln 3), in eight extended-precision steps, before rounding to a whole number.
// n holds a whole number from 0 to 40. Never raises.
x87::Extended RawPowerOfThree(const x87::Extended& n);
x87::Extended RawPowerOfThree(double n);

// RawPowerOfThree(n) rounded to the nearest 64-bit integer: 3^n for n up to 37, 3 less for 38
// and 39, and EInvalidOp for 40, whose power does not fit.
std::int64_t PowerOfThree(const x87::Extended& n);

// The powers depend on n alone: the eight steps work each out once, at the first call, into
// these tables of RawPowerOfThree(k) for k = 0 to 40 and PowerOfThree(k) for k = 0 to 39.
// Every call returns the same unchanging table, so the compiler may merge calls (const): a
// search asking for power after power looks the table up once, not once per power.
[[gnu::const, gnu::noinline]] const x87::Extended* RawPowersOfThree();
[[gnu::const, gnu::noinline]] const std::int64_t* RoundedPowersOfThree();

// The same powers for a whole n held in an int or a double, as the conversion's search asks
// for them hundreds of times per entry: a double compares exactly with small whole numbers,
// so the tables' entries are found without the extended format. 40 still raises.
[[gnu::always_inline]] inline std::int64_t PowerOfThree(int n) {
    if (n >= 0 && n < kLargestExponent) return RoundedPowersOfThree()[n];
    return PowerOfThree(x87::FromInt64(n));
}
[[gnu::always_inline]] inline std::int64_t PowerOfThree(double n) {
    if (n >= 0 && n < kLargestExponent && n == static_cast<double>(static_cast<int>(n)))
        return PowerOfThree(static_cast<int>(n));
    return PowerOfThree(x87::FromDouble(n));
}
[[gnu::always_inline]] inline x87::Extended RawPowerOfThree(int n) {
    if (n >= 0 && n <= kLargestExponent) return RawPowersOfThree()[n];
    return RawPowerOfThree(x87::FromInt64(n));
}

// ln 3 as the first step forms it: y log2 x with y = ln 2 and x = 3.
const x87::Extended& LnThree();

}  // namespace morvane

#pragma once

#include <cstdint>

#include "engine/x87/ExtendedFloat.h"

namespace morvane {

// 3^n as e^(n ln 3), in eight extended-precision steps, before rounding to a whole number.
// n holds a whole number from 0 to 40. Never raises.
x87::Extended RawPowerOfThree(const x87::Extended& n);
x87::Extended RawPowerOfThree(double n);

// RawPowerOfThree(n) rounded to the nearest 64-bit integer: 3^n for n up to 37, 3 less for 38
// and 39, and EInvalidOp for 40, whose power does not fit.
std::int64_t PowerOfThree(const x87::Extended& n);

// PowerOfThree(k) for k = 0 to 39, worked out by the eight steps at the first call.
const std::int64_t* MakeRoundedPowersOfThree();
inline const std::int64_t* RoundedPowersOfThree() {
    static const std::int64_t* const table = MakeRoundedPowersOfThree();
    return table;
}

// PowerOfThree(n) for a double n. The conversion's search asks for a power hundreds of times per
// entry, always for a whole double below 40: a double compares exactly with small whole numbers, so
// the table's entry is found without the extended format.
[[gnu::always_inline]] inline std::int64_t PowerOfThree(double n) {
    if (n >= 0 && n < 40 && n == static_cast<double>(static_cast<int>(n)))
        return RoundedPowersOfThree()[static_cast<int>(n)];
    return PowerOfThree(x87::FromDouble(n));
}

// RawPowerOfThree(k) as an integer where it is a whole number no larger than 2^53, so that
// arithmetic with it in doubles is exact; 0 otherwise.
std::int64_t WholeRawPowerOfThree(std::int64_t k);

// ln 3 as the first step forms it: y log2 x with y = ln 2 and x = 3.
const x87::Extended& LnThree();

}  // namespace morvane

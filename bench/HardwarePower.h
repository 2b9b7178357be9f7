#pragma once

// The eight steps of the power of three on the real x87 unit, as the floor the software model
// is measured against. Benchmark-only: the engine never uses the hardware unit.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define MORVANE_HAVE_X87 1

// Under the process's default control word (64-bit significand, round to nearest, exceptions
// masked), which is what these steps need; nothing here changes it.
inline std::int64_t HardwarePowerOfThree(std::int64_t n) {
    const std::int64_t three = 3;
    std::int64_t result;
    asm volatile(
        "fldln2\n\t"
        "fildll %[three]\n\t"
        "fyl2x\n\t"  // L = ln2 * log2 3
        "fildll %[n]\n\t"
        "fmulp\n\t"  // x = L * n
        "fldl2e\n\t"
        "fmulp\n\t"  // t = x * log2 e
        "fld %%st(0)\n\t"
        "frndint\n\t"             // r, t
        "fxch %%st(1)\n\t"        // t, r
        "fsub %%st(1), %%st\n\t"  // f = t - r, r
        "f2xm1\n\t"               // g = 2^f - 1, r
        "fld1\n\t"
        "faddp\n\t"   // s = 1 + g, r
        "fscale\n\t"  // s * 2^r, r
        "fstp %%st(1)\n\t"
        "fistpll %[result]\n\t"
        : [result] "=m"(result)
        : [three] "m"(three), [n] "m"(n)
        : "st", "st(1)", "st(2)", "memory");
    return result;
}
#endif

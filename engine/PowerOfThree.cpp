#include "engine/PowerOfThree.h"

#include <array>
#include <cstddef>

namespace morvane {

using namespace x87;

const Extended& LnThree() {
    static const Extended value = YLog2X(Ln2(), FromInt64(3));
    return value;
}

Extended RawPowerOfThree(const Extended& n) {
    const Extended x = LnThree() * n;
    const Extended t = x * Log2E();
    const Extended r = RoundToWhole(t);
    const Extended f = t - r;  // exact, |f| <= 1/2
    const Extended g = TwoToXMinusOne(f);
    const Extended s = One() + g;
    return Scale(s, r);  // exact
}

std::int64_t PowerOfThree(const Extended& n) { return RoundToInt64(RawPowerOfThree(n)); }

namespace {

// Kept for speed: the eight steps run once for each power.
// The powers worked out so far, from 3^0 up: the first rawCount and roundedCount entries.
// 3^40 has no rounded entry, since rounding it raises.
std::array<Extended, kLargestExponent + 1> rawPowers;
std::array<std::int64_t, kLargestExponent> roundedPowers;
int rawCount = 0;
int roundedCount = 0;

// Out of line, so that what is already worked out is a look-up that inlines.
[[gnu::noinline]] void WorkOutRawPowers(int upTo) {
    for (; rawCount <= upTo; ++rawCount)
        rawPowers[static_cast<std::size_t>(rawCount)] = RawPowerOfThree(FromInt64(rawCount));
}

[[gnu::noinline]] void WorkOutRoundedPowers(int upTo) {
    for (; roundedCount <= upTo; ++roundedCount)
        roundedPowers[static_cast<std::size_t>(roundedCount)] =
            RoundToInt64(RawPowerOfThree(roundedCount));
}

}  // namespace

Extended RawPowerOfThree(int n) {
    if (n < 0 || n > kLargestExponent) return RawPowerOfThree(FromInt64(n));
    if (n >= rawCount) [[unlikely]]
        WorkOutRawPowers(n);
    return rawPowers[static_cast<std::size_t>(n)];
}

std::int64_t PowerOfThree(int n) {
    if (n >= 0 && n < roundedCount) [[likely]]
        return roundedPowers[static_cast<std::size_t>(n)];
    if (n < 0 || n >= kLargestExponent) return RoundToInt64(RawPowerOfThree(n));  // 40 raises
    WorkOutRoundedPowers(n);
    return roundedPowers[static_cast<std::size_t>(n)];
}

}  // namespace morvane

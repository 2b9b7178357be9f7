#include "PowerOfThree.h"

namespace morvane {

using namespace x87;

const Extended& LnThree() {
    // The one step with constant inputs, so it is worked out once.
    static const Extended value = YLog2X(Ln2(), FromInt64(3));
    return value;
}

[[gnu::flatten]] Extended RawPowerOfThree(const Extended& n) {
    const Extended x = LnThree() * n;
    const Extended t = x * Log2E();
    const Extended r = RoundToWhole(t);
    const Extended f = t - r;  // exact, |f| <= 1/2
    const Extended g = TwoToXMinusOne(f);
    const Extended s = One() + g;
    return Scale(s, r);  // exact
}

Extended RawPowerOfThree(double n) { return RawPowerOfThree(FromDouble(n)); }

[[gnu::flatten]] std::int64_t PowerOfThree(const Extended& n) {
    return RoundToInt64(RawPowerOfThree(n));
}

std::int64_t PowerOfThree(double n) { return PowerOfThree(FromDouble(n)); }

}  // namespace morvane

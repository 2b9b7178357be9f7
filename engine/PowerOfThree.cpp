#include "PowerOfThree.h"

#include "ExtendedFloatDetail.h"

namespace morvane {

using namespace x87;

const Extended& LnThree() {
    // The one step with constant inputs, so it is worked out once.
    static const Extended value = YLog2X(Ln2(), FromInt64(3));
    return value;
}

namespace {

using detail::Unpacked;

// The eight steps on unpacked values: each still rounds exactly as the packed operation does,
// without packing a result only to unpack it for the next step.
[[gnu::flatten]] Unpacked RawPowerOfThreeUnpacked(const Extended& n) {
    static const Unpacked lnThree = detail::Unpack(LnThree());
    static const Unpacked log2e = detail::Unpack(Log2E());
    static const Unpacked one = detail::Unpack(One());
    const Unpacked x = detail::MultiplyUnpacked(lnThree, detail::Unpack(n));
    const Unpacked t = detail::MultiplyUnpacked(x, log2e);
    const Unpacked r = detail::RoundToWholeUnpacked(t);
    const Unpacked f = detail::AddUnpacked(t, detail::NegateUnpacked(r));  // exact, |f| <= 1/2
    const Unpacked g = detail::TwoToXMinusOneUnpacked(f);
    const Unpacked s = detail::AddUnpacked(one, g);
    return detail::ScaleUnpacked(s, r);  // exact
}

}  // namespace

Extended RawPowerOfThree(const Extended& n) { return detail::Pack(RawPowerOfThreeUnpacked(n)); }

Extended RawPowerOfThree(double n) { return RawPowerOfThree(FromDouble(n)); }

[[gnu::flatten]] std::int64_t PowerOfThree(const Extended& n) {
    return detail::RoundToInt64Unpacked(RawPowerOfThreeUnpacked(n));
}

std::int64_t PowerOfThree(double n) { return PowerOfThree(FromDouble(n)); }

}  // namespace morvane

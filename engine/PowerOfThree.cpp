#include "engine/PowerOfThree.h"

#include <array>
#include <optional>

#include "engine/x87/ExtendedFloatDetail.h"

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

// n as a whole number from 0 to 40, if it is one.
std::optional<int> ExponentOf(const Extended& n) {
    if (n.significand == 0) return 0;
    const int scale = n.biasedExponent - Extended::kExponentBias;  // n = significand * 2^(scale-63)
    if (n.sign || scale < 0 || scale > 5) return std::nullopt;
    const int fractionBits = 63 - scale;
    if ((n.significand & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return std::nullopt;
    const auto k = static_cast<int>(n.significand >> fractionBits);
    if (k > kLargestExponent) return std::nullopt;
    return k;
}

// The powers depend on n alone: each is worked out by the eight steps once, at first use,
// and then looked up. The conversion asks for them hundreds of times per entry.
struct PowerTable {
    std::array<Extended, kLargestExponent + 1> raw;
    std::array<std::int64_t, kLargestExponent> rounded;  // 40 has none: it raises

    // Out of line, so that the look-ups after the first are only the check that it has run.
    [[gnu::noinline]] PowerTable() {
        for (int k = 0; k <= kLargestExponent; ++k) {
            const Unpacked value = RawPowerOfThreeUnpacked(FromInt64(k));
            const auto i = static_cast<std::size_t>(k);
            raw[i] = detail::Pack(value);
            if (k < kLargestExponent) rounded[i] = detail::RoundToInt64Unpacked(value);
        }
    }
};

const PowerTable& Powers() {
    static const PowerTable table;
    return table;
}

}  // namespace

Extended RawPowerOfThree(const Extended& n) {
    if (const std::optional<int> k = ExponentOf(n))
        return Powers().raw[static_cast<std::size_t>(*k)];
    return detail::Pack(RawPowerOfThreeUnpacked(n));
}

Extended RawPowerOfThree(double n) { return RawPowerOfThree(FromDouble(n)); }

std::int64_t PowerOfThree(const Extended& n) {
    const std::optional<int> k = ExponentOf(n);
    if (k && *k < kLargestExponent) return Powers().rounded[static_cast<std::size_t>(*k)];
    return RoundToInt64(RawPowerOfThree(n));  // 40 raises EInvalidOp here, as it always did
}

const Extended* RawPowersOfThree() { return Powers().raw.data(); }
const std::int64_t* RoundedPowersOfThree() { return Powers().rounded.data(); }

}  // namespace morvane

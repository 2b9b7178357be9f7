// The extended model's values and basic operations; every result passes through RoundPack.
// See docs/x87-model.md.

#include "engine/x87/ExtendedFloat.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/Errors.h"
#include "engine/x87/BitCast.h"
#include "engine/x87/ExtendedFloatDetail.h"

namespace morvane::x87 {

using detail::CountLeadingZeros;
using detail::kTopBit;
using detail::Pack;
using detail::RoundPack;
using detail::RoundsUp;
using detail::UInt128;
using detail::Unpack;
using detail::Unpacked;

namespace {

// |a| rounded to a whole number, ties to even; empty when that is 2^64 or more.
std::optional<UInt128> WholeMagnitude(const Unpacked& u) {
    if (u.zero) return UInt128{0};
    if (u.exponent >= 64) return std::nullopt;
    if (u.exponent >= 63) return UInt128{u.significand} << (u.exponent - 63);
    if (u.exponent < -1) return UInt128{0};
    const int dropped = 63 - u.exponent;  // 1 to 64
    const UInt128 sig = u.significand;
    const UInt128 whole = sig >> dropped;
    const UInt128 rest = sig & ((UInt128{1} << dropped) - 1);
    const UInt128 half = UInt128{1} << (dropped - 1);
    return whole + (RoundsUp(whole, rest, half) ? 1 : 0);
}

}  // namespace

namespace detail {

Unpacked RoundPack(bool sign, std::int32_t bit0Exponent, UInt128 magnitude) {
    if (magnitude == 0) return Unpacked{sign, true, 0, 0};
    const int shift = CountLeadingZeros(magnitude);
    UInt128 bits = magnitude << shift;  // normalised: the result's top bit is bit 127
    std::int64_t exponent = std::int64_t{bit0Exponent} + 127 - shift;
    constexpr std::int64_t kMinExponent = 1 - Extended::kExponentBias;
    bool denormal = false;
    if (exponent < kMinExponent) {
        // Underflow is masked: denormalise, keeping what falls off as a sticky bit, then
        // round once like any other result.
        const std::int64_t drop = kMinExponent - exponent;
        const bool lost = drop >= 128 || (bits & ((UInt128{1} << drop) - 1)) != 0;
        bits = drop >= 128 ? UInt128{0} : bits >> drop;
        if (lost) bits |= 1;
        exponent = kMinExponent;
        denormal = true;
    }
    auto high = static_cast<std::uint64_t>(bits >> 64);
    if (RoundsUp(high, static_cast<std::uint64_t>(bits), kTopBit)) {
        ++high;
        if (high == 0) {  // carried out of the significand
            high = kTopBit;
            ++exponent;
        }
    }
    if (exponent + Extended::kExponentBias > Extended::kMaxBiasedExponent) throw EOverflow();
    if (high == 0) return Unpacked{sign, true, 0, 0};
    if (denormal) {  // renormalise what is left, exactly: the unpacked form keeps bit 63 set
        const int renormalise = std::countl_zero(high);
        return Unpacked{sign, false, static_cast<std::int32_t>(exponent - renormalise),
                        high << renormalise};
    }
    return Unpacked{sign, false, static_cast<std::int32_t>(exponent), high};
}

}  // namespace detail

namespace {

// 64- and 53-bit magnitudes fit the significand: unpacking them is exact, and what RoundPack
// would return for them (it normalises and never rounds). The comparisons use these forms
// directly.
Unpacked UnpackInt64(std::int64_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude == 0) return Unpacked{false, true, 0, 0};
    const int shift = std::countl_zero(magnitude);
    return Unpacked{negative, false, 63 - shift, magnitude << shift};
}

Unpacked UnpackDouble(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    const bool sign = (bits >> 63) != 0;
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) throw std::invalid_argument("FromDouble: not a finite double");
    if (field == 0 && fraction == 0) return Unpacked{sign, true, 0, 0};
    // value = fraction * 2^(bit52Exponent - 52); denormals have no integer bit.
    const int bit52Exponent = field == 0 ? -1022 : field - 1023;
    if (field != 0) fraction |= std::uint64_t{1} << 52;
    const int shift = std::countl_zero(fraction);
    return Unpacked{sign, false, bit52Exponent + 11 - shift, fraction << shift};
}

std::weak_ordering CompareUnpacked(const Unpacked& x, const Unpacked& y) {
    if (x.zero && y.zero) return std::weak_ordering::equivalent;
    const int signX = x.zero ? 0 : (x.sign ? -1 : 1);
    const int signY = y.zero ? 0 : (y.sign ? -1 : 1);
    if (signX != signY) return signX <=> signY;
    const std::weak_ordering magnitude =
        x.exponent != y.exponent ? x.exponent <=> y.exponent : x.significand <=> y.significand;
    return signX < 0 ? 0 <=> magnitude : magnitude;
}

}  // namespace

Extended FromInt64(std::int64_t value) { return Pack(UnpackInt64(value)); }

Extended FromDouble(double value) { return Pack(UnpackDouble(value)); }

Extended One() { return Extended{false, Extended::kExponentBias, kTopBit}; }
Extended Ln2() { return Extended{false, Extended::kExponentBias - 1, 0xB17217F7D1CF79ACull}; }
Extended Log2E() { return Extended{false, Extended::kExponentBias, 0xB8AA3B295C17F0BCull}; }

namespace {

Unpacked AddUnpacked(Unpacked x, Unpacked y) {
    if (x.zero && y.zero) return Unpacked{x.sign && y.sign, true, 0, 0};
    if (x.zero) return y;
    if (y.zero) return x;
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand))
        std::swap(x, y);
    // Significands at bits 126..63: a carry bit above, 63 guard bits below.
    const UInt128 larger = UInt128{x.significand} << 63;
    UInt128 smaller = UInt128{y.significand} << 63;
    const std::int64_t distance = std::int64_t{x.exponent} - y.exponent;
    if (distance >= 127) {
        smaller = 1;
    } else if (distance > 63) {  // only now can bits fall off the guard bits
        const bool lost = (y.significand << (127 - distance)) != 0;
        smaller = (UInt128{y.significand} >> (distance - 63)) | (lost ? 1 : 0);
    } else {
        smaller >>= distance;
    }
    if (x.sign == y.sign) return RoundPack(x.sign, x.exponent - 126, larger + smaller);
    const UInt128 difference = larger - smaller;
    // Exact cancellation gives +0 when rounding to nearest.
    if (difference == 0) return Unpacked{false, true, 0, 0};
    return RoundPack(x.sign, x.exponent - 126, difference);
}

Unpacked MultiplyUnpacked(const Unpacked& x, const Unpacked& y) {
    const bool sign = x.sign != y.sign;
    if (x.zero || y.zero) return Unpacked{sign, true, 0, 0};
    const UInt128 product = UInt128{x.significand} * y.significand;
    return RoundPack(sign, x.exponent + y.exponent - 126, product);
}

Unpacked RoundToWholeUnpacked(const Unpacked& x) {
    if (x.zero || x.exponent >= 63) return x;  // already whole
    const UInt128 whole = *WholeMagnitude(x);
    return whole == 0 ? Unpacked{x.sign, true, 0, 0} : RoundPack(x.sign, 0, whole);
}

Unpacked ScaleUnpacked(const Unpacked& x, const Unpacked& n) {
    if (x.zero) return x;
    // Truncate the scale toward zero; beyond this clamp every result over- or underflows.
    constexpr std::int32_t kClamp = 1 << 20;
    std::int32_t steps = 0;
    if (!n.zero && n.exponent >= 0) {
        steps = n.exponent >= 20 ? kClamp
                                 : static_cast<std::int32_t>(n.significand >> (63 - n.exponent));
        if (n.sign) steps = -steps;
    }
    return RoundPack(x.sign, x.exponent + steps - 63, x.significand);
}

}  // namespace

Extended Add(const Extended& a, const Extended& b) {
    return Pack(AddUnpacked(Unpack(a), Unpack(b)));
}

Extended Subtract(const Extended& a, const Extended& b) { return Add(a, Negate(b)); }

Extended Multiply(const Extended& a, const Extended& b) {
    return Pack(MultiplyUnpacked(Unpack(a), Unpack(b)));
}

Extended Half(const Extended& a) {
    const Unpacked x = Unpack(a);
    if (x.zero) return a;
    return Pack(RoundPack(x.sign, x.exponent - 64, x.significand));
}

Extended Negate(const Extended& a) { return Extended{!a.sign, a.biasedExponent, a.significand}; }

Extended RoundToWhole(const Extended& a) { return Pack(RoundToWholeUnpacked(Unpack(a))); }

Extended Scale(const Extended& a, const Extended& n) {
    return Pack(ScaleUnpacked(Unpack(a), Unpack(n)));
}

std::int64_t RoundToInt64(const Extended& a) {
    const Unpacked x = Unpack(a);
    const std::optional<UInt128> whole = WholeMagnitude(x);
    constexpr UInt128 kLimit = kTopBit;  // |INT64_MIN|
    if (!whole || *whole > kLimit || (*whole == kLimit && !x.sign)) throw EInvalidOp();
    const auto magnitude = static_cast<std::uint64_t>(*whole);
    return static_cast<std::int64_t>(x.sign ? 0 - magnitude : magnitude);
}

double ToDouble(const Extended& a) {
    const Unpacked x = Unpack(a);
    if (x.zero) return BitCast<double>(std::uint64_t{x.sign} << 63);
    // The weight of the double's last significand bit: 2^(exponent - 52), or 2^-1074 for
    // denormals. Round the significand to that bit.
    const std::int64_t lastBit = std::max<std::int64_t>(std::int64_t{x.exponent} - 52, -1074);
    const std::int64_t drop = lastBit - (std::int64_t{x.exponent} - 63);  // >= 11
    std::uint64_t kept = 0;
    if (drop < 64) {
        const std::uint64_t rest = x.significand & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        kept = x.significand >> drop;
        if (RoundsUp(kept, rest, half)) ++kept;
    } else if (drop == 64) {
        kept = RoundsUp(std::uint64_t{0}, x.significand, kTopBit) ? 1 : 0;
    }
    std::int64_t field = lastBit + 52 + 1023;
    if (kept >> 53 != 0) {  // rounding carried into a new binade
        kept >>= 1;
        ++field;
    }
    if (kept >> 52 == 0) field = 0;  // denormal, or rounded to zero
    if (field >= 0x7FF) throw EOverflow();
    const std::uint64_t bits = (std::uint64_t{x.sign} << 63) |
                               (static_cast<std::uint64_t>(field) << 52) |
                               (kept & ((std::uint64_t{1} << 52) - 1));
    return BitCast<double>(bits);
}

double StoreAsDouble(std::int64_t value) { return ToDouble(FromInt64(value)); }

std::weak_ordering Compare(const Extended& a, const Extended& b) {
    return CompareUnpacked(Unpack(a), Unpack(b));
}

namespace detail {
std::weak_ordering CompareIntegerWithDoubleInModel(std::int64_t i, double d) {
    return CompareUnpacked(UnpackInt64(i), UnpackDouble(d));
}
}  // namespace detail

}  // namespace morvane::x87

// A Ternary to and from bytes, as Python's int.to_bytes and int.from_bytes have them: GMP's
// import and export of the magnitude, and the two's complement in one pass over the bytes.

#include <algorithm>
#include <cstdint>
#include <string>

#include "lib/src/Big.h"
#include "lib/src/Mpz.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

namespace {

using detail::Mpz;
using detail::TernaryAccess;

// The bytes least significant first, whichever order they came in.
class LowFirst {
public:
    LowFirst(std::span<const std::byte> bytes, ByteOrder order)
        : bytes_(bytes), little_(order == ByteOrder::LittleEndian) {}
    unsigned operator[](std::size_t i) const {
        return std::to_integer<unsigned>(bytes_[little_ ? i : bytes_.size() - 1 - i]);
    }
    // The `count` least significant bytes.
    std::span<const std::byte> Low(std::size_t count) const {
        return little_ ? bytes_.first(count) : bytes_.last(count);
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::span<const std::byte> bytes_;
    bool little_;
};

// Two's complement in place, bytes least significant first: each byte inverted, plus one.
void Complement(std::span<std::byte> bytes) {
    unsigned carry = 1;
    for (std::byte& b : bytes) {
        const unsigned sum = (~std::to_integer<unsigned>(b) & 0xFF) + carry;
        b = static_cast<std::byte>(sum & 0xFF);
        carry = sum >> 8;
    }
}

}  // namespace

Ternary Ternary::FromBytes(std::span<const std::byte> bytes, ByteOrder order, bool isSigned) {
    const LowFirst low(bytes, order);
    const bool negative = isSigned && !bytes.empty() && (low[bytes.size() - 1] & 0x80) != 0;
    // Below the bytes that only extend the sign (zeros, or all-one bytes below zero), `used`
    // bytes hold the value: v = u - 2^(8 used) below zero, where u is their unsigned value.
    const unsigned extension = negative ? 0xFF : 0;
    std::size_t used = bytes.size();
    while (used > 0 && low[used - 1] == extension) --used;
    if (used > kMaxBits / 8 + 1) detail::ThrowTooLarge();
    if (used <= sizeof(std::uint64_t)) {
        std::uint64_t u = 0;
        for (std::size_t i = used; i-- > 0;) u = (u << 8) | low[i];
        if (!negative) return u;
        if (used < sizeof u) u |= ~std::uint64_t{0} << (8 * used);  // the sign, extended
        if (static_cast<std::int64_t>(u) < 0) return static_cast<std::int64_t>(u);
    }
    Mpz value;
    const std::span<const std::byte> significant = low.Low(used);
    mpz_import(value.get(), used, order == ByteOrder::LittleEndian ? -1 : 1, 1, 0, 0,
               significant.data());
    if (negative) {
        Mpz power;
        mpz_setbit(power.get(), 8 * used);
        mpz_sub(value.get(), value.get(), power.get());
    }
    return TernaryAccess::From(value);
}

std::size_t Ternary::ByteCount(bool isSigned) const noexcept {
    const std::size_t bits = BitLength();
    if (bits == 0) return 0;
    if (!isSigned) return (bits + 7) / 8;
    // A sign bit above the magnitude's, except below zero for -2^(8n - 1), which n bytes hold.
    bool powerOfTwo = false;
    if (Sign() < 0) {
        if (big_) {
            powerOfTwo = mpz_scan1(big_->value.get(), 0) == bits - 1;
        } else {
            const std::uint64_t m = detail::Magnitude(small_);
            powerOfTwo = (m & (m - 1)) == 0;
        }
    }
    return (bits - (powerOfTwo ? 1 : 0)) / 8 + 1;
}

void Ternary::ToBytes(std::span<std::byte> out, ByteOrder order, bool isSigned) const {
    const bool negative = Sign() < 0;
    if (negative && !isSigned)
        throw Error(ErrorCode::OutOfRange, "a negative value has no unsigned bytes");
    const std::size_t needed = ByteCount(isSigned);
    if (needed > out.size())
        throw Error(ErrorCode::OutOfRange, "the value needs " + std::to_string(needed) +
                                               " bytes, more than the " +
                                               std::to_string(out.size()) + " given");
    // The magnitude, least significant byte first, then zeros; its complement below zero.
    std::size_t written = 0;
    if (!big_) {
        for (std::uint64_t m = detail::Magnitude(small_); m != 0; m >>= 8)
            out[written++] = static_cast<std::byte>(m & 0xFF);
    } else {
        mpz_export(out.data(), &written, -1, 1, 0, 0, big_->value.get());
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(written), out.end(), std::byte{0});
    if (negative) Complement(out);
    if (order == ByteOrder::BigEndian) std::reverse(out.begin(), out.end());
}

std::vector<std::byte> Ternary::ToBytes(ByteOrder order, bool isSigned) const {
    std::vector<std::byte> out(ByteCount(isSigned));
    ToBytes(out, order, isSigned);
    return out;
}

}  // namespace v1
}  // namespace morvane

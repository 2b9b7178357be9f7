/*
 * Arithmetic on natural numbers of any size, held as 64-bit limbs with zero as the empty vector.
 * Carries, borrows and partial products pass through 128-bit intermediates, so a limb step loses
 * nothing. BitLength, the ordering and IsZero trust the top limb to be nonzero, so operations that
 * can leave zero limbs on top end with Trim. Quotient builds on the shifts, the ordering and the
 * subtraction.
 */
#include "engine/x87/BigNat.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace morvane::x87::detail {

BigNat::BigNat(std::uint64_t v) {
    // Zero stores no limb, since the defaulted equality compares the vectors and would tell {0}
    // from an empty one.
    if (v != 0) limbs_.push_back(v);
}

BigNat BigNat::FromUInt128(UInt128 v) {
    BigNat n;
    n.limbs_ = {static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v >> 64)};
    n.Trim();
    return n;
}

BigNat BigNat::PowerOfTwo(unsigned exponent) { return BigNat(1) << exponent; }

void BigNat::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

unsigned BigNat::BitLength() const {
    if (limbs_.empty()) return 0;
    // Limbs {0, 1}, which is 2^64, give 128 - 63 = 65.
    return static_cast<unsigned>(limbs_.size() * 64 - std::countl_zero(limbs_.back()));
}

bool BigNat::AnyBitBelow(unsigned index) const {
    // Clamping to the limb count lets an index past the top test the whole number. Index 70 tests
    // all of limb 0, then the low 6 bits of limb 1.
    const std::size_t full = std::min<std::size_t>(index / 64, limbs_.size());
    for (std::size_t i = 0; i < full; ++i)
        if (limbs_[i] != 0) return true;
    if (full < limbs_.size() && index % 64 != 0)
        return (limbs_[full] & ((std::uint64_t{1} << (index % 64)) - 1)) != 0;
    return false;
}

UInt128 BigNat::Bits128(unsigned low) const {
    const BigNat shifted = *this >> low;
    UInt128 v = 0;
    if (shifted.limbs_.size() > 1) v = static_cast<UInt128>(shifted.limbs_[1]) << 64;
    if (!shifted.limbs_.empty()) v |= shifted.limbs_[0];
    return v;
}

BigNat& BigNat::operator<<=(unsigned bits) {
    if (limbs_.empty() || bits == 0) return *this;
    const unsigned whole = bits / 64, part = bits % 64;
    limbs_.insert(limbs_.begin(), whole, 0);
    // A zero part must skip the loop, because shifting a limb by 64 is undefined. No Trim is
    // needed afterwards: the old top bit lands either in the same limb or in the pushed carry.
    if (part != 0) {
        std::uint64_t carry = 0;
        for (std::size_t i = whole; i < limbs_.size(); ++i) {
            const std::uint64_t next = limbs_[i] >> (64 - part);
            limbs_[i] = (limbs_[i] << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    return *this;
}

BigNat& BigNat::operator>>=(unsigned bits) {
    const std::size_t whole = bits / 64;
    const unsigned part = bits % 64;
    if (whole >= limbs_.size()) {
        limbs_.clear();
        return *this;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
    if (part != 0) {
        // Going upwards, limb i + 1 is still unshifted when its low bits are taken.
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (64 - part) : 0;
            limbs_[i] = (limbs_[i] >> part) | high;
        }
    }
    Trim();
    return *this;
}

BigNat& BigNat::operator+=(const BigNat& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const UInt128 sum = static_cast<UInt128>(limbs_[i]) +
                            (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint64_t>(sum);
        carry = static_cast<std::uint64_t>(sum >> 64);
    }
    if (carry != 0) limbs_.push_back(carry);
    return *this;
}

BigNat& BigNat::operator-=(const BigNat& other) {
    assert(*this >= other);
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t subtrahend = i < other.limbs_.size() ? other.limbs_[i] : 0;
        // A negative difference wraps modulo 2^128 and sets the high half: 0 - 1 leaves 2^64 - 1
        // in the limb and borrows 1. The precondition ensures that no borrow is left after the top
        // limb.
        const UInt128 diff = static_cast<UInt128>(limbs_[i]) - subtrahend - borrow;
        limbs_[i] = static_cast<std::uint64_t>(diff);
        borrow = (diff >> 64) != 0 ? 1 : 0;
    }
    Trim();
    return *this;
}

BigNat BigNat::operator*(const BigNat& other) const {
    BigNat product;
    if (limbs_.empty() || other.limbs_.empty()) return product;
    product.limbs_.assign(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // This cannot overflow: (2^64 - 1)^2 + 2(2^64 - 1) is exactly 2^128 - 1.
            const UInt128 t =
                static_cast<UInt128>(limbs_[i]) * other.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        // Earlier rows end one limb lower, so this slot is still zero and assignment suffices.
        product.limbs_[i + other.limbs_.size()] = carry;
    }
    product.Trim();
    return product;
}

BigNat& BigNat::DivideBy(std::uint64_t divisor) {
    assert(divisor != 0);
    UInt128 remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder stays below the divisor, so each partial quotient fits one limb.
        const UInt128 current = (remainder << 64) | limbs_[i];
        limbs_[i] = static_cast<std::uint64_t>(current / divisor);
        remainder = current % divisor;
    }
    Trim();
    return *this;
}

BigNat BigNat::Quotient(const BigNat& dividend, const BigNat& divisor) {
    assert(!divisor.IsZero());
    if (dividend < divisor) return BigNat();
    // Shift-and-subtract: the slow path is rare and short, so plainness wins over speed.
    const unsigned shift = dividend.BitLength() - divisor.BitLength();
    BigNat remainder = dividend;
    BigNat shifted = divisor << shift;
    BigNat quotient;
    quotient.limbs_.assign(shift / 64 + 1, 0);
    for (unsigned bit = shift + 1; bit-- > 0;) {
        if (remainder >= shifted) {
            remainder -= shifted;
            quotient.limbs_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        shifted >>= 1;
    }
    quotient.Trim();
    return quotient;
}

std::strong_ordering operator<=>(const BigNat& a, const BigNat& b) {
    // More limbs means a larger value only because top limbs are nonzero.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
}

}  // namespace morvane::x87::detail

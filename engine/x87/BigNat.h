#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "engine/x87/ExtendedFloatDetail.h"

namespace morvane::x87::detail {

// An unsigned integer of any size, just enough of one for the slow, many-bit evaluation of
// the transcendental operations. Limbs are little-endian; there are no leading zero limbs.
class BigNat {
public:
    BigNat() = default;
    explicit BigNat(std::uint64_t v);
    static BigNat FromUInt128(UInt128 v);
    static BigNat PowerOfTwo(unsigned exponent);

    bool IsZero() const { return limbs_.empty(); }
    // Position of the highest set bit plus one; 0 for zero.
    unsigned BitLength() const;
    // Whether any bit below `index` is set.
    bool AnyBitBelow(unsigned index) const;
    // The 128 bits starting at bit `low` (bits above the number are zero).
    UInt128 Bits128(unsigned low) const;

    BigNat& operator<<=(unsigned bits);
    BigNat& operator>>=(unsigned bits);  // truncating
    BigNat& operator+=(const BigNat& other);
    BigNat& operator-=(const BigNat& other);  // requires *this >= other
    BigNat operator*(const BigNat& other) const;
    // Truncating division by a small divisor.
    BigNat& DivideBy(std::uint64_t divisor);
    // Truncating division; divisor must be nonzero.
    static BigNat Quotient(const BigNat& dividend, const BigNat& divisor);

    friend BigNat operator<<(BigNat a, unsigned bits) { return a <<= bits; }
    friend BigNat operator>>(BigNat a, unsigned bits) { return a >>= bits; }
    friend BigNat operator+(BigNat a, const BigNat& b) { return a += b; }
    friend BigNat operator-(BigNat a, const BigNat& b) { return a -= b; }
    friend std::strong_ordering operator<=>(const BigNat& a, const BigNat& b);
    friend bool operator==(const BigNat& a, const BigNat& b) = default;

private:
    void Trim();
    std::vector<std::uint64_t> limbs_;
};

}  // namespace morvane::x87::detail

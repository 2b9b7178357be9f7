/*
 * Does exact integer arithmetic on values held in one of two forms: a plain 64-bit small_, or a
 * heap-allocated GMP integer behind big_ once 64 bits are too few. The operators try the 64-bit
 * way first and fall back to GMP when an operand is big or the result overflows. GMP results come
 * back through TernaryAccess::From, which applies the size cap and returns to the small form
 * whenever the value fits. Compare, Negate and Hash rely on that: a number has one form, so a
 * non-null big_ means a value outside the 64-bit range.
 */
#include "morvane/ternary.hpp"

#include <cmath>
#include <cstring>

#include "lib/src/Big.h"
#include "lib/src/Digits.h"
#include "lib/src/Mpz.h"
#include "lib/src/Powers.h"

namespace morvane {
inline namespace v1 {

namespace detail {

void ThrowTooLarge() {
    throw Error(ErrorCode::Limit, "the value would be 2^" + std::to_string(kMaxBits) + " or more");
}

// Takes the contents of `value` by swapping rather than copying, so a caller must not read its Mpz
// afterwards. The cap is checked first, before anything is allocated.
Ternary TernaryAccess::From(Mpz& value) {
    CheckBits(BitLength(value.get()));
    Ternary t;
    if (const std::optional<std::int64_t> small = ToInt64(value.get())) {
        t.small_ = *small;
        return t;
    }
    t.big_ = new Ternary::Big;
    t.big_->value.swap(value.get());
    return t;
}

}  // namespace detail

namespace {

using detail::CheckBits;
using detail::Mpz;
using detail::MpzView;
using detail::TernaryAccess;

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// a op b through GMP, where either side is big or a 64-bit result would overflow.
template <class Operation>
Ternary ThroughGmp(const Ternary& a, const Ternary& b, Operation operation) {
    // The operands are viewed and the result is separate, so `a` and `b` may be the same object,
    // or the one the caller is about to assign to.
    const MpzView x(a), y(b);
    Mpz result;
    operation(result.get(), x.get(), y.get());
    return TernaryAccess::From(result);
}

// Refuses, before the work, a result of about `log2` bits that certainly passes the cap.
void CheckEstimate(double log2) {
    // The spare bit absorbs the rounding of a double: a borderline result is still computed, and
    // the exact check in From decides.
    if (log2 > static_cast<double>(kMaxBits) + 1) detail::ThrowTooLarge();
}

[[noreturn]] void ThrowDivisionByZero() {
    throw Error(ErrorCode::DivisionByZero, "division by zero");
}

constexpr double kLog2Of3 = 1.5849625007211562;

}  // namespace

// A deep copy, which the caller owns and gives back through Free.
Ternary::Big* Ternary::Copy(const Big& big) {
    auto* copy = new Big;
    mpz_set(copy->value.get(), big.value.get());
    return copy;
}

void Ternary::Free(Big* big) noexcept { delete big; }

void Ternary::SetUnsigned(std::uint64_t value) {
    Mpz m;
    // Imports one 8-byte word in the machine's own byte order. mpz_set_ui would take an unsigned
    // long, which has only 32 bits on some platforms.
    mpz_import(m.get(), 1, -1, sizeof value, 0, 0, &value);
    *this = TernaryAccess::From(m);
}

int Ternary::Compare(const Ternary& a, const Ternary& b) noexcept {
    // A big value lies beyond every small one, on the side of its sign.
    if (!a.big_)
        return b.big_ ? -mpz_sgn(b.big_->value.get())
                      : (a.small_ > b.small_) - (a.small_ < b.small_);
    // Here `b` is small and `a` big, so the sign of `a` settles the order.
    if (!b.big_) return mpz_sgn(a.big_->value.get());
    // mpz_cmp promises only the sign of its result, so callers must not test for exactly 1 or -1.
    return mpz_cmp(a.big_->value.get(), b.big_->value.get());
}

// A width of 0 asks for no padding. Otherwise zeros of the set go in front: 5 is +--, and at width
// 5 it is 00+--. A width too short for the value throws rather than cutting digits off.
std::string Ternary::Digits(const DigitSet& set, std::size_t width) const {
    detail::CheckSet(set);
    // No value has as many digits as it has bits: a width beyond the cap is padding alone.
    if (width > kMaxBits)
        throw Error(ErrorCode::Limit, "a width of " + std::to_string(width) +
                                          " digits is more than the " + std::to_string(kMaxBits) +
                                          " allowed");
    std::string digits;
    if (!big_) {
        char buffer[detail::kMostSmallDigits];
        char* const end = buffer + sizeof buffer;
        // The digits are written backwards from `end`, and the pointer returned is where the first
        // one stands.
        digits.assign(detail::WriteSmallDigits(end, small_, set), end);
    } else {
        digits = detail::BigDigits(big_->value.get());
        detail::Respell(digits.data(), digits.data() + digits.size(), set);
    }
    if (width == 0) return digits;
    if (digits.size() > width)
        throw Error(ErrorCode::Width, "the value needs " + std::to_string(digits.size()) +
                                          " digits, more than the width of " +
                                          std::to_string(width));
    digits.insert(0, width - digits.size(), set.zero);
    return digits;
}

// A small value goes straight from the stack buffer into `out`, without a temporary string; for a
// big one Digits makes the check of the set.
void Ternary::AppendDigits(std::string& out, const DigitSet& set) const {
    if (big_) {
        out += Digits(set);
        return;
    }
    detail::CheckSet(set);
    char buffer[detail::kMostSmallDigits];
    char* const end = buffer + sizeof buffer;
    out.append(detail::WriteSmallDigits(end, small_, set), end);
}

std::string Ternary::Decimal() const {
    if (big_) return detail::ToString(big_->value.get(), 10);
    return std::to_string(small_);
}

Trit Ternary::TritAt(std::size_t k) const {
    // The digit at place k is the lowest of the value with k digits dropped.
    const Ternary high = *this >> k;
    // The remainder is floored, so it is 0, 1 or 2 for negative values too, and 2 stands for the
    // digit -1. For 5 (+--) at place 1: 5 >> 1 is 2, 2 % 3 is 2, hence Minus.
    const std::int64_t rest = (high % 3).small_;
    return rest == 0 ? Trit::Zero : rest == 1 ? Trit::Plus : Trit::Minus;
}

std::size_t Ternary::TritCount() const {
    // n digits reach (3^n - 1) / 2: n is the number of base-3 digits of 2|v|.
    if (!big_) {
        // In 128 bits neither negating INT64_MIN nor doubling it overflows.
        const Int128 value = small_;
        auto twice = static_cast<UInt128>(value < 0 ? -value : value) * 2;
        std::size_t n = 1;
        // For 5, twice is 10, which goes to 3, 1 and 0: three digits. Zero never enters the loop
        // and counts as one digit.
        for (twice /= 3; twice != 0; twice /= 3) ++n;
        return n;
    }
    Mpz twice;
    mpz_abs(twice.get(), big_->value.get());
    mpz_mul_2exp(twice.get(), twice.get(), 1);
    std::size_t n = mpz_sizeinbase(twice.get(), 3);  // exact or one too many
    Mpz power;
    detail::PowerOfThree(power.get(), n - 1);
    // An n-digit number is at least 3^(n-1); if that power is above `twice`, the size was one too
    // many.
    if (mpz_cmp(power.get(), twice.get()) > 0) --n;
    return n;
}

std::size_t Ternary::BitLength() const noexcept {
    if (big_) return detail::BitLength(big_->value.get());
    // Negating as unsigned is defined for INT64_MIN too and gives its magnitude, 2^63. Zero has a
    // bit length of 0.
    const std::uint64_t m =
        small_ < 0 ? 0 - static_cast<std::uint64_t>(small_) : static_cast<std::uint64_t>(small_);
    std::size_t bits = 0;
    for (std::uint64_t rest = m; rest != 0; rest >>= 1) ++bits;
    return bits;
}

int Ternary::Sign() const noexcept {
    if (big_) return mpz_sgn(big_->value.get());
    return (small_ > 0) - (small_ < 0);
}

Ternary Ternary::Abs() const { return Sign() < 0 ? -*this : *this; }

Ternary Ternary::Pow(std::uint64_t exponent) const {
    if (!big_ && small_ >= -1 && small_ <= 1) {  // 0, 1 or -1, whatever the exponent
        // 0^0 is 1.
        if (small_ == 0) return exponent == 0 ? 1 : 0;
        return small_ < 0 && exponent % 2 == 1 ? -1 : 1;
    }
    const MpzView base(*this);
    // The base is at least 2 in magnitude here, so passing the estimate also bounds the exponent
    // by about kMaxBits before it is narrowed to unsigned long.
    CheckEstimate(detail::Log2Magnitude(base.get()) * static_cast<double>(exponent));
    Mpz result;
    mpz_pow_ui(result.get(), base.get(), static_cast<unsigned long>(exponent));
    return TernaryAccess::From(result);
}

Ternary& Ternary::operator+=(const Ternary& other) {
    std::int64_t sum = 0;
    // The builtin stores a wrapped sum even when it reports overflow, so the sum goes to a local:
    // the GMP path still needs the old small_. Subtraction and multiplication do the same.
    if (!big_ && !other.big_ && !__builtin_add_overflow(small_, other.small_, &sum)) {
        small_ = sum;
        return *this;
    }
    return *this = ThroughGmp(*this, other, mpz_add);
}

Ternary& Ternary::operator-=(const Ternary& other) {
    std::int64_t difference = 0;
    if (!big_ && !other.big_ && !__builtin_sub_overflow(small_, other.small_, &difference)) {
        small_ = difference;
        return *this;
    }
    return *this = ThroughGmp(*this, other, mpz_sub);
}

Ternary& Ternary::operator*=(const Ternary& other) {
    std::int64_t product = 0;
    if (!big_ && !other.big_ && !__builtin_mul_overflow(small_, other.small_, &product)) {
        small_ = product;
        return *this;
    }
    // A product of nonzero factors of m and n bits has at least m + n - 1 bits (4 * 2 = 8: 3 + 2 -
    // 1 = 4), so one that must pass the cap is refused before it is multiplied out.
    CheckBits(BitLength() + other.BitLength() - 1);
    return *this = ThroughGmp(*this, other, mpz_mul);
}

Ternary& Ternary::operator/=(const Ternary& other) {
    if (other.Sign() == 0) ThrowDivisionByZero();
    // INT64_MIN / -1 is 2^63, one past the 64-bit range, so it takes the GMP path.
    if (!big_ && !other.big_ && !(small_ == INT64_MIN && other.small_ == -1)) {
        std::int64_t q = small_ / other.small_;
        // C++ division truncates towards zero; this makes it a floor. -7 / 2 gives -3 with a
        // remainder, the signs differ, and q becomes -4.
        if (small_ % other.small_ != 0 && (small_ < 0) != (other.small_ < 0)) --q;
        small_ = q;
        return *this;
    }
    return *this = ThroughGmp(*this, other, mpz_fdiv_q);
}

Ternary& Ternary::operator%=(const Ternary& other) {
    if (other.Sign() == 0) ThrowDivisionByZero();
    if (!big_ && !other.big_) {
        if (other.small_ == -1) return *this = 0;  // INT64_MIN % -1 is not for the hardware
        std::int64_t r = small_ % other.small_;
        // Gives the remainder the divisor's sign, to match the floor in operator/=: -7 % 3 starts
        // as -1 and becomes 2. TritAt and WordFit depend on this.
        if (r != 0 && (r < 0) != (other.small_ < 0)) r += other.small_;
        small_ = r;
        return *this;
    }
    return *this = ThroughGmp(*this, other, mpz_fdiv_r);
}

Ternary& Ternary::operator<<=(std::size_t trits) {
    // Zero has to leave here: its bit length is 0, and the unsigned BitLength() - 1 below would
    // wrap to a huge number.
    if (trits == 0 || Sign() == 0) return *this;
    // A value of n bits is at least 2^(n-1), so this estimates from below, before a huge power of
    // three is built.
    CheckEstimate(static_cast<double>(BitLength() - 1) + kLog2Of3 * static_cast<double>(trits));
    const MpzView value(*this);
    Mpz result;
    detail::PowerOfThree(result.get(), trits);
    mpz_mul(result.get(), result.get(), value.get());
    return *this = TernaryAccess::From(result);
}

Ternary& Ternary::operator>>=(std::size_t trits) {
    if (trits == 0) return *this;
    // Dropping k digits leaves q with v = q 3^k + r, |r| <= (3^k - 1) / 2: q is the floor of
    // (v + (3^k - 1) / 2) / 3^k. A magnitude well below 3^k / 2 leaves nothing.
    if (static_cast<double>(trits) * kLog2Of3 > static_cast<double>(BitLength()) + 2)
        return *this = 0;
    if (!big_ && trits < 40) {
        const Int128 power = detail::SmallPower(trits);
        // Adding half the power turns the floor into rounding to the nearest: 5 >> 1 is (5 + 1) /
        // 3 = 2, that is +-- without its last digit. The sum may pass 64 bits, hence Int128.
        const Int128 shifted = static_cast<Int128>(small_) + (power - 1) / 2;
        Int128 q = shifted / power;
        if (shifted % power != 0 && shifted < 0) --q;
        small_ = static_cast<std::int64_t>(q);
        return *this;
    }
    const MpzView value(*this);
    Mpz power, result;
    detail::PowerOfThree(power.get(), trits);
    mpz_sub_ui(result.get(), power.get(), 1);
    // A power of three is odd, so 3^k - 1 is even and halving it by a shift is exact.
    mpz_tdiv_q_2exp(result.get(), result.get(), 1);
    mpz_add(result.get(), result.get(), value.get());
    mpz_fdiv_q(result.get(), result.get(), power.get());
    return *this = TernaryAccess::From(result);
}

void Ternary::Negate() {
    if (big_) {
        mpz_neg(big_->value.get(), big_->value.get());
        // -(2^63) is the one big value whose negation is small.
        if (const std::optional<std::int64_t> small = detail::ToInt64(big_->value.get())) {
            // big_ must be null before small_ counts, since the other methods look at big_ first.
            Free(std::exchange(big_, nullptr));
            small_ = *small;
        }
        return;
    }
    // -INT64_MIN does not fit in 64 bits, so the value turns big.
    if (small_ == INT64_MIN) {
        SetUnsigned(std::uint64_t{1} << 63);
        return;
    }
    small_ = -small_;
}

std::size_t Ternary::Hash() const noexcept {
    if (!big_) return std::hash<std::int64_t>{}(small_);
    mpz_srcptr v = big_->value.get();
    // The limbs hold the magnitude alone, so the sign is the seed that tells v from -v. Equal
    // values share one form and therefore one hash.
    auto hash = static_cast<std::size_t>(mpz_sgn(v));
    for (std::size_t i = 0, n = mpz_size(v); i < n; ++i)
        hash ^=
            static_cast<std::size_t>(mpz_getlimbn(v, i)) + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    return hash;
}

}  // namespace v1
}  // namespace morvane

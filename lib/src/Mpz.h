#pragma once

// GMP's integers for the library's own use: an owner of an mpz_t, and the conversions to and
// from 64-bit integers that hold wherever `long` is narrower (WebAssembly).

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace morvane {
inline namespace v1 {
namespace detail {

// |value|, which for the least 64-bit value only an unsigned integer holds.
inline std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Sets `out` to `value`.
void SetInt64(mpz_ptr out, std::int64_t value);

class Mpz {
public:
    Mpz() { mpz_init(value_); }
    explicit Mpz(std::int64_t value) : Mpz() { SetInt64(value_, value); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(value_); }

    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }
    void Set(std::int64_t value) { SetInt64(value_, value); }
    void swap(mpz_ptr other) { mpz_swap(value_, other); }

private:
    mpz_t value_;
};

// The value, when it fits 64 bits.
std::optional<std::int64_t> ToInt64(mpz_srcptr value);

// The magnitude's bits, 0 for zero.
inline std::size_t BitLength(mpz_srcptr value) {
    return mpz_sgn(value) == 0 ? 0 : mpz_sizeinbase(value, 2);
}

// log2 |value|, or 0 for 0.
double Log2Magnitude(mpz_srcptr value);

// The digits in `base` (2 to 36), with a '-' for a negative value.
std::string ToString(mpz_srcptr value, int base);

// 3^k.
void PowerOfThree(mpz_ptr out, std::size_t k);

}  // namespace detail
}  // namespace v1
}  // namespace morvane

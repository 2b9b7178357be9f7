#pragma once

// Inside a Ternary: a value beyond 64 bits is a GMP integer, and every Ternary is kept in its
// one form (small wherever the value fits), so that equal values compare and hash alike.

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/src/Mpz.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

struct Ternary::Big {
    detail::Mpz value;
};

}  // namespace v1
}  // namespace morvane

namespace morvane {
inline namespace v1 {
namespace detail {

struct TernaryAccess {
    static bool IsBig(const Ternary& t) { return t.big_ != nullptr; }
    static std::int64_t Small(const Ternary& t) { return t.small_; }
    static mpz_srcptr BigValue(const Ternary& t) { return t.big_->value.get(); }

    // `value`, taken over. ErrorCode::Limit for a value of 2^kMaxBits or more.
    static Ternary From(Mpz& value);
};

// The value as a GMP integer, borrowed from a big value or made for a small one.
class MpzView {
public:
    explicit MpzView(const Ternary& t) {
        if (TernaryAccess::IsBig(t)) {
            view_ = TernaryAccess::BigValue(t);
        } else {
            own_.Set(TernaryAccess::Small(t));
            view_ = own_.get();
        }
    }
    mpz_srcptr get() const { return view_; }

private:
    Mpz own_;
    mpz_srcptr view_;
};

// The Limit error of a value that would be 2^kMaxBits or more.
[[noreturn]] void ThrowTooLarge();

// Throws ThrowTooLarge's error when a result of `bits` bits would pass the cap.
inline void CheckBits(std::size_t bits) {
    if (bits > kMaxBits) ThrowTooLarge();
}

}  // namespace detail
}  // namespace v1
}  // namespace morvane

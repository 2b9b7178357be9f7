#pragma once

#include <bit>
#include <type_traits>

namespace morvane::x87 {

// std::bit_cast where the standard library has it; some (emscripten's libc++) do not, and the
// compiler's builtin does the same.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace morvane::x87

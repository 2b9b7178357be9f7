#pragma once

// The plain integer floor of balanced-ternary digits: one division by three a digit, the
// digits and a newline appended. morvane-solve --digits and the library are held to it.

#include <cstdint>
#include <string>

namespace morvane::bench {

inline void AppendDigitsFloor(std::int64_t value, std::string& out) {
    constexpr int kDigits = 41;  // of 2^63
    const bool negative = value < 0;
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(value) : value;
    char digits[kDigits];
    char* first = digits + kDigits;
    if (m == 0) *--first = '0';
    while (m != 0) {
        const auto rest = static_cast<int>(m % 3);
        m /= 3;
        if (rest == 2) ++m;
        *--first = rest == 0 ? '0' : (rest == 1) != negative ? '+' : '-';
    }
    out.append(first, digits + kDigits);
    out += '\n';
}

}  // namespace morvane::bench

#pragma once

// The powers of three that fit 64 bits, 3^0 to 3^40, as numbers and as decimal text: one
// table for everything that writes or divides by them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {
inline namespace v1 {
namespace detail {

inline constexpr auto kSmallPowers = [] {
    std::array<std::uint64_t, 41> p{1};
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 3;
    return p;
}();

constexpr std::uint64_t SmallPower(std::size_t k) { return kSmallPowers[k]; }

struct PowerText {
    std::array<char, 20> digits{};
    std::size_t size = 0;
};

inline constexpr auto kSmallPowerTexts = [] {
    std::array<PowerText, kSmallPowers.size()> texts{};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::array<char, 20> reversed{};
        std::size_t n = 0;
        for (std::uint64_t v = kSmallPowers[k]; v != 0; v /= 10)
            reversed[n++] = static_cast<char>('0' + v % 10);
        for (std::size_t i = 0; i < n; ++i) texts[k].digits[i] = reversed[n - 1 - i];
        texts[k].size = n;
    }
    return texts;
}();

// 3^k in decimal, for k up to 40.
constexpr std::string_view SmallPowerText(std::size_t k) {
    return {kSmallPowerTexts[k].digits.data(), kSmallPowerTexts[k].size};
}

}  // namespace detail
}  // namespace v1
}  // namespace morvane

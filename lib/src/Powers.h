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

// The term lines of those powers in both columns, " + 81" and " + 3^4", for each sign: the
// rows of a value within 64 bits are read from here as they stand.
struct TermLine {
    std::array<char, 24> text{};
    std::size_t size = 0;
    constexpr std::string_view View() const { return {text.data(), size}; }
};

struct TermLines {
    std::array<TermLine, kSmallPowers.size()> working[2];  // [0] for +, [1] for -
    std::array<TermLine, kSmallPowers.size()> powers[2];
};

inline constexpr TermLines kTermLines = [] {
    TermLines lines{};
    for (std::size_t minus = 0; minus < 2; ++minus) {
        for (std::size_t k = 0; k < kSmallPowers.size(); ++k) {
            const auto fill = [&](TermLine& line, std::string_view prefix, std::uint64_t n) {
                for (const char c : prefix) line.text[line.size++] = c;
                std::array<char, 20> reversed{};
                std::size_t digits = 0;
                do {
                    reversed[digits++] = static_cast<char>('0' + n % 10);
                    n /= 10;
                } while (n != 0);
                while (digits > 0) line.text[line.size++] = reversed[--digits];
            };
            fill(lines.working[minus][k], minus ? " - " : " + ", kSmallPowers[k]);
            fill(lines.powers[minus][k], minus ? " - 3^" : " + 3^", k);
        }
    }
    return lines;
}();

// 3^k in decimal, for k up to 40.
constexpr std::string_view SmallPowerText(std::size_t k) {
    return {kSmallPowerTexts[k].digits.data(), kSmallPowerTexts[k].size};
}

}  // namespace detail
}  // namespace v1
}  // namespace morvane

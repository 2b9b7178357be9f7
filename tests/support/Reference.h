#pragma once

// Independent models of what a conversion must produce, for the property tests and the fuzzer:
// the reading rule restated on exact values, and balanced ternary by plain integer division.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/morvaneunit.h"

namespace morvane::reference {

__extension__ using Int128 = __int128;

// The reading rule in exact arithmetic: decimal numbers must lie in the 64-bit range; a
// hexadecimal one may have at most 16 significant digits and is read as a bit pattern.
inline std::optional<std::int64_t> ParseEntry(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    bool hex = false;
    if (text.substr(i, 1) == "$") {
        hex = true;
        i += 1;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        hex = true;
        i += 2;
    }
    const std::string_view digits = text.substr(i);
    if (digits.empty()) return std::nullopt;
    const std::string_view allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.find_first_not_of(allowed) != std::string_view::npos) return std::nullopt;
    const std::string_view significant =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (significant.size() > (hex ? 16u : 19u)) return std::nullopt;
    Int128 value = 0;
    for (const char c : significant) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
    }
    if (hex) {
        std::uint64_t bits = static_cast<std::uint64_t>(value);
        if (negative) bits = 0 - bits;
        return static_cast<std::int64_t>(bits);
    }
    if (negative) value = -value;
    if (value < INT64_MIN || value > INT64_MAX) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// The largest magnitude the tool converts (the engine tests hold it to the threshold).
inline constexpr auto kLargestConverted = static_cast<std::uint64_t>(kLargestMagnitude);

inline constexpr std::int64_t ExactPower(int k) {
    std::int64_t p = 1;
    while (k-- > 0) p *= 3;
    return p;
}

// Digits of 3^0 first, each -1, 0 or +1.
inline std::vector<int> BalancedTernary(std::int64_t value) {
    std::vector<int> trits;
    Int128 v = value;
    while (v != 0) {
        int r = static_cast<int>(v % 3);
        if (r < 0) r += 3;
        v = (v - r) / 3;
        if (r == 2) {
            r = -1;
            v += 1;
        }
        trits.push_back(r);
    }
    return trits;
}

// What the two lists and the result field must hold after converting `entry` (whose value
// is `value`, within the converted range).
struct Expected {
    std::vector<std::string> working;
    std::vector<std::string> powers;
    std::string result;
};

inline Expected ExpectedConversion(const std::string& entry, std::int64_t value) {
    Expected e{{entry + " ="}, {entry + " ="}, std::string(40, '0')};
    if (value == 0) {
        e.working.push_back("0");
        e.powers.push_back("???");
        e.result = "???";
        return e;
    }
    const std::vector<int> trits = BalancedTernary(value);
    for (int k = static_cast<int>(trits.size()) - 1; k >= 0; --k) {
        const int t = trits[static_cast<std::size_t>(k)];
        if (t == 0) continue;
        const char* sign = t > 0 ? " + " : " - ";
        e.working.push_back(sign + std::to_string(ExactPower(k)));
        e.powers.push_back(sign + std::string("3^") + std::to_string(k));
        e.result[static_cast<std::size_t>(39 - k)] = t > 0 ? '+' : '-';
    }
    return e;
}

inline std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace morvane::reference

#pragma once

// Bytes as hexadecimal text and back, two digits a byte, as Python's bytes.hex() writes them.

#include <cstddef>
#include <string>
#include <vector>

namespace morvane::test {

inline std::string Hex(const std::vector<std::byte>& bytes) {
    std::string out;
    for (const std::byte b : bytes) {
        const auto v = std::to_integer<unsigned>(b);
        out += "0123456789abcdef"[v >> 4];
        out += "0123456789abcdef"[v & 15];
    }
    return out;
}

inline std::vector<std::byte> Bytes(const std::string& hex) {
    std::vector<std::byte> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace morvane::test

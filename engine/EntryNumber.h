#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// What comes before an entry's digits: leading spaces, a sign, and "$" or "0x" for hexadecimal.
struct EntryPrefix {
    std::size_t digits = 0;  // where the digits start
    bool negative = false;
    bool hex = false;
};
inline EntryPrefix ReadEntryPrefix(std::string_view text) {
    EntryPrefix p;
    std::size_t& i = p.digits;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) p.negative = text[i++] == '-';
    if (i < n && text[i] == '$') {
        p.hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        p.hex = true;
        i += 2;
    }
    return p;
}

// The entry text as a signed 64-bit number, decimal or hexadecimal ("$1F", "0x1F"), or
// EConvertError. Only leading spaces are allowed; nothing may follow the digits.
std::int64_t ParseEntryNumber(std::string_view text);

}  // namespace morvane

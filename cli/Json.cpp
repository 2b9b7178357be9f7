/*
 * Walks the bytes from the front one UTF-8 sequence at a time, copying, escaping or replacing each
 * before dropping exactly the bytes dealt with, and leaves it to the loop's non-empty check to
 * guard the length helper, which reads its first byte unchecked.
 */
#include "Json.h"

#include <cstdint>

namespace morvane::cli {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if there is none.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(i)) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The least value for each length rejects overlong forms: C0 AF decodes to 0x2F, under 0x80.
    // ED A0 80 decodes to 0xD800, a surrogate, and is rejected too.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // Only one byte goes, so the next is tried as a fresh start: E2 82 41 gives two U+FFFD
            // and then A.
            bytes.remove_prefix(1);
            continue;
        }
        const auto c = static_cast<unsigned char>(bytes[0]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    out += '"';
    return out;
}

}  // namespace morvane::cli

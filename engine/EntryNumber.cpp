/*
 * Turns entry text into a signed 64-bit number by accumulating digits after the prefix in unsigned
 * arithmetic; a digit loop that stops early surfaces as unread text and throws.
 */
#include "engine/EntryNumber.h"

#include <string>

#include "engine/Errors.h"

namespace morvane {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsNegative(std::uint64_t bits) { return (bits >> 63) != 0; }

}  // namespace

std::int64_t ParseEntryNumber(std::string_view text) {
    // Unsigned arithmetic throughout: the reading wraps modulo 2^64 by design.
    const auto [firstDigit, negative, hex] = ReadEntryPrefix(text);
    std::size_t i = firstDigit;
    const std::size_t n = text.size();

    std::uint64_t value = 0;
    bool valid = false;
    if (hex) {
        for (int digit; i < n && (digit = HexDigit(text[i])) >= 0; ++i) {
            // Sixteen significant digits fit; a seventeenth stays unread, so the final check
            // rejects it.
            if (value > 0x0FFFFFFFFFFFFFFFull) break;  // also stops on a negative value
            value = value * 16 + static_cast<std::uint64_t>(digit);
        }
        if (negative) value = 0 - value;
        valid = true;  // a hexadecimal pattern is read as it stands, sign bit included
    } else {
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            // At this limit a last digit of 9 gives 9223372036854775809, still short of wrapping,
            // so the sign test below can judge it.
            if (IsNegative(value) || value > 922337203685477580ull) break;
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        if (negative) value = 0 - value;
        // Negating 9223372036854775808 leaves the top bit set, so it passes only with a minus;
        // zero passes with either sign.
        valid = value == 0 || IsNegative(value) == negative;
    }
    // An unmoved index means no digits, as in "" or "$".
    if (!valid || i == firstDigit || i != n)
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<std::int64_t>(value);
}

}  // namespace morvane

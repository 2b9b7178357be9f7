#include "cli/Text.h"

#include <array>

namespace morvane::cli {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, const char* prefix, std::uint32_t value, int digits) {
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Printable ASCII that needs no escape in either form; a table, since every byte of the
// output passes through here.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// The length of the run at the start of `s` of plain bytes: most text is nothing else, and is
// copied in one go.
std::size_t PlainRun(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && kPlain[static_cast<unsigned char>(s[n])]) ++n;
    return n;
}

bool IsControl(std::uint32_t code) {
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

// The marks, embeddings, overrides and isolates that reorder the text around them: shown raw,
// they can make a line read differently from what it holds.
bool IsBidiControl(std::uint32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view s, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    code = lead;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t min = 0;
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
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsPlainText(std::string_view text) { return PlainRun(text) == text.size(); }

namespace {

// The escapes both forms share; false for any other code point.
bool AppendShortEscape(std::string& out, std::uint32_t code) {
    switch (code) {
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        default:
            return false;
    }
}

// Appends `text`: plain runs whole, each byte that is not part of a UTF-8 sequence through
// `invalid`, and every other code point through `escape`, which appends it escaped and says
// so, or returns false to have its sequence copied as it stands.
template <class Invalid, class Escape>
void AppendEscaped(std::string& out, std::string_view text, Invalid invalid, Escape escape) {
    while (!text.empty()) {
        if (const std::size_t run = PlainRun(text); run != 0) {
            out.append(text.substr(0, run));
            text.remove_prefix(run);
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t length = Utf8SequenceLength(text, code);
        if (length == 0) {
            invalid(static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        if (!escape(code)) out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
}

}  // namespace

std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 64;
    if (text.size() <= kShown) return std::string(text);
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

void AppendPrintable(std::string& out, std::string_view text) {
    AppendEscaped(
        out, text, [&](unsigned char byte) { AppendHex(out, "\\x", byte, 2); },
        [&](std::uint32_t code) {
            if (AppendShortEscape(out, code)) return true;
            if (!IsControl(code) && !IsBidiControl(code)) return false;
            if (code < 0x80)
                AppendHex(out, "\\x", code, 2);
            else
                AppendHex(out, "\\u", code, 4);
            return true;
        });
}

void AppendJsonString(std::string& out, std::string_view bytes) {
    out += '"';
    AppendEscaped(
        out, bytes, [&](unsigned char) { out += "\xEF\xBF\xBD"; },  // U+FFFD
        [&](std::uint32_t code) {
            if (code == '"' || code == '\\') {
                out += '\\';
                out += static_cast<char>(code);
                return true;
            }
            if (AppendShortEscape(out, code)) return true;
            if (code < 0x20 || code == 0x7F || code == 0x85 || code == 0x2028 || code == 0x2029) {
                AppendHex(out, "\\u", code, 4);
                return true;
            }
            return false;
        });
    out += '"';
}

}  // namespace morvane::cli

// Any bytes as morvane-solve's standard input: the line reader splits them as the rule says,
// in reads of any size, and every JSON record is one line of valid JSON that parses back to
// the conversion's own texts.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Conversion.h"
#include "cli/LineReader.h"
#include "cli/Output.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Well-formed UTF-8 by the table of byte ranges, each ill-formed byte replaced by U+FFFD.
std::string Sanitized(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto in = [&](std::size_t k, int lo, int hi) {
        return k < s.size() && at(k) >= lo && at(k) <= hi;
    };
    while (i < s.size()) {
        const unsigned char b = at(i);
        std::size_t n = 0;
        if (b <= 0x7F)
            n = 1;
        else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF))
            n = 2;
        else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF))
            n = 3;
        else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                 in(i + 2, 0x80, 0xBF))
            n = 3;
        else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF))
            n = 3;
        else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                 in(i + 3, 0x80, 0xBF))
            n = 4;
        else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                 in(i + 3, 0x80, 0xBF))
            n = 4;
        else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) &&
                 in(i + 3, 0x80, 0xBF))
            n = 4;
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A strict reader of the one record shape the tool writes; any deviation aborts.
class Record {
public:
    explicit Record(std::string_view text) : s_(text) {}

    void Expect(std::string_view token) {
        Check(s_.substr(0, token.size()) == token);
        s_.remove_prefix(token.size());
    }
    bool Null() {
        if (s_.substr(0, 4) != "null") return false;
        s_.remove_prefix(4);
        return true;
    }
    std::optional<std::string> StringOrNull() {
        if (Null()) return std::nullopt;
        return String();
    }
    std::vector<std::string> List() {
        std::vector<std::string> items;
        Expect("[");
        while (!s_.empty() && s_[0] != ']') {
            if (!items.empty()) Expect(", ");
            items.push_back(String());
        }
        Expect("]");
        return items;
    }
    bool AtEnd() const { return s_.empty(); }

private:
    unsigned Hex4() {
        Check(s_.size() >= 4);
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[static_cast<std::size_t>(i)];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                Check(false);
        }
        s_.remove_prefix(4);
        return v;
    }
    std::string String() {
        Expect("\"");
        std::string out;
        for (;;) {
            Check(!s_.empty());
            const auto c = static_cast<unsigned char>(s_[0]);
            s_.remove_prefix(1);
            if (c == '"') return out;
            Check(c >= 0x20 && c != 0x7F);  // raw control characters are not allowed
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            Check(!s_.empty());
            const char e = s_[0];
            s_.remove_prefix(1);
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = Hex4();
                    Check(code < 0xD800 || code > 0xDFFF);  // the tool never splits a pair
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    Check(false);
            }
        }
    }

    std::string_view s_;
};

std::vector<std::string> SanitizedAll(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) out.push_back(Sanitized(l));
    return out;
}

void CheckRecord(const std::string& json, const morvane::cli::Conversion& c) {
    Check(!json.empty() && json.back() == '\n');
    const std::string_view body(json.data(), json.size() - 1);
    Check(body.find('\n') == std::string_view::npos);
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85"})
        Check(body.find(separator) == std::string_view::npos);
    Check(Sanitized(body) == body);  // the whole record is valid UTF-8

    Record r(body);
    r.Expect("{\"entry\": ");
    const std::optional<std::string> entry = r.StringOrNull();
    Check(c.entryWithheld ? !entry : entry == Sanitized(c.entry));
    r.Expect(", \"working\": ");
    Check(r.List() == SanitizedAll(c.working));
    r.Expect(", \"powers\": ");
    Check(r.List() == SanitizedAll(c.powers));
    r.Expect(", \"result\": ");
    Check(r.StringOrNull() == c.result);
    r.Expect(", \"digits\": ");
    Check(r.StringOrNull() == c.digits);
    r.Expect(", \"error\": ");
    const std::optional<std::string> error = r.StringOrNull();
    Check(error.has_value() == c.error.has_value());
    if (error) Check(*error == Sanitized(*c.error));
    r.Expect("}");
    Check(r.AtEnd());
}

// The reading rule restated: lines end at '\n', a '\r' just before it goes with it.
struct ExpectedLine {
    std::string text;
    bool tooLong;
};

std::vector<ExpectedLine> SplitLines(std::string_view input) {
    std::vector<ExpectedLine> lines;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const bool tooLong = line.size() > morvane::cli::kMaxEntryLength;
        lines.push_back({tooLong ? std::string() : std::string(line), tooLong});
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane::cli;
    if (size < 1) return 0;
    // The first byte picks the direction and the size of each read.
    const bool fromTernary = data[0] & 1;
    const std::size_t chunk = 1 + (data[0] >> 1);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    std::size_t offset = 0;
    LineReader reader([&](char* buffer, std::size_t room) -> ssize_t {
        const std::size_t n = std::min({room, chunk, input.size() - offset});
        std::memcpy(buffer, input.data() + offset, n);
        offset += n;
        return static_cast<ssize_t>(n);
    });

    const std::vector<ExpectedLine> expected = SplitLines(input);
    std::size_t index = 0;
    std::string line;
    for (;;) {
        const LineReader::Status status = reader.Next(line);
        if (status == LineReader::Status::End) break;
        Check(status != LineReader::Status::Error);
        Check(index < expected.size());
        Check(reader.LineNumber() == index + 1);
        Check((status == LineReader::Status::TooLong) == expected[index].tooLong);
        Conversion c;
        if (status == LineReader::Status::TooLong) {
            c = TooLong(reader.LineNumber());
        } else {
            Check(line == expected[index].text);
            // The engine is the other target's business: one of its conversions per input
            // keep this one fast.
            c = fromTernary || index >= 1 ? ConvertFromTernary(line) : Convert(line);
            if (!fromTernary && index == 0) {
                // --digits takes a shorter way, which must end in the same digits or error.
                const Conversion digitsOnly = ConvertDigitsOnly(line);
                Check(digitsOnly.digits == c.digits && digitsOnly.error == c.error);
            }
        }
        std::string json;
        AppendJson(json, c);
        CheckRecord(json, c);
        ++index;
    }
    Check(index == expected.size());
    return 0;
}

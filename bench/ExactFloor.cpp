// The floor for morvane-solve's batch work: balanced ternary by plain 64-bit integer division,
// printing the same bytes as morvane-solve (its human format, JSON Lines with --json, or the
// digits alone with --digits) for decimal entries of the exact range, one a line on standard
// input. No checks beyond that.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/DigitsFloor.h"

namespace {

// Forty balanced digits reach a magnitude of (3^40 - 1) / 2 = 6078832729528464400. Convert indexes
// its digit array without a check, so entries must stay within that.
constexpr int kDigits = 40;

struct Term {
    bool plus;
    int k;
};

// A 64-bit value has at most 20 decimal digits, so the buffer always suffices and the error code
// can be ignored. to_chars writes no terminating null, hence the append up to `end`.
void AppendNumber(std::string& out, std::uint64_t v) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)error;
    out.append(buffer, end);
}

enum class Format { Human, Json, Digits };

// Works on the magnitude, lowest digit first, then builds both columns from the nonzero digits,
// highest power first. Output is appended to `out`, which the caller empties.
void Convert(std::string_view entry, Format format, bool& first, std::string& out) {
    std::int64_t value = 0;
    std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (format == Format::Digits) return morvane::bench::AppendDigitsFloor(value, out);
    const bool negative = value < 0;
    // Negating as unsigned avoids signed overflow for the lowest int64. The sign comes back when
    // the terms are built.
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(value) : value;
    std::array<int, kDigits> trits{};
    for (int k = 0; m != 0; ++k) {
        const int rest = static_cast<int>(m % 3);
        m /= 3;
        trits[static_cast<std::size_t>(k)] = rest == 2 ? -1 : rest;
        // A remainder of 2 becomes -1 with a carry into the quotient: 5 gives -1, -1, +1 from the
        // lowest digit, that is 9 - 3 - 1.
        if (rest == 2) ++m;
    }
    // Worked out on the first call that gets here and reused after; the largest, 3^39, fits in 64
    // bits.
    static std::array<std::uint64_t, kDigits> powers = [] {
        std::array<std::uint64_t, kDigits> p{};
        p[0] = 1;
        for (int k = 1; k < kDigits; ++k) p[static_cast<std::size_t>(k)] = p[k - 1] * 3;
        return p;
    }();
    std::vector<Term> terms;
    std::string digits(kDigits, '0');
    for (int k = kDigits - 1; k >= 0; --k) {
        const int t = trits[static_cast<std::size_t>(k)];
        if (t == 0) continue;
        // A negative entry flips each digit's sign, as the digits are those of the magnitude.
        const bool plus = (t > 0) != negative;
        terms.push_back({plus, k});
        digits[static_cast<std::size_t>(kDigits - 1 - k)] = plus ? '+' : '-';
    }
    const bool zero = terms.empty();
    if (zero) digits = "???";
    const std::string left0 = std::string(entry) + " =";
    std::vector<std::string> working{left0}, powerLines{left0};
    for (const Term& t : terms) {
        std::string w = t.plus ? " + " : " - ";
        AppendNumber(w, powers[static_cast<std::size_t>(t.k)]);
        working.push_back(std::move(w));
        std::string p = t.plus ? " + 3^" : " - 3^";
        AppendNumber(p, static_cast<std::uint64_t>(t.k));
        powerLines.push_back(std::move(p));
    }
    // Zero has no terms, so each column gets one line here; the columns must stay equally long,
    // since the human format walks them by one index.
    if (zero) {
        working.emplace_back("0");
        powerLines.emplace_back("???");
    }
    if (format == Format::Json) {
        const auto list = [&](const std::vector<std::string>& lines) {
            out += '[';
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i) out += ", ";
                out += '"';
                out += lines[i];
                out += '"';
            }
            out += ']';
        };
        out += "{\"entry\": \"";
        out += entry;
        out += "\", \"working\": ";
        list(working);
        out += ", \"powers\": ";
        list(powerLines);
        out += ", \"result\": \"";
        out += digits;
        out += "\", \"digits\": \"";
        const std::size_t firstDigit = digits.find_first_not_of('0');
        out += zero ? "0" : digits.substr(firstDigit);
        out += "\", \"error\": null}\n";
        return;
    }
    if (!first) out += '\n';
    first = false;
    std::size_t width = 0;
    for (const std::string& w : working) width = std::max(width, w.size());
    for (std::size_t i = 0; i < working.size(); ++i) {
        out += working[i];
        // Pads to the widest left line plus four: for 100 the width is 5, so " - 9" is followed by
        // five spaces.
        out.append(width - working[i].size() + 4, ' ');
        out += powerLines[i];
        out += '\n';
    }
    out += "Result: ";
    out += digits;
    out += '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
    Format format = Format::Human;
    if (argc > 1 && std::strcmp(argv[1], "--json") == 0) format = Format::Json;
    if (argc > 1 && std::strcmp(argv[1], "--digits") == 0) format = Format::Digits;
    std::string out;
    bool first = true;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string_view entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
            entry.remove_suffix(1);
        Convert(entry, format, first, out);
        // Output is gathered and written once it passes 65536 bytes; the write after the loop
        // sends the rest.
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The floor for morvane-solve --from-ternary: balanced-ternary digits in the window's set, one
// entry a line on standard input, read by plain integer arithmetic. With --digits it prints
// the decimal value alone; otherwise the same bytes as morvane-solve's human format. No checks
// beyond that.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void AppendNumber(std::string& out, std::int64_t v) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)error;
    out.append(buffer, end);
}

// Works from the highest digit down, tripling the value so far and adding the next digit: "+-0"
// gives 1, then 2, then 6. A character other than plus or minus counts as zero.
std::int64_t Value(std::string_view digits) {
    std::int64_t value = 0;
    for (const char d : digits) value = value * 3 + (d == '+') - (d == '-');
    return value;
}

void Working(std::string_view digits, bool& first, std::string& out) {
    std::array<std::int64_t, 40> powers{};
    std::int64_t power = 1;
    // Filled from the last digit back, so that powers[i] is the worth of the digit at i: 9, 3 and
    // 1 for "+-0".
    for (std::size_t i = digits.size(); i-- > 0; power *= 3) powers[i] = power;
    std::size_t width = digits.size() + 2;
    char number[24];
    const std::size_t highest = digits.find_first_not_of('0');
    // The highest power used has the longest number, so it alone can outgrow the header. For "+"
    // the header is 3 wide but " + 1" is 4.
    if (highest != std::string_view::npos)
        width = std::max(width,
                         3 + static_cast<std::size_t>(
                                 std::to_chars(number, number + 24, powers[highest]).ptr - number));
    if (!first) out += '\n';
    first = false;
    out += digits;
    out += " =";
    out.append(width - digits.size() - 2 + 4, ' ');
    out += digits;
    out += " =\n";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] == '0') continue;
        const bool plus = digits[i] == '+';
        // The term is written straight into `out`, so its length for the padding is measured from
        // here.
        const std::size_t start = out.size();
        out += plus ? " + " : " - ";
        AppendNumber(out, powers[i]);
        out.append(width - (out.size() - start) + 4, ' ');
        out += plus ? " + 3^" : " - 3^";
        AppendNumber(out, static_cast<std::int64_t>(digits.size() - 1 - i));
        out += '\n';
    }
    // With no digit but zeros, or none at all, the loop above has written no row, and this one
    // stands in for it.
    if (highest == std::string_view::npos) {
        out += '0';
        out.append(width - 1 + 4, ' ');
        out += "???\n";
    }
    out += "Result: ";
    AppendNumber(out, Value(digits));
    out += '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool digitsOnly = argc > 1 && std::strcmp(argv[1], "--digits") == 0;
    std::string out;
    bool first = true;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string_view entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
            entry.remove_suffix(1);
        // The bare value needs neither the table of powers nor the blank line between entries, so
        // `first` is left alone.
        if (digitsOnly) {
            AppendNumber(out, Value(entry));
            out += '\n';
        } else {
            Working(entry, first, out);
        }
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // A failed final flush shows in the exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

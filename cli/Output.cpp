/*
 * Builds output text by appending to strings the caller owns and, separately, pushes finished text
 * to a descriptor. Results arrive in two shapes: a Conversion, whose lines are already made, and a
 * TernaryNumber, whose terms are written straight from its digits with power texts computed at
 * compile time. Both shapes have a two-column human layout and a JSON layout with the same keys in
 * the same order. The human writers share a flag, passed from call to call, that puts a blank line
 * between entries.
 */
#include "cli/Output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/Text.h"
#include "engine/morvaneunit.h"

namespace morvane::cli {

namespace {

void AppendJsonList(std::string& out, const std::vector<std::string>& lines) {
    out += '[';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, lines[i]);
    }
    out += ']';
}

void AppendJsonOrNull(std::string& out, const std::optional<std::string>& text) {
    if (text)
        AppendJsonString(out, *text);
    else
        out += "null";
}

// The left column as a terminal shows it: the working lines themselves where none needs an
// escape, which only a header holding the entry can, or else their escaped copies.
class LeftColumn {
public:
    // Keeps only a pointer, so the lines must outlive this object. Escaping comes before the
    // widths are measured, because an escaped line can be longer than its source.
    explicit LeftColumn(const std::vector<std::string>& lines) : lines_(&lines) {
        if (!std::all_of(lines.begin(), lines.end(), IsPlainText)) Escape();
        for (std::size_t i = 0; i < size(); ++i) width_ = std::max(width_, Line(i).size());
    }
    std::size_t size() const { return lines_->size(); }
    std::size_t width() const { return width_; }
    // Escape copies all lines or none, so one emptiness test decides for every index.
    const std::string& Line(std::size_t i) const {
        return escaped_.empty() ? (*lines_)[i] : escaped_[i];
    }

private:
    void Escape() {
        escaped_.resize(lines_->size());
        for (std::size_t i = 0; i < lines_->size(); ++i) AppendPrintable(escaped_[i], (*lines_)[i]);
    }

    const std::vector<std::string>* lines_;
    std::vector<std::string> escaped_;  // empty while the lines need no escape
    std::size_t width_ = 0;
};

// The decimal text of each power of three a term can show, worked out once.
struct PowerText {
    std::array<char, 20> digits{};
    std::size_t size = 0;
    std::string_view View() const { return {digits.data(), size}; }
};

constexpr PowerText DecimalText(std::uint64_t value) {
    PowerText text;
    std::array<char, 20> reversed{};
    do {
        reversed[text.size++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < text.size; ++i) text.digits[i] = reversed[text.size - 1 - i];
    return text;
}

constexpr auto kPowers = [] {
    std::array<PowerText, kDigitCount> powers{};
    std::uint64_t power = 1;
    // The last step multiplies once past the table, to 3^40 = 12157665459056928801, which fits an
    // unsigned 64-bit integer but not a signed one.
    for (std::size_t k = 0; k < powers.size(); ++k, power *= 3) powers[k] = DecimalText(power);
    return powers;
}();

constexpr auto kExponents = [] {
    std::array<PowerText, kDigitCount> exponents{};
    for (std::size_t k = 0; k < exponents.size(); ++k) exponents[k] = DecimalText(k);
    return exponents;
}();

// "00" to "99", for writing a number two digits at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// `value` in decimal, then `end` unless it is 0.
void AppendDecimal(std::string& out, std::int64_t value, char end = 0) {
    // Built from the back: -1234 puts down "34", then "12", then the sign. The longest value takes
    // 20 characters, so 24 leave room for `end`.
    std::array<char, 24> text;
    char* const last = text.data() + text.size() - 1;
    *last = end;
    char* first = last;
    // Negating as unsigned gives the lowest int64 its magnitude, 9223372036854775808, without
    // signed overflow.
    std::uint64_t m =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    for (; m >= 100; m /= 100) {
        first -= 2;
        std::memcpy(first, kDigitPairs.data() + 2 * (m % 100), 2);
    }
    if (m >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs.data() + 2 * m, 2);
    } else {
        *--first = static_cast<char>('0' + m);
    }
    if (value < 0) *--first = '-';
    out.append(first, static_cast<std::size_t>(last - first) + (end != 0));
}

// Takes digits in the window's set: "0+0-" spelled in 10T becomes "10T". Input that is empty or
// all zeros gives a single zero.
void AppendWindowDigitsSpelled(std::string& out, std::string_view digits, const DigitSet& set) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        out += set.zero;
        return;
    }
    for (const char d : digits.substr(first))
        out += d == '+' ? set.plus : d == '-' ? set.minus : set.zero;
}

}  // namespace

// `number` must be the reading of `entry`, which is written as it stands, without AppendPrintable.
// For "+0-" the rows are the header, the plus term of 9 (power 2) and the minus term of 1 (power
// 0), and the result is 8.
void AppendHumanFromTernary(std::string& out, std::string_view entry, const TernaryNumber& number,
                            bool& first) {
    if (!first) out += '\n';
    first = false;
    const std::string_view digits = number.Digits();
    const std::size_t highest = digits.find_first_not_of('0');
    const std::size_t header = entry.size() + kHeaderEnd.size();
    // The widest line of the left column: the header, or the term of the highest power.
    std::size_t width = std::max(header, kZeroWorkingLine.size());
    // Lower powers never have longer texts, so the first nonzero digit settles the width, and no
    // later row can make the unsigned subtraction in pad wrap.
    if (highest != std::string_view::npos)
        width = std::max(width, kPlusTerm.size() + kPowers[digits.size() - 1 - highest].size);
    const auto pad = [&](std::size_t used) { out.append(width - used + 4, ' '); };
    out += entry;
    out += kHeaderEnd;
    pad(header);
    out += entry;
    out += kHeaderEnd;
    out += '\n';
    // For zero, highest is npos, so the loop does not run and the zero line below takes its place.
    for (std::size_t i = highest; i < digits.size(); ++i) {
        if (digits[i] == '0') continue;
        const bool plus = digits[i] == '+';
        const std::size_t k = digits.size() - 1 - i;
        out += plus ? kPlusTerm : kMinusTerm;
        out += kPowers[k].View();
        // The size of kPlusTerm stands for both signs, so kMinusTerm must be equally long for the
        // columns to line up.
        pad(kPlusTerm.size() + kPowers[k].size);
        out += plus ? kPlusPower : kMinusPower;
        out += kExponents[k].View();
        out += '\n';
    }
    if (highest == std::string_view::npos) {
        out += kZeroWorkingLine;
        pad(kZeroWorkingLine.size());
        out += kZeroPowersLine;
        out += '\n';
    }
    out += "Result: ";
    AppendDecimal(out, number.value);
    out += '\n';
}

void AppendJsonFromTernary(std::string& out, std::string_view entry, const TernaryNumber& number,
                           const DigitSet& set) {
    const std::string_view digits = number.Digits();
    const std::size_t highest = digits.find_first_not_of('0');
    const auto list = [&](bool exponents) {
        out += '[';
        AppendJsonString(out, entry);
        // Puts the header's end inside the string, before the closing quote just written. It is
        // not escaped, so kHeaderEnd must need no JSON escape; the same holds for the term texts
        // below.
        out.insert(out.size() - 1, kHeaderEnd);
        for (std::size_t i = highest; i < digits.size(); ++i) {
            if (digits[i] == '0') continue;
            const bool plus = digits[i] == '+';
            const std::size_t k = digits.size() - 1 - i;
            out += ", \"";
            if (exponents) {
                out += plus ? kPlusPower : kMinusPower;
                out += kExponents[k].View();
            } else {
                out += plus ? kPlusTerm : kMinusTerm;
                out += kPowers[k].View();
            }
            out += '"';
        }
        if (highest == std::string_view::npos) {
            out += ", \"";
            out += exponents ? kZeroPowersLine : kZeroWorkingLine;
            out += '"';
        }
        out += ']';
    };
    out += "{\"entry\": ";
    AppendJsonString(out, entry);
    out += ", \"working\": ";
    list(false);
    out += ", \"powers\": ";
    list(true);
    out += ", \"result\": \"";
    AppendDecimal(out, number.value);
    out += "\", \"digits\": \"";
    AppendWindowDigitsSpelled(out, digits, set);
    out += "\", \"error\": null}\n";
}

void AppendDecimalLine(std::string& out, std::int64_t value) { AppendDecimal(out, value, '\n'); }

// Takes failed conversions too, showing whatever lines they hold. The early return leaves `first`
// alone, so a skipped entry causes no stray blank line.
void AppendHuman(std::string& out, const Conversion& c, bool& first) {
    // An entry refused before any line was written has nothing to show here.
    if (c.working.empty() && c.powers.empty() && !c.result) return;
    if (!first) out += '\n';
    first = false;
    const LeftColumn left(c.working);
    const std::size_t rows = std::max(left.size(), c.powers.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t start = out.size();
        const std::size_t used = i < left.size() ? left.Line(i).size() : 0;
        if (i < left.size()) out += left.Line(i);
        out.append(left.width() - used + 4, ' ');
        if (i < c.powers.size()) AppendPrintable(out, c.powers[i]);
        // Strips the padding of a row without a right-hand text. The search can run back into the
        // previous row, so the cut stops at start.
        const std::size_t end = out.find_last_not_of(' ');
        out.resize(end == std::string::npos || end < start ? start : end + 1);
        out += '\n';
    }
    if (c.result) {
        out += "Result: ";
        out += *c.result;
        out += '\n';
    }
}

void AppendJson(std::string& out, const Conversion& c) {
    out += "{\"entry\": ";
    // A withheld entry is held as an empty string; null tells it from an entry that really was
    // empty.
    if (c.entryWithheld)
        out += "null";
    else
        AppendJsonString(out, c.entry);
    out += ", \"working\": ";
    AppendJsonList(out, c.working);
    out += ", \"powers\": ";
    AppendJsonList(out, c.powers);
    out += ", \"result\": ";
    AppendJsonOrNull(out, c.result);
    out += ", \"digits\": ";
    AppendJsonOrNull(out, c.digits);
    out += ", \"error\": ";
    AppendJsonOrNull(out, c.error);
    out += "}\n";
}

void AppendLine(std::string& out, const std::optional<std::string>& line) {
    // A missing line still yields a bare line end, so the output keeps step with the calls.
    if (line) out += *line;
    out += '\n';
}

std::string FailureLine(const Conversion& c) {
    std::string line = "morvane-solve: ";
    const std::string shortened = Shortened(c.entry);
    if (!c.errorQuotesEntry) {
        AppendPrintable(line, shortened);
        line += ": ";
    }
    // A long entry, up to megabytes with --any-size, is quoted by its start.
    std::string error = c.error.value_or(std::string());
    if (c.errorQuotesEntry && shortened.size() < c.entry.size()) {
        // The search needs the raw entry, so it runs before AppendPrintable changes the text; at +
        // 1 leaves the opening quote in place. An error that lacks the quoted entry stays whole.
        const std::size_t at = error.find("'" + c.entry + "'");
        if (at != std::string::npos) error.replace(at + 1, c.entry.size(), shortened);
    }
    AppendPrintable(line, error);
    if (c.beyondLargest)
        line += " The largest magnitude converted is " + std::to_string(kLargestMagnitude) + '.';
    line += '\n';
    return line;
}

// Returns 0 or the errno that stopped it. A write may take only part, say 4 of 10 bytes, and the
// loop goes on with the other 6.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote >= 0) {
            text.remove_prefix(static_cast<std::size_t>(wrote));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // A descriptor left non-blocking by whoever opened it: wait until it takes more.
        pollfd writable{fd, POLLOUT, 0};
        while (::poll(&writable, 1, -1) < 0)
            if (errno != EINTR) return errno;
    }
    return 0;
}

// A failed flush keeps the whole buffer although part of it may be written, so calling again would
// send those bytes twice; flushes_ counts successes only.
bool Sink::Flush() {
    error_ = WriteAll(fd_, buffer_);
    if (error_ != 0) return false;
    buffer_.clear();
    ++flushes_;
    return true;
}

}  // namespace morvane::cli

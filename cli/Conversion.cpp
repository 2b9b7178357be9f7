#include "cli/Conversion.h"

#include <array>
#include <cstdint>
#include <exception>

#include "cli/LineReader.h"
#include "engine/EntryNumber.h"
#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/SolveCommand.h"
#include "engine/morvaneunit.h"
#include "engine/x87/ExtendedFloat.h"

namespace morvane::cli {

namespace {

char Spelled(char windowDigit, const DigitSet& set) {
    return windowDigit == '+' ? set.plus : windowDigit == '-' ? set.minus : set.zero;
}

// An upper-case letter of a set is also taken in lower case, as other tools write it.
bool Matches(char c, char symbol) {
    return c == symbol || (symbol >= 'A' && symbol <= 'Z' && c == symbol - 'A' + 'a');
}

// The window's digit ('+', '0', '-') that `c` spells in `set`, or 0 for none.
char WindowDigit(char c, const DigitSet& set) {
    if (Matches(c, set.plus)) return '+';
    if (Matches(c, set.zero)) return '0';
    if (Matches(c, set.minus)) return '-';
    return 0;
}

// Balanced ternary by integer division. Within 2^53 the engine's steps are exact and its
// result is this unique form, so this gives the engine's digits there.
std::string ExactDigits(std::int64_t value, const DigitSet& set) {
    if (value == 0) return std::string(1, set.zero);
    const bool negative = value < 0;
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(value) : value;
    std::array<char, kDigitCount> digits{};
    std::size_t first = digits.size();
    while (m != 0) {
        const std::uint64_t rest = m % 3;
        m /= 3;
        char digit = set.zero;
        if (rest == 1) {
            digit = negative ? set.minus : set.plus;
        } else if (rest == 2) {
            digit = negative ? set.plus : set.minus;
            ++m;
        }
        digits[--first] = digit;
    }
    return std::string(digits.data() + first, digits.size() - first);
}

}  // namespace

std::optional<DigitSet> FindDigitSet(std::string_view name) {
    for (const DigitSet& set : kDigitSets)
        if (name.size() == 3 && name[0] == set.plus && name[1] == set.zero && name[2] == set.minus)
            return set;
    return std::nullopt;
}

std::string SignificantDigits(const std::string& result, const DigitSet& set) {
    if (result == kZeroResult) return std::string(1, set.zero);
    const std::size_t first = result.find_first_not_of('0');
    if (first == std::string::npos) return std::string(1, set.zero);
    std::string digits = result.substr(first);
    for (char& d : digits) d = Spelled(d, set);
    return digits;
}

Conversion Convert(std::string entry, const DigitSet& set) {
    MemoryForm form(entry);
    Conversion c{std::move(entry), {}, {}, {}, {}, {}};
    SolveReport report = RunSolveCommand(c.entry);
    if (report.failed()) {
        c.error = std::move(report.error);
        c.errorQuotesEntry = report.refusal == SolveReport::Refusal::NotANumber;
        c.beyondLargest = report.refusal == SolveReport::Refusal::BeyondLargest;
    }
    c.working = std::move(form.working);
    c.powers = std::move(form.powers);
    c.result = std::move(form.result);
    if (c.result) c.digits = SignificantDigits(*c.result, set);
    return c;
}

Conversion ConvertDigitsOnly(std::string entry, const DigitSet& set) {
    std::int64_t value = 0;
    try {
        if (!entry.empty()) value = ParseEntryNumber(entry);
    } catch (const EConvertError&) {
        return Convert(std::move(entry), set);
    }
    if (entry.empty() || !x87::ConvertsToDoubleExactly(value))
        return Convert(std::move(entry), set);
    Conversion c;
    c.entry = std::move(entry);
    c.digits = ExactDigits(value, set);
    return c;
}

Conversion TooLong(std::size_t number, std::size_t longest) {
    Conversion c;
    c.entryWithheld = true;
    c.error = "entry " + std::to_string(number) + " is longer than " + std::to_string(longest) +
              " characters";
    c.errorQuotesEntry = true;
    return c;
}

Conversion ConvertFromTernary(std::string entry, const DigitSet& set) {
    Conversion c{std::move(entry), {}, {}, {}, {}, {}};
    if (c.entry.empty()) return c;
    const std::string& text = c.entry;
    // The window's own zero belongs to its own set.
    const bool zeroMark = text == kZeroResult && set.plus == '+';
    std::string digits = zeroMark ? std::string("0") : text;  // in the window's set
    bool valid = zeroMark || text.size() <= static_cast<std::size_t>(kDigitCount);
    for (std::size_t i = 0; valid && !zeroMark && i < digits.size(); ++i)
        valid = (digits[i] = WindowDigit(text[i], set)) != 0;
    if (!valid) {
        c.error = ReportText("'" + text + "' is not a valid balanced-ternary number");
        c.errorQuotesEntry = true;
        return c;
    }
    const std::string header = text + std::string(kHeaderEnd);
    c.working.push_back(header);
    c.powers.push_back(header);
    // 40 digits reach (3^40 - 1) / 2, well inside 64 bits; so does every partial sum.
    std::int64_t value = 0;
    std::int64_t power = 1;
    for (std::size_t i = 1; i < digits.size(); ++i) power *= 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t k = digits.size() - 1 - i;
        if (digits[i] != '0') {
            const bool plus = digits[i] == '+';
            value += plus ? power : -power;
            c.working.push_back(std::string(plus ? kPlusTerm : kMinusTerm) + std::to_string(power));
            c.powers.push_back(std::string(plus ? kPlusPower : kMinusPower) +
                               std::to_string(static_cast<std::int64_t>(k)));
        }
        power /= 3;
    }
    if (value == 0) {
        c.working.emplace_back(kZeroWorkingLine);
        c.powers.emplace_back(kZeroPowersLine);
    }
    c.result = std::to_string(value);
    c.digits = SignificantDigits(digits, set);
    return c;
}

}  // namespace morvane::cli

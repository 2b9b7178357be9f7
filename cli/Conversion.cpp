#include "cli/Conversion.h"

#include <cstdint>
#include <exception>

#include "cli/LineReader.h"
#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"

namespace morvane::cli {

std::string SignificantDigits(const std::string& result) {
    if (result == kZeroResult) return "0";
    const std::size_t first = result.find_first_not_of('0');
    return first == std::string::npos ? "0" : result.substr(first);
}

Conversion Convert(std::string entry) {
    MemoryForm form(entry);
    Conversion c{std::move(entry), {}, {}, {}, {}, {}};
    if (!c.entry.empty()) {  // the SOLVE command does nothing for an empty entry
        try {
            Solve();
        } catch (const EConvertError& e) {
            c.error = ReportText(e.Message());
            c.errorQuotesEntry = true;
        } catch (const Exception& e) {
            c.error = ReportText(e.Message());
        }
    }
    c.working = std::move(form.working);
    c.powers = std::move(form.powers);
    c.result = std::move(form.result);
    if (c.result) c.digits = SignificantDigits(*c.result);
    return c;
}

Conversion TooLong(std::size_t number) {
    Conversion c;
    c.entryWithheld = true;
    c.error = "entry " + std::to_string(number) + " is longer than " +
              std::to_string(kMaxEntryLength) + " characters";
    c.errorQuotesEntry = true;
    return c;
}

Conversion ConvertFromTernary(std::string entry) {
    Conversion c{std::move(entry), {}, {}, {}, {}, {}};
    if (c.entry.empty()) return c;
    const std::string& text = c.entry;
    const bool zeroMark = text == kZeroResult;
    if (!zeroMark && (text.size() > static_cast<std::size_t>(kDigitCount) ||
                      text.find_first_not_of("+0-") != std::string::npos)) {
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
    for (std::size_t i = 1; i < text.size() && !zeroMark; ++i) power *= 3;
    for (std::size_t i = 0; i < text.size() && !zeroMark; ++i) {
        const std::size_t k = text.size() - 1 - i;
        if (text[i] != '0') {
            const bool plus = text[i] == '+';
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
    c.digits = SignificantDigits(zeroMark ? std::string("0") : text);
    return c;
}

}  // namespace morvane::cli

/*
 * Turns one entry into a Conversion, the record that a writer later shows. Failures are put in the
 * record's error field instead of being thrown, except that ReadTernaryBeyondWindow lets a Limit
 * error through. The two functions that read beyond the window yield only a value, or nothing;
 * ConvertBeyondWindow builds the record from such a value. ApplyWidth has to come last, since it
 * measures and pads digits that a conversion has already set.
 */
#include "cli/Conversion.h"

#include <utility>

#include "cli/Text.h"

namespace morvane::cli {

namespace {

// The most digits --from-ternary reads without --any-size, as many as the window's result has.
constexpr std::size_t kMostTernaryDigits = 40;

// Negates in unsigned arithmetic, because the lowest int64 has no positive counterpart: -2^63
// casts to 2^63, and 0 minus that wraps to 2^63 again, the right magnitude.
std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

Conversion Convert(std::string entry, const DigitSet& set) {
    // Solve has to read the entry before it is moved into the record below.
    SolveRecord record = Solve(entry, set);
    Conversion c;
    c.entry = std::move(entry);
    c.working = std::move(record.working);
    c.powers = std::move(record.powers);
    c.result = std::move(record.result);
    c.digits = std::move(record.digits);
    if (record.Failed()) {
        c.error = std::move(record.error);
        c.errorQuotesEntry = record.code == ErrorCode::NotANumber;
        c.beyondLargest = record.code == ErrorCode::BeyondWindow;
    }
    return c;
}

std::optional<std::int64_t> ConvertibleValue(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    std::int64_t value = 0;
    try {
        value = ReadWindowEntry(entry);
    } catch (const Error&) {
        return std::nullopt;
    }
    // Past the largest magnitude the window refuses the entry.
    if (Magnitude(value) > static_cast<std::uint64_t>(kLargestWindowMagnitude)) return std::nullopt;
    return value;
}

Conversion ConvertDigitsOnly(std::string entry, const DigitSet& set) {
    const std::optional<std::int64_t> value = ConvertibleValue(entry);
    // Empty, unreadable and too large entries take the full conversion, so their error text and
    // flags match those of Convert.
    if (!value) return Convert(std::move(entry), set);
    Conversion c;
    c.entry = std::move(entry);
    c.digits = Ternary(*value).Digits(set);
    return c;
}

Conversion ConvertFromTernary(std::string entry, const DigitSet& set) {
    Conversion c;
    c.entry = std::move(entry);
    // An empty entry gives neither a result nor an error, so failed() is false for it.
    if (c.entry.empty()) return c;
    std::optional<Ternary> value;
    if (c.entry.size() <= kMostTernaryDigits) {
        try {
            value = Ternary::FromDigits(c.entry, set);
        } catch (const Error&) {
        }
    }
    if (!value) {
        std::string error(1, '\'');
        error += c.entry;
        error += "' is not a valid balanced-ternary number.";
        c.error = std::move(error);
        c.errorQuotesEntry = true;
        return c;
    }
    // Digits come from the value, not from the entry's text, so leading zeros go: "0+-" in the
    // window's set is 3 - 1, giving the result "2" and the digits "+-".
    c.terms.emplace(*value);
    c.result = value->Decimal();
    c.digits = c.terms->Digits(set);
    return c;
}

std::optional<Ternary> ReadBeyondWindow(const std::string& entry) {
    // What the window converts stays the window's; beyond it the sign negates the value
    // exactly, where the window's reading wraps -$8000000000000000 round to itself.
    if (entry.size() <= kMaxEntryLength) {
        try {
            if (WithinWindow(ReadWindowEntry(entry))) return std::nullopt;
        } catch (const Error&) {
            // Beyond 64 bits, or not a number at all.
        }
    }
    try {
        return ReadEntry(entry);
    } catch (const Error&) {
        // Unlike ReadTernaryBeyondWindow, this turns every library error into nothing, so the
        // caller cannot learn the cause here.
        return std::nullopt;
    }
}

std::optional<Ternary> ReadTernaryBeyondWindow(const std::string& entry, const DigitSet& set) {
    // The test counts characters, so leading zeros can bring a small value here too.
    if (entry.size() <= kMostTernaryDigits) return std::nullopt;
    try {
        return Ternary::FromDigits(entry, set);
    } catch (const Error& e) {
        if (e.Code() == ErrorCode::Limit) throw;  // digits of a value past the cap
        return std::nullopt;
    }
}

Conversion ConvertBeyondWindow(std::string entry, std::string header, const Ternary& value,
                               const DigitSet& set, bool fromTernary, bool withLines) {
    Conversion c;
    c.entry = std::move(entry);
    c.header = std::move(header);
    if (fromTernary) c.result = value.Decimal();
    if (fromTernary && !withLines) return c;  // --digits shows the value alone
    Terms terms(value);
    c.digits = terms.Digits(set);
    if (!fromTernary) {
        // Read without `set`, so the result does not follow the chosen symbols as c.digits does.
        const std::string& digits = terms.Digits();
        constexpr std::size_t kResultDigits = 40;
        // With 38 digits two zeros go in front; with 41 the min makes the count 0, where a plain
        // unsigned subtraction would wrap to a huge one.
        c.result =
            digits == "0"
                ? "???"
                : std::string(kResultDigits - std::min(kResultDigits, digits.size()), '0') + digits;
    }
    if (withLines) c.terms.emplace(std::move(terms));
    return c;
}

void ApplyWidth(Conversion& c, std::size_t width, const DigitSet& set) {
    if (width == 0 || !c.digits) return;
    if (c.digits->size() > width) {
        std::string error(1, '\'');
        error += Shortened(c.entry);
        error += "' needs " + std::to_string(c.digits->size()) +
                 " digits, more than --width=" + std::to_string(width);
        c.error = std::move(error);
        c.errorQuotesEntry = true;
        // The digits are dropped so that the record does not carry them beside the error; the
        // result and lists stay.
        c.digits.reset();
        return;
    }
    // With width 6, "+0-" becomes "000+0-" in the window's set.
    c.digits->insert(0, width - c.digits->size(), set.zero);
}

Conversion TooLong(std::size_t number, std::size_t longest) {
    Conversion c;
    c.entryWithheld = true;
    c.error = "entry " + std::to_string(number) + " is longer than " + std::to_string(longest) +
              " characters";
    // Set although the text gives only a number, since there is no entry text to quote.
    c.errorQuotesEntry = true;
    return c;
}

}  // namespace morvane::cli

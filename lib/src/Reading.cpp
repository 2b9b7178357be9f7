// Numbers read from text: Ternary::Parse (as --calc reads an operand), Ternary::FromDigits, and
// the window's reading of an entry, within 64 bits (the engine's own) and at any size.

#include "lib/src/Reading.h"

#include <string>

#include "engine/EntryNumber.h"
#include "engine/Errors.h"
#include "lib/src/Big.h"
#include "lib/src/Digits.h"
#include "lib/src/Mpz.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

namespace detail {

namespace {

// Digits of `base` (10 or 16) through GMP, after a check of their count against the cap.
Ternary ThroughGmp(std::string_view significant, int base) {
    // n decimal digits are at least 10^(n-1); n hexadecimal ones at least 16^(n-1).
    const std::size_t most = base == 16 ? kMaxBits / 4 : 4'816'481;
    if (significant.size() > most) ThrowTooLarge();
    Mpz value;
    ReadDigits(value.get(), significant, base);
    return TernaryAccess::From(value);
}

}  // namespace

void ReadDigits(mpz_ptr out, std::string_view digits, int base) {
    const std::string text(digits);  // GMP reads a C string
    mpz_set_str(out, text.c_str(), base);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

bool AllOf(std::string_view text, bool (*accept)(char)) {
    for (const char c : text)
        if (!accept(c)) return false;
    return !text.empty();
}

Ternary DecimalValue(std::string_view digits) {
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 18) return ThroughGmp(significant, 10);
    std::int64_t value = 0;
    for (const char c : significant) value = value * 10 + (c - '0');
    return value;
}

Ternary HexValue(std::string_view digits) {
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 15) return ThroughGmp(significant, 16);
    std::int64_t value = 0;
    for (const char c : significant) value = value * 16 + HexDigitValue(c);
    return value;
}

Ternary TernaryValue(std::string_view digits, const DigitSet& set) {
    if (const std::optional<std::int64_t> small = ReadSmallDigits(digits, set)) return *small;
    if (digits.size() == kMostSmallReadDigits + 1) {
        // 41 digits, as many as a 64-bit value may take: the highest one's 3^40 and the rest,
        // together less than 2^64 in magnitude.
        const char high = WindowDigit(digits[0], set);
        const std::optional<std::int64_t> low = ReadSmallDigits(digits.substr(1), set);
        if (high != 0 && low) {
            constexpr std::uint64_t kThreeTo40 = 12157665459056928801u;
            const std::uint64_t lowMagnitude = Magnitude(*low);
            if (high == '0') return *low;
            // Where the highest digit is -, the value is -(3^40 - low).
            const bool below = high == '-';
            const std::int64_t towards = below ? -*low : *low;
            const std::uint64_t magnitude =
                towards < 0 ? kThreeTo40 - lowMagnitude : kThreeTo40 + lowMagnitude;
            Ternary value(magnitude);
            if (below) value.Negate();
            return value;
        }
    }
    std::string window;
    window.reserve(digits.size());
    for (const char c : digits) {
        const char digit = WindowDigit(c, set);
        if (digit == 0) throw Error(ErrorCode::InvalidDigit, NotTernaryText(digits));
        if (digit != '0' || !window.empty()) window += digit;  // leading zeros go
    }
    if (window.empty()) return 0;
    if (window.size() <= kMostSmallReadDigits) return *ReadSmallDigits(window, kWindowSet);
    // n significant digits are at least (3^(n-1) + 1) / 2.
    if (static_cast<double>(window.size() - 2) * 1.5849625007211562 > static_cast<double>(kMaxBits))
        ThrowTooLarge();
    Mpz value;
    BigValue(value.get(), window);
    return TernaryAccess::From(value);
}

namespace {

// `text` in quotes, then `rest`, as the window's messages have it.
std::string Quoted(std::string_view text, std::string_view rest) {
    std::string message;
    message.reserve(text.size() + rest.size() + 3);
    message += '\'';
    message += text;
    message += '\'';
    message += rest;
    return ReportText(std::move(message));
}

}  // namespace

std::string NotANumberText(std::string_view text) {
    return Quoted(text, " is not a valid integer value");
}

std::string NotTernaryText(std::string_view text) {
    return Quoted(text, " is not a valid balanced-ternary number");
}

}  // namespace detail

Ternary Ternary::Parse(std::string_view text, const DigitSet& set) {
    detail::CheckSet(set);
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest[0] == '-';
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.remove_prefix(1);
    Ternary value;
    bool valid = true;
    if (rest.starts_with('$') || rest.starts_with("0x") || rest.starts_with("0X")) {
        rest.remove_prefix(rest[0] == '$' ? 1 : 2);
        valid = detail::AllOf(rest, detail::IsHexDigit);
        if (valid) value = detail::HexValue(rest);
    } else if (rest.starts_with("0t")) {
        rest.remove_prefix(2);
        for (const char c : rest) valid = valid && detail::WindowDigit(c, set) != 0;
        valid = valid && !rest.empty();
        if (valid) value = detail::TernaryValue(rest, set);
    } else {
        valid = detail::AllOf(rest, detail::IsDecimalDigit);
        if (valid) value = detail::DecimalValue(rest);
    }
    if (!valid) throw Error(ErrorCode::NotANumber, detail::NotANumberText(text));
    if (negative) value.Negate();
    return value;
}

Ternary Ternary::FromDigits(std::string_view digits, const DigitSet& set) {
    detail::CheckSet(set);
    if (digits.empty()) throw Error(ErrorCode::InvalidDigit, detail::NotTernaryText(digits));
    return detail::TernaryValue(digits, set);
}

bool WithinWindow(const Ternary& value) noexcept {
    const std::optional<std::int64_t> small = value.ToInt64();
    return small && *small >= -kLargestWindowMagnitude && *small <= kLargestWindowMagnitude;
}

std::int64_t ReadWindowEntry(std::string_view entry) {
    try {
        return ParseEntryNumber(entry);
    } catch (const EConvertError& e) {
        throw Error(ErrorCode::NotANumber, ReportText(e.Message()));
    }
}

Ternary ReadEntry(std::string_view entry) {
    const auto [first, negative, hex] = ReadEntryPrefix(entry);
    const std::string_view digits = entry.substr(first);
    if (!detail::AllOf(digits, hex ? detail::IsHexDigit : detail::IsDecimalDigit))
        throw Error(ErrorCode::NotANumber, detail::NotANumberText(entry));
    if (!hex) {
        Ternary value = detail::DecimalValue(digits);
        if (negative) value.Negate();
        return value;
    }
    const std::string_view significant = detail::WithoutLeadingZeros(digits);
    if (significant.size() <= 16) {
        // A 64-bit pattern, as the window reads it, whose value a sign negates: exactly, where
        // the window's negation modulo 2^64 leaves -2^63 as it is.
        std::uint64_t bits = 0;
        for (const char c : significant)
            bits = bits * 16 + static_cast<unsigned>(detail::HexDigitValue(c));
        Ternary value = static_cast<std::int64_t>(bits);
        if (negative) value.Negate();
        return value;
    }
    Ternary value = detail::HexValue(significant);
    if (negative) value.Negate();
    return value;
}

}  // namespace v1
}  // namespace morvane

#include "cli/BigConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "cli/LineReader.h"
#include "cli/Text.h"
#include "engine/EntryNumber.h"
#include "engine/Errors.h"
#include "engine/morvaneunit.h"

namespace morvane::cli {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The window's reading rule with no limit on the number of digits.
bool ReadAnySize(const std::string& text, mpz_class& value) {
    const auto [first, negative, hex] = ReadEntryPrefix(text);
    std::size_t i = first;
    const std::size_t n = text.size();
    while (i < n && (hex ? IsHexDigit(text[i]) : text[i] >= '0' && text[i] <= '9')) ++i;
    if (i == first || i != n) return false;
    // The digits run to the end of the text, so they are a C string of their own.
    if (mpz_set_str(value.get_mpz_t(), text.c_str() + first, hex ? 16 : 10) != 0) return false;
    if (hex && mpz_sizeinbase(value.get_mpz_t(), 2) <= 64) {
        // A 64-bit pattern, as without --any-size; the sign negates it modulo 2^64.
        std::uint64_t bits = 0;
        mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, value.get_mpz_t());
        if (negative) bits = 0 - bits;
        const auto pattern = static_cast<std::int64_t>(bits);
        value = mpz_class(static_cast<long>(pattern));
        return true;
    }
    if (negative) value = -value;
    return true;
}

// Powers of three in decimal, from a given one down, written into one reused buffer. A digit 0
// of the working writes no power, so its division waits for the next one that does.
class DecimalPowers {
public:
    explicit DecimalPowers(std::size_t k) : exponent_(k) {
        mpz_ui_pow_ui(power_.get_mpz_t(), 3, k);
        text_.resize(mpz_sizeinbase(power_.get_mpz_t(), 10) + 2);
    }
    // Divides the power by three, in time.
    void Down() { ++pending_; }
    void AppendTo(std::string& out) {
        // 3^0 to 3^40, the largest power of three in 64 bits.
        static constexpr auto kPowers = [] {
            std::array<std::uint64_t, 41> p{1};
            for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 3;
            return p;
        }();
        // Past a long run of zeros the power is raised anew: that costs about as much as 100
        // divisions, and the run's divisions grow with its length (3^10000000 + 1 has one of
        // 250,000).
        constexpr std::size_t kRaiseAfter = 100 * (kPowers.size() - 1);
        exponent_ -= pending_;
        if (pending_ > kRaiseAfter) {
            mpz_ui_pow_ui(power_.get_mpz_t(), 3, exponent_);
            pending_ = 0;
        }
        for (std::size_t step; pending_ > 0; pending_ -= step) {
            step = std::min<std::size_t>(pending_, kPowers.size() - 1);
            mpz_divexact_ui(power_.get_mpz_t(), power_.get_mpz_t(), kPowers[step]);
        }
        out.append(mpz_get_str(text_.data(), 10, power_.get_mpz_t()));
    }

private:
    mpz_class power_;
    std::size_t exponent_;     // of the power once the pending divisions are done
    std::size_t pending_ = 0;  // divisions by three not yet done
    std::string text_;         // room for the largest power and a terminating null
};

// The two lists of a conversion, written one line at a time. `emit(working, powers)` gets
// each row's two lines; the working's powers in decimal only with `decimals`.
template <typename Emit>
bool EachRow(std::string_view header, const std::string& digits, bool decimals, Emit emit) {
    const std::string head = std::string(header) + std::string(kHeaderEnd);
    if (!emit(head, head)) return false;
    if (digits == "0") return emit(std::string(kZeroWorkingLine), std::string(kZeroPowersLine));
    DecimalPowers power(digits.size() - 1);
    std::string working, powers;
    for (std::size_t i = 0; i < digits.size(); ++i, power.Down()) {
        if (digits[i] == '0') continue;
        const bool plus = digits[i] == '+';
        working.assign(plus ? kPlusTerm : kMinusTerm);
        if (decimals) power.AppendTo(working);
        powers.assign(plus ? kPlusPower : kMinusPower);
        powers += std::to_string(digits.size() - 1 - i);
        if (!emit(working, powers)) return false;
    }
    return true;
}

bool AppendAndFlush(Sink& out, std::string_view text) {
    out.Buffer() += text;
    return out.FlushIfFull();
}

}  // namespace

bool WithinWindow(const mpz_class& value) {
    return mpz_cmpabs_ui(value.get_mpz_t(), static_cast<unsigned long>(kLargestMagnitude)) <= 0;
}

std::optional<mpz_class> ReadBeyondWindow(const std::string& entry) {
    if (entry.size() <= kMaxEntryLength) {
        try {
            const std::int64_t value = ParseEntryNumber(entry);
            const mpz_class big(static_cast<long>(value));
            if (WithinWindow(big)) return std::nullopt;
            return big;
        } catch (const EConvertError&) {
            // Beyond 64 bits, or not a number at all.
        }
    }
    mpz_class value;
    if (!ReadAnySize(entry, value)) return std::nullopt;
    return value;
}

char TernaryDigit(char c, const DigitSet& set) {
    const auto matches = [c](char symbol) {
        return c == symbol || (symbol >= 'A' && symbol <= 'Z' && c == symbol - 'A' + 'a');
    };
    return matches(set.plus) ? '+' : matches(set.minus) ? '-' : matches(set.zero) ? '0' : 0;
}

std::optional<std::string> ReadTernaryBeyondWindow(const std::string& entry, const DigitSet& set) {
    if (entry.size() <= static_cast<std::size_t>(kDigitCount)) return std::nullopt;
    std::string digits;
    digits.reserve(entry.size());
    for (const char c : entry) {
        const char digit = TernaryDigit(c, set);
        if (digit == 0) return std::nullopt;
        if (digit != '0' || !digits.empty()) digits += digit;  // leading zeros go
    }
    if (digits.empty()) digits.assign(1, '0');
    return digits;
}

std::string BalancedDigits(const mpz_class& value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    // Standard ternary first, GMP's subquadratic conversion; then one pass from the lowest
    // digit turns each 2 into -1 with a carry.
    std::string digits(mpz_sizeinbase(value.get_mpz_t(), 3) + 3, '\0');
    digits[0] = '0';
    mpz_get_str(digits.data() + 1, 3, value.get_mpz_t());
    if (negative) digits.erase(1, 1);  // the '-' that mpz_get_str writes
    digits.resize(std::strlen(digits.c_str()));
    const char plus = negative ? '-' : '+';
    const char minus = negative ? '+' : '-';
    int carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int d = digits[i] - '0' + carry;
        carry = d >= 2;
        digits[i] = d == 1 ? plus : d == 2 ? minus : '0';
    }
    if (digits[0] == '0') digits.erase(0, 1);
    return digits;
}

mpz_class BalancedValue(std::string_view digits) {
    // Each digit plus one is a standard ternary digit, of the value plus (3^n - 1) / 2.
    std::string shifted(digits);
    for (char& d : shifted) d = d == '+' ? '2' : d == '-' ? '0' : '1';
    mpz_class value, offset;
    mpz_set_str(value.get_mpz_t(), shifted.c_str(), 3);
    mpz_ui_pow_ui(offset.get_mpz_t(), 3, digits.size());
    offset -= 1;
    mpz_tdiv_q_2exp(offset.get_mpz_t(), offset.get_mpz_t(), 1);
    value -= offset;
    return value;
}

std::string Respelled(std::string digits, const DigitSet& set) {
    for (char& d : digits) d = d == '+' ? set.plus : d == '-' ? set.minus : set.zero;
    return digits;
}

std::string WidthError(std::string_view entry, std::size_t count, std::size_t width) {
    return "'" + Shortened(entry) + "' needs " + std::to_string(count) +
           " digits, more than --width=" + std::to_string(width);
}

bool WriteBigConversion(Sink& out, const BigShow& show, std::string_view header,
                        const mpz_class& value, const std::string& digits, bool& first,
                        std::optional<std::string>& failure, bool recordOpen,
                        std::string_view typed) {
    failure.reset();
    std::optional<std::string> shown;  // --digits' line, or the JSON field digits
    if (show.fromTernary && show.format == Format::Digits) {
        shown = value.get_str(10);
    } else if (show.width != 0 && digits.size() > show.width) {
        failure = WidthError(typed.empty() ? header : typed, digits.size(), show.width);
    } else {
        shown = Respelled(digits, show.set);
        if (show.width != 0) shown->insert(0, show.width - shown->size(), show.set.zero);
    }
    std::string& buffer = out.Buffer();
    if (show.format == Format::Digits) {
        if (shown) buffer += *shown;
        buffer += '\n';
        return out.FlushIfFull();
    }

    std::string result;
    if (show.fromTernary)
        result = value.get_str(10);
    else if (digits == "0")
        result = kZeroResult;
    else
        result = std::string(digits.size() < kDigitCount ? kDigitCount - digits.size() : 0, '0') +
                 digits;

    if (show.format == Format::Json) {
        if (!recordOpen) {
            buffer += "{\"entry\": ";
            AppendJsonString(buffer, header);
            buffer += ", ";
        }
        for (const bool powers : {false, true}) {
            buffer += powers ? "\"powers\": [" : "\"working\": [";
            bool firstLine = true;
            const bool ok =
                EachRow(header, digits, !powers, [&](const std::string& w, const std::string& p) {
                    if (!firstLine) buffer += ", ";
                    firstLine = false;
                    AppendJsonString(buffer, powers ? p : w);
                    return out.FlushIfFull();
                });
            if (!ok) return false;
            buffer += "], ";
        }
        buffer += "\"result\": ";
        AppendJsonString(buffer, result);
        buffer += ", \"digits\": ";
        if (shown)
            AppendJsonString(buffer, *shown);
        else
            buffer += "null";
        buffer += ", \"error\": ";
        if (failure)
            AppendJsonString(buffer, *failure);
        else
            buffer += "null";
        buffer += "}\n";
        return out.FlushIfFull();
    }

    if (!first) buffer += '\n';
    first = false;
    // The left column is as wide as its widest line: the header or the highest power.
    std::size_t width = header.size() + kHeaderEnd.size();
    if (digits != "0") {
        mpz_class top;
        mpz_ui_pow_ui(top.get_mpz_t(), 3, digits.size() - 1);
        width = std::max(width, kPlusTerm.size() + top.get_str(10).size());
    }
    const bool ok = EachRow(header, digits, true, [&](const std::string& w, const std::string& p) {
        buffer += w;
        buffer.append(width - w.size() + 4, ' ');
        buffer += p;
        buffer += '\n';
        return out.FlushIfFull();
    });
    if (!ok) return false;
    return AppendAndFlush(out, "Result: " + result + "\n");
}

}  // namespace morvane::cli

#include "cli/Conversion.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>

#include "cli/LineReader.h"
#include "engine/EntryNumber.h"
#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/SolveCommand.h"
#include "engine/morvaneunit.h"

namespace morvane::cli {

namespace {

char Spelled(char windowDigit, const DigitSet& set) {
    return windowDigit == '+' ? set.plus : windowDigit == '-' ? set.minus : set.zero;
}

std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// One division by 3^5 gives five balanced-ternary digits, of a value from -121 to 121.
constexpr int kChunk = 243;

}  // namespace

std::optional<std::int64_t> ConvertibleValue(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    std::int64_t value = 0;
    try {
        value = ParseEntryNumber(entry);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    // Past the largest magnitude Solve refuses the entry.
    if (Magnitude(value) > static_cast<std::uint64_t>(kLargestMagnitude)) return std::nullopt;
    return value;
}

BalancedTernaryWriter::BalancedTernaryWriter(const DigitSet& set) : zero_(set.zero) {
    for (int v = -(kChunk / 2); v <= kChunk / 2; ++v) {
        int rest = v;
        for (std::size_t i = kChunkDigits; i-- > 0;) {
            int digit = ((rest % 3) + 3) % 3;  // 0, 1 or 2, which stands for -1
            if (digit == 2) digit = -1;
            rest = (rest - digit) / 3;
            const auto index = static_cast<std::size_t>(v + kChunk / 2);
            chunks_[0][index][i] = digit == 0 ? set.zero : digit > 0 ? set.plus : set.minus;
            chunks_[1][index][i] = digit == 0 ? set.zero : digit > 0 ? set.minus : set.plus;
        }
    }
}

void BalancedTernaryWriter::Append(std::string& out, std::int64_t value) const {
    const auto& chunks = chunks_[value < 0 ? 1 : 0];
    std::uint64_t m = Magnitude(value);
    if (m == 0) {
        out += zero_;
        return;
    }
    constexpr std::size_t kRoom = 45;  // a multiple of five above the 41 digits of 2^64
    std::array<char, kRoom> digits;
    std::size_t first = kRoom;
    while (m != 0) {
        auto rest = static_cast<int>(m % kChunk);
        m /= kChunk;
        if (rest > kChunk / 2) {
            rest -= kChunk;
            ++m;
        }
        first -= kChunkDigits;
        std::memcpy(digits.data() + first,
                    chunks[static_cast<std::size_t>(rest + kChunk / 2)].data(), kChunkDigits);
    }
    while (digits[first] == zero_) ++first;  // the highest chunk's leading zeros
    out.append(digits.data() + first, kRoom - first);
}

void AppendBalancedTernary(std::string& out, std::int64_t value, const DigitSet& set) {
    BalancedTernaryWriter(set).Append(out, value);
}

TernaryReader::TernaryReader(const DigitSet& set) : windowSet_(set.plus == '+') {
    // An upper-case letter of a set is also taken in lower case, as other tools write it.
    const auto mark = [&](char symbol, Code code) {
        codes_[static_cast<unsigned char>(symbol)] = code;
        if (symbol >= 'A' && symbol <= 'Z')
            codes_[static_cast<unsigned char>(symbol - 'A' + 'a')] = code;
    };
    mark(set.zero, kZero);
    mark(set.plus, kPlus);
    mark(set.minus, kMinus);
}

std::optional<TernaryNumber> TernaryReader::Read(std::string_view text) const {
    TernaryNumber number;
    // The window's own zero belongs to its own set.
    if (windowSet_ && text == kZeroResult) {
        number.digits[0] = '0';
        number.size = 1;
        return number;
    }
    if (text.empty() || text.size() > number.digits.size()) return std::nullopt;
    // Digits come in no order a branch could foresee: each is read without one.
    // 40 digits reach (3^40 - 1) / 2, well inside 64 bits; so does every partial sum.
    std::int64_t value = 0;
    bool valid = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Code code = codes_[static_cast<unsigned char>(text[i])];
        valid &= code != kNone;
        number.digits[i] = "?0+-"[code];
        constexpr std::array<int, 4> kTrits{0, 0, 1, -1};
        value = value * 3 + kTrits[code];
    }
    if (!valid) return std::nullopt;
    number.size = text.size();
    number.value = value;
    return number;
}

std::optional<TernaryNumber> ReadTernary(std::string_view text, const DigitSet& set) {
    return TernaryReader(set).Read(text);
}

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
    SolveReport report = RunSolveCommand();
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
    const std::optional<std::int64_t> value = ConvertibleValue(entry);
    if (!value) return Convert(std::move(entry), set);
    Conversion c;
    c.entry = std::move(entry);
    c.digits.emplace();
    AppendBalancedTernary(*c.digits, *value, set);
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
    const std::optional<TernaryNumber> number = ReadTernary(text, set);
    if (!number) {
        c.error = ReportText("'" + text + "' is not a valid balanced-ternary number");
        c.errorQuotesEntry = true;
        return c;
    }
    const std::string header = text + std::string(kHeaderEnd);
    c.working.push_back(header);
    c.powers.push_back(header);
    const std::string_view digits = number->Digits();
    std::int64_t power = 1;
    for (std::size_t i = 1; i < digits.size(); ++i) power *= 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t k = digits.size() - 1 - i;
        if (digits[i] != '0') {
            const bool plus = digits[i] == '+';
            c.working.push_back(std::string(plus ? kPlusTerm : kMinusTerm) + std::to_string(power));
            c.powers.push_back(std::string(plus ? kPlusPower : kMinusPower) +
                               std::to_string(static_cast<std::int64_t>(k)));
        }
        power /= 3;
    }
    if (number->value == 0) {
        c.working.emplace_back(kZeroWorkingLine);
        c.powers.emplace_back(kZeroPowersLine);
    }
    c.result = std::to_string(number->value);
    c.digits = SignificantDigits(std::string(digits), set);
    return c;
}

}  // namespace morvane::cli

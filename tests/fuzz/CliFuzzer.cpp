// Any bytes as morvane-solve's standard input: the line reader splits them as the rule says,
// in reads of any size, and every JSON record is one line of valid JSON that nlohmann-json
// parses back to the conversion's own texts, the terms of the other way built here anew. Each
// line is also read as --any-size and --calc read it: a value's digits give the value back,
// and its record is valid JSON that holds them.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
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

// The text a JSON string of `s` reads back as, by nlohmann-json's rules: `s` itself when it
// is valid UTF-8; otherwise empty, and `valid` false.
std::string AsUtf8(const std::string& s, bool& valid) {
    try {
        (void)nlohmann::json(s).dump();
        valid = true;
        return s;
    } catch (const nlohmann::json::type_error&) {
        valid = false;
        return {};
    }
}

// `s` without its invalid bytes and without any U+FFFD.
std::string WithoutReplacements(const std::string& s) {
    std::string kept =
        nlohmann::json::parse(
            nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::ignore))
            .get<std::string>();
    for (std::size_t at; (at = kept.find("\xEF\xBF\xBD")) != std::string::npos;) kept.erase(at, 3);
    return kept;
}

// A string of the record holds `expected`: the same text where it is valid UTF-8, otherwise
// the same valid characters in order with U+FFFD for what was not.
void CheckText(const nlohmann::ordered_json& value, const std::string& expected) {
    Check(value.is_string());
    const auto& got = value.get_ref<const std::string&>();
    bool valid = false;
    const std::string same = AsUtf8(expected, valid);
    if (valid) {
        Check(got == same);
    } else {
        Check(got.find("\xEF\xBF\xBD") != std::string::npos);
        Check(WithoutReplacements(got) == WithoutReplacements(expected));
    }
}

void CheckTexts(const nlohmann::ordered_json& value, const std::vector<std::string>& expected) {
    Check(value.is_array() && value.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) CheckText(value[i], expected[i]);
}

void CheckTextOrNull(const nlohmann::ordered_json& value,
                     const std::optional<std::string>& expected) {
    if (!expected) return Check(value.is_null());
    CheckText(value, *expected);
}

// The lists of a record of the other way, from its digits (of at most 40 places) alone: the
// header, a term for each digit that is not zero, or the row of zero.
void ExpectedLists(const morvane::cli::Conversion& c, std::vector<std::string>& working,
                   std::vector<std::string>& powers) {
    working = c.working;
    powers = c.powers;
    if (!c.terms) return;
    working = powers = {c.Header() + " ="};
    const std::string& digits = c.terms->Digits();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] == '0') continue;
        const std::size_t k = digits.size() - 1 - i;
        std::uint64_t power = 1;
        for (std::size_t j = 0; j < k; ++j) power *= 3;
        const std::string sign = digits[i] == '+' ? " + " : " - ";
        working.push_back(sign + std::to_string(power));
        powers.push_back(sign + "3^" + std::to_string(k));
    }
    if (digits == "0") {
        working.push_back("0");
        powers.push_back("???");
    }
}

void CheckRecord(const std::string& json, const morvane::cli::Conversion& c) {
    Check(!json.empty() && json.back() == '\n');
    const std::string_view body(json.data(), json.size() - 1);
    Check(body.find('\n') == std::string_view::npos);
    // JSON allows these raw; the tool escapes them, as some readers take them for line ends.
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85"})
        Check(body.find(separator) == std::string_view::npos);

    nlohmann::ordered_json record;
    try {
        record = nlohmann::ordered_json::parse(body);  // rejects invalid UTF-8 and raw controls
    } catch (const nlohmann::json::parse_error&) {
        Check(false);
    }
    Check(record.is_object() && record.size() == 6);
    const char* const keys[] = {"entry", "working", "powers", "result", "digits", "error"};
    std::size_t k = 0;
    for (const auto& item : record.items()) Check(item.key() == keys[k++]);
    if (c.entryWithheld)
        Check(record["entry"].is_null());
    else
        CheckText(record["entry"], c.entry);
    std::vector<std::string> working, powers;
    ExpectedLists(c, working, powers);
    CheckTexts(record["working"], working);
    CheckTexts(record["powers"], powers);
    CheckTextOrNull(record["result"], c.result);
    CheckTextOrNull(record["digits"], c.digits);
    CheckTextOrNull(record["error"], c.error);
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

// The lines of a forward input that go through the whole conversion; the rest go the other way.
constexpr std::size_t kForwardLines = 8;

// What a Sink wrote, read back from the memory file behind it and cleared.
std::string Written(int fd) {
    std::string text;
    char block[1 << 16];
    Check(::lseek(fd, 0, SEEK_SET) == 0);
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    Check(::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0);
    return text;
}

// The JSON record of `c`, as morvane-solve writes it (the digits form alone reads
// `fromTernary`).
std::string JsonRecord(const morvane::cli::Conversion& c, bool fromTernary) {
    using namespace morvane::cli;
    static const int fd = ::memfd_create("cli-fuzzer", 0);
    Check(fd >= 0);
    Sink out(fd);
    RecordWriter writer(out, Format::Json, fromTernary);
    Check(writer.Write(c) && out.Flush());
    return Written(fd);
}

// The other way, read here by the rule: each character a digit of the set (a letter also in
// lower case), at most 40 of them, or the window's zero in the window's set.
std::optional<std::int64_t> TernaryValue(const std::string& line, const morvane::DigitSet& set) {
    if (set == morvane::DigitSet{} && line == "???") return 0;
    if (line.empty() || line.size() > 40) return std::nullopt;
    const auto is = [](char c, char symbol) {
        return c == symbol || (symbol >= 'A' && symbol <= 'Z' && c == symbol - 'A' + 'a');
    };
    std::int64_t value = 0;
    for (const char c : line) {
        const int trit = is(c, set.plus) ? 1 : is(c, set.minus) ? -1 : is(c, set.zero) ? 0 : 2;
        if (trit == 2) return std::nullopt;
        value = value * 3 + trit;
    }
    return value;
}

// The other way's conversion holds the value and the terms of its digits, and --digits reads
// the same value straight from them.
void CheckFromTernary(const std::string& line, const morvane::DigitSet& set,
                      const morvane::cli::Conversion& c) {
    const std::optional<std::int64_t> value = TernaryValue(line, set);
    Check(value.has_value() == (c.result.has_value() && !line.empty()));
    if (!value) return;
    Check(*c.result == std::to_string(*value));
    Check(c.terms && morvane::Ternary::FromDigits(c.terms->Digits()) == *value);
    Check(morvane::Ternary::FromDigits(line, set).ToInt64() == value);
}

// The --any-size and --calc readings of a line, and the record of a value beyond the window;
// `ans` is the last value calculated, as morvane-solve carries it from line to line.
void CheckAnySize(const std::string& line, bool fromTernary, morvane::Ternary& ans) {
    using namespace morvane::cli;
    const std::optional<morvane::Ternary> value =
        fromTernary ? ReadTernaryBeyondWindow(line, {}) : ReadBeyondWindow(line);
    if (value) {
        Check(fromTernary || line.size() > kMaxEntryLength || !morvane::WithinWindow(*value));
        const std::string digits = value->Digits();
        Check(morvane::Ternary::FromDigits(digits) == *value);
        if (digits.size() < 200) {  // the working grows as the square of the digits
            Check(digits == "0" || digits[0] != '0');
            const Conversion c =
                ConvertBeyondWindow(line, line, *value, {}, fromTernary, /*withLines=*/true);
            const std::string json = JsonRecord(c, fromTernary);
            Check(!json.empty() && json.back() == '\n' && json.find('\n') == json.size() - 1);
            const auto record = nlohmann::ordered_json::parse(json);
            Check(record["digits"] == digits && record["error"].is_null());
            Check(record["result"] == (fromTernary ? value->Decimal()
                                       : digits.size() < 40
                                           ? std::string(40 - digits.size(), '0') + digits
                                           : digits));
            const auto nonzero = static_cast<std::size_t>(
                std::count_if(digits.begin(), digits.end(), [](char d) { return d != '0'; }));
            Check(record["working"].size() == 1 + std::max<std::size_t>(nonzero, 1));
        }
    }
    std::size_t steps = 0;
    bool failed = false;
    std::optional<morvane::Ternary> result;
    std::optional<morvane::Ternary> last;
    try {
        result = morvane::CalculateEntry(
            line, {{}, ans},
            [&](const morvane::Step& step) {
                Check(step.result.BitLength() <= morvane::kMaxBits);
                Check(!step.operands.empty() && step.operands.size() <= 3);
                return ++steps <= morvane::kMaxCalcOperations;
            },
            [&](const morvane::Ternary& v) {
                last = v;
                return true;
            });
    } catch (const morvane::Error&) {
        failed = true;
    }
    Check(result.has_value() != failed);  // never stopped by the step count
    if (result) {
        Check(last == result);  // the entry's value is its last expression's
        ans = *result;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane;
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
    morvane::Ternary ans;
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
            // The engine is the other target's business: a few of its conversions per input
            // keep this one fast.
            const DigitSet& set = kDigitSets[index % kDigitSets.size()];
            const bool forward = !fromTernary && index < kForwardLines;
            c = forward ? Convert(line, set) : ConvertFromTernary(line, set);
            if (forward) {
                // --digits takes a shorter way, which must end in the same digits or error.
                const Conversion digitsOnly = ConvertDigitsOnly(line, set);
                Check(digitsOnly.digits == c.digits && digitsOnly.error == c.error);
            } else {
                CheckFromTernary(line, set, c);
            }
        }
        CheckRecord(JsonRecord(c, false), c);
        if (status == LineReader::Status::Line) CheckAnySize(line, fromTernary, ans);
        ++index;
    }
    Check(index == expected.size());
    return 0;
}

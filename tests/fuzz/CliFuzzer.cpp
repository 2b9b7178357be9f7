// Any bytes as morvane-solve's standard input: the line reader splits them as the rule says,
// in reads of any size, and every JSON record is one line of valid JSON that nlohmann-json
// parses back to the conversion's own texts. Each line is also read as --any-size and --calc
// read it: a value's digits give the value back, and its record is valid JSON that holds them.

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

#include "cli/BigConversion.h"
#include "cli/Calc.h"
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
    CheckTexts(record["working"], c.working);
    CheckTexts(record["powers"], c.powers);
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

// The batch writes a valid entry of the other way straight from its digits: the same bytes as
// the conversion's own, in each format, and none for an entry it refuses.
void CheckDirectFromTernary(const std::string& line, const morvane::cli::DigitSet& set,
                            const morvane::cli::Conversion& c) {
    using namespace morvane::cli;
    const std::optional<TernaryNumber> number = ReadTernary(line, set);
    Check(number.has_value() == (c.result.has_value() && !line.empty()));
    if (!number) return;
    std::string direct, whole;
    bool first = false;
    AppendHumanFromTernary(direct, line, *number, first);
    first = false;
    AppendHuman(whole, c, first);
    Check(direct == whole);
    direct.clear();
    whole.clear();
    AppendJsonFromTernary(direct, line, *number, set);
    AppendJson(whole, c);
    Check(direct == whole);
    direct.clear();
    AppendDecimalLine(direct, number->value);
    Check(direct == *c.result + "\n");
}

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

// The --any-size and --calc readings of a line, and the record of a value beyond the window.
void CheckAnySize(const std::string& line, bool fromTernary) {
    using namespace morvane::cli;
    static const int fd = ::memfd_create("cli-fuzzer", 0);
    Check(fd >= 0);
    std::optional<mpz_class> value;
    std::string digits;
    if (fromTernary) {
        if (const std::optional<std::string> read = ReadTernaryBeyondWindow(line, {})) {
            digits = *read;
            value = BalancedValue(digits);
            Check(BalancedDigits(*value) == digits);
        }
    } else if ((value = ReadBeyondWindow(line))) {
        Check(line.size() > kMaxEntryLength || !WithinWindow(*value));
        digits = BalancedDigits(*value);
        Check(BalancedValue(digits) == *value);
    }
    if (value && digits.size() < 200) {  // the working grows as the square of the digits
        Check(digits == "0" || digits[0] != '0');
        Sink out(fd);
        BigShow show;
        show.format = Format::Json;
        show.fromTernary = fromTernary;
        bool first = true;
        std::optional<std::string> failure;
        Check(WriteBigConversion(out, show, line, *value, digits, first, failure) && out.Flush());
        const std::string json = Written(fd);
        Check(!json.empty() && json.back() == '\n' && json.find('\n') == json.size() - 1);
        const auto record = nlohmann::ordered_json::parse(json);
        Check(record["digits"] == digits && !failure);
        Check(record["result"] == (fromTernary ? value->get_str(10)
                                   : digits.size() < 40
                                       ? std::string(40 - digits.size(), '0') + digits
                                       : digits));
        const auto nonzero = static_cast<std::size_t>(
            std::count_if(digits.begin(), digits.end(), [](char d) { return d != '0'; }));
        Check(record["working"].size() == 1 + std::max<std::size_t>(nonzero, 1));
    }
    std::size_t steps = 0;
    const Calculation c =
        Calculate(line, {}, [&](char, const mpz_class*, const mpz_class&, const mpz_class& result) {
            Check(mpz_sizeinbase(result.get_mpz_t(), 2) <= kMaxValueBits);
            return ++steps <= kMaxCalcOperations;
        });
    Check(!c.stopped);
    Check(c.value.has_value() != !c.error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
                CheckDirectFromTernary(line, set, c);
            }
        }
        std::string json;
        AppendJson(json, c);
        CheckRecord(json, c);
        if (status == LineReader::Status::Line) CheckAnySize(line, fromTernary);
        ++index;
    }
    Check(index == expected.size());
    return 0;
}

// morvane-solve as a script sees it: arguments, standard input, output, exit status, and what
// happens when its input or output misbehaves. The program runs without a shell.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Reference.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

namespace {

using namespace morvane::test;

const std::string kUsageHint = "Try 'morvane-solve --help'.\n";

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ArgumentVectors : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentVectors, GiveTheirStatusOutputAndErrors) {
    const Case& c = GetParam();
    const Outcome o = RunTool(c.arguments, c.input);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
}

const std::string kHundred =
    "100 =    100 =\n"
    " + 81     + 3^4\n"
    " + 27     + 3^3\n"
    " - 9      - 3^2\n"
    " + 1      + 3^0\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, ArgumentVectors,
    ::testing::Values(
        Case{"json_record",
             {"--json", "100"},
             "",
             0,
             R"({"entry": "100", "working": ["100 =", " + 81", " + 27", " - 9", " + 1"], )"
             R"("powers": ["100 =", " + 3^4", " + 3^3", " - 3^2", " + 3^0"], )"
             R"("result": "00000000000000000000000000000000000++-0+", "digits": "++-0+", )"
             R"("error": null})"
             "\n",
             ""},
        Case{"json_reading_error",
             {"12a", "--json"},
             "",
             1,
             R"({"entry": "12a", "working": [], "powers": [], "result": null, "digits": null, )"
             R"("error": "'12a' is not a valid integer value."})"
             "\n",
             ""},
        Case{"json_beyond_the_range",
             {"--json", "9223372036854775807"},
             "",
             1,
             R"({"entry": "9223372036854775807", "working": ["9223372036854775807 ="], )"
             R"("powers": ["9223372036854775807 ="], "result": null, "digits": null, )"
             R"("error": "Invalid floating point operation."})"
             "\n",
             ""},
        // A failure in JSON is its record's "error" alone, whichever way the entry went.
        Case{"json_calc_failure",
             {"--json", "--calc", "1/0"},
             "",
             1,
             R"({"entry": "1/0", "operations": [], "value": null, "working": [], "powers": [], )"
             R"("result": null, "digits": null, "error": "division by zero at character 2"})"
             "\n",
             ""},
        Case{"json_any_size_width_failure",
             {"--json", "--any-size", "--width=3", "4052555153018976513"},
             "",
             1,
             R"({"entry": "4052555153018976513", "working": ["4052555153018976513 =", )"
             R"(" + 4052555153018976267", " + 243", " + 3"], )"
             R"("powers": ["4052555153018976513 =", " + 3^39", " + 3^5", " + 3^1"], )"
             R"("result": "+000000000000000000000000000000000+000+0", "digits": null, )"
             R"("error": "'4052555153018976513' needs 40 digits, more than --width=3"})"
             "\n",
             ""},
        Case{"json_empty_entry",
             {"--json", ""},
             "",
             0,
             R"({"entry": "", "working": [], "powers": [], "result": null, "digits": null, )"
             R"("error": null})"
             "\n",
             ""},
        // An empty line is nothing to compute, as it is nothing to convert.
        Case{"calc_empty_entry_for_people",
             {"--calc"},
             "1\n\n2\n",
             0,
             "1 =     1 =\n"
             " + 1     + 3^0\n"
             "Result: 000000000000000000000000000000000000000+\n"
             "\n"
             "2 =     2 =\n"
             " + 3     + 3^1\n"
             " - 1     - 3^0\n"
             "Result: 00000000000000000000000000000000000000+-\n",
             ""},
        Case{"calc_empty_entry_digits", {"--calc", "--digits"}, "1\n\n2\n", 0, "+\n\n+-\n", ""},
        Case{"calc_empty_entry_json",
             {"--calc", "--json", ""},
             "",
             0,
             R"({"entry": "", "operations": [], "value": null, "working": [], "powers": [], )"
             R"("result": null, "digits": null, "error": null})"
             "\n",
             ""},
        // The --width error of a calculation quotes what was typed, within the window's range
        // and beyond it.
        Case{"calc_width_error_names_the_expression",
             {"--calc", "--digits", "--width=2", "3*3", "2^70", "2"},
             "",
             1,
             "\n\n+-\n",
             "morvane-solve: '3*3' needs 3 digits, more than --width=2\n"
             "morvane-solve: '2^70' needs 45 digits, more than --width=2\n"},
        Case{"json_line_separators_escaped",
             {"--json", "\xE2\x80\xA8\xE2\x80\xA9\xC2\x85"},
             "",
             1,
             R"({"entry": "\u2028\u2029\u0085", "working": [], "powers": [], "result": null, )"
             R"("digits": null, "error": "'\u2028\u2029\u0085' is not a valid integer value."})"
             "\n",
             ""},
        Case{"for_people",
             {"100", "5"},
             "",
             0,
             kHundred + "Result: 00000000000000000000000000000000000++-0+\n"
                        "\n"
                        "5 =     5 =\n"
                        " + 9     + 3^2\n"
                        " - 3     - 3^1\n"
                        " - 1     - 3^0\n"
                        "Result: 0000000000000000000000000000000000000+--\n",
             ""},
        Case{"failures_name_their_entry",
             {"4052555153018976513", "12a", "1"},
             "",
             1,
             "4052555153018976513 =    4052555153018976513 =\n"
             "\n"
             "1 =     1 =\n"
             " + 1     + 3^0\n"
             "Result: 000000000000000000000000000000000000000+\n",
             "morvane-solve: 4052555153018976513: Invalid floating point operation. The largest "
             "magnitude converted is 4052555153018976512.\n"
             "morvane-solve: '12a' is not a valid integer value.\n"},
        Case{"control_characters_escaped_for_people",
             {"\x1b[31m\r"},
             "",
             1,
             "",
             "morvane-solve: '\\x1b[31m\\r' is not a valid integer value.\n"},
        Case{"bidi_controls_escaped_for_people",
             {"1\xE2\x80\xAE"
              "2\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xD8\x9C"},
             "",
             1,
             "",
             "morvane-solve: '1\\u202e2\\u200e\\u200f\\u202a\\u2066\\u2069\\u061c' is not a "
             "valid integer value.\n"},
        Case{"json_keeps_bidi_controls_as_text",
             {"--json",
              "1\xE2\x80\xAE"
              "2"},
             "",
             1,
             "{\"entry\": \"1\xE2\x80\xAE"
             "2\", \"working\": [], \"powers\": [], \"result\": null, "
             "\"digits\": null, \"error\": \"'1\xE2\x80\xAE"
             "2' is not a valid integer value.\"}\n",
             ""},
        Case{"negatives_are_entries",
             {"--digits", "-5", "-$10", "-0x1F", "- 5"},
             "",
             1,
             "-++\n-++-\n-0--\n\n",
             "morvane-solve: '- 5' is not a valid integer value.\n"},
        Case{"double_dash_ends_options",
             {"--digits", "--", "--json", "-h"},
             "",
             1,
             "\n\n",
             "morvane-solve: '--json' is not a valid integer value.\n"
             "morvane-solve: '-h' is not a valid integer value.\n"},
        Case{"digits",
             {"--digits", "100", "-100", "0", "$FFFFFFFFFFFFFFFF", "", "12a", "7"},
             "",
             1,
             "++-0+\n--+0-\n0\n-\n\n\n+-+\n",
             "morvane-solve: '12a' is not a valid integer value.\n"},
        Case{"from_ternary",
             {"--from-ternary", "--json", "++-0+", "???", "0000", "--", "--+0-"},
             "",
             0,
             R"({"entry": "++-0+", "working": ["++-0+ =", " + 81", " + 27", " - 9", " + 1"], )"
             R"("powers": ["++-0+ =", " + 3^4", " + 3^3", " - 3^2", " + 3^0"], )"
             R"("result": "100", "digits": "++-0+", "error": null})"
             "\n"
             R"({"entry": "???", "working": ["??? =", "0"], "powers": ["??? =", "???"], )"
             R"("result": "0", "digits": "0", "error": null})"
             "\n"
             R"({"entry": "0000", "working": ["0000 =", "0"], "powers": ["0000 =", "???"], )"
             R"("result": "0", "digits": "0", "error": null})"
             "\n"
             R"({"entry": "--+0-", "working": ["--+0- =", " - 81", " - 27", " + 9", " - 1"], )"
             R"("powers": ["--+0- =", " - 3^4", " - 3^3", " + 3^2", " - 3^0"], )"
             R"("result": "-100", "digits": "--+0-", "error": null})"
             "\n",
             ""},
        Case{"from_ternary_forty_digits",
             {"--from-ternary", "--digits", "--", std::string(40, '+'), std::string(40, '-'),
              "00000000000000000000000000000000000++-0+"},
             "",
             0,
             "6078832729528464400\n-6078832729528464400\n100\n",
             ""},
        Case{"from_ternary_for_people",
             {"--from-ternary", "+-"},
             "",
             0,
             "+- =    +- =\n + 3     + 3^1\n - 1     - 3^0\nResult: 2\n",
             ""},
        Case{"from_ternary_refusals",
             {"--from-ternary", "--digits", "12", std::string(41, '+'), " +", "?\?"},
             "",
             1,
             "\n\n\n\n",
             "morvane-solve: '12' is not a valid balanced-ternary number.\n"
             "morvane-solve: '" +
                 std::string(41, '+') +
                 "' is not a valid balanced-ternary number.\n"
                 "morvane-solve: ' +' is not a valid balanced-ternary number.\n"
                 "morvane-solve: '?\?' is not a valid balanced-ternary number.\n"},
        Case{"from_ternary_digits_are_the_decimal_value",
             {"--from-ternary", "--digits", "++-0+", "???", "0000", "12", "--", "--+0-",
              "00000000000000000000000000000000000++-0+"},
             "",
             1,
             "100\n0\n0\n\n-100\n100\n",
             "morvane-solve: '12' is not a valid balanced-ternary number.\n"},
        Case{"symbols_spell_the_digits",
             {"--digits", "--symbols=10T", "100", "-100", "0", "$FFFFFFFFFFFFFFFF",
              "-9007199254740992"},
             "",
             0,
             "11T01\nTT10T\n0\nT\nT11011T1T110110111001TTT00T11TT1111\n",
             ""},
        Case{"symbols_reach_json_digits_alone",
             {"--json", "--symbols", "10Z", "5"},
             "",
             0,
             R"({"entry": "5", "working": ["5 =", " + 9", " - 3", " - 1"], )"
             R"("powers": ["5 =", " + 3^2", " - 3^1", " - 3^0"], )"
             R"("result": "0000000000000000000000000000000000000+--", "digits": "1ZZ", )"
             R"("error": null})"
             "\n",
             ""},
        Case{"symbols_read_by_from_ternary",
             {"--from-ternary", "--json", "--symbols=10Z", "1z0", "???", "+-"},
             "",
             1,
             R"({"entry": "1z0", "working": ["1z0 =", " + 9", " - 3"], )"
             R"("powers": ["1z0 =", " + 3^2", " - 3^1"], "result": "6", "digits": "1Z0", )"
             R"("error": null})"
             "\n"
             R"({"entry": "???", "working": [], "powers": [], "result": null, "digits": null, )"
             R"("error": "'???' is not a valid balanced-ternary number."})"
             "\n"
             R"({"entry": "+-", "working": [], "powers": [], "result": null, "digits": null, )"
             R"("error": "'+-' is not a valid balanced-ternary number."})"
             "\n",
             ""},
        Case{"symbols_lower_case_only_for_capitals",
             {"--from-ternary", "--digits", "--symbols=10T", "1T", "1t", "1TT0", "1i"},
             "",
             1,
             "2\n2\n15\n\n",
             "morvane-solve: '1i' is not a valid balanced-ternary number.\n"},
        Case{"symbols_i_is_lower_case_only",
             {"--from-ternary", "--digits", "--symbols=10i", "1i", "1I"},
             "",
             1,
             "2\n\n",
             "morvane-solve: '1I' is not a valid balanced-ternary number.\n"},
        Case{"long_option_prefixes",
             {"--dig", "--s", "10T", "--fr", "1T1", "--sym=10T", "1t"},
             "",
             0,
             "7\n2\n",
             ""},
        Case{"symbols_unknown_set",
             {"--symbols=+0T", "1"},
             "",
             2,
             "",
             "morvane-solve: unknown digit set '+0T' (choose +0-, 10T, 10i or 10Z)\n" + kUsageHint},
        Case{"symbols_without_a_set",
             {"1", "--symbols"},
             "",
             2,
             "",
             "morvane-solve: option '--symbols' needs a value\n" + kUsageHint},
        Case{"option_without_a_value_given_one",
             {"--js=yes", "1"},
             "",
             2,
             "",
             "morvane-solve: option '--json' takes no value\n" + kUsageHint},
        Case{"unknown_long_option",
             {"100", "--jsn"},
             "",
             2,
             "",
             "morvane-solve: unknown option '--jsn'\n" + kUsageHint},
        Case{"unknown_option_with_a_value",
             {"--jsn=yes", "1"},
             "",
             2,
             "",
             "morvane-solve: unknown option '--jsn=yes'\n" + kUsageHint},
        Case{"option_without_a_name",
             {"--=x", "5"},
             "",
             2,
             "",
             "morvane-solve: unknown option '--=x'\n" + kUsageHint},
        Case{"unknown_short_option",
             {"-json"},
             "",
             2,
             "",
             "morvane-solve: unknown option '-json'\n" + kUsageHint},
        Case{"unknown_letter",
             {"-x"},
             "",
             2,
             "",
             "morvane-solve: unknown option '-x'\n" + kUsageHint},
        Case{"two_formats",
             {"--json", "--digits", "1"},
             "",
             2,
             "",
             "morvane-solve: --json and --digits cannot be used together\n" + kUsageHint},
        Case{"entry_argument_too_long",
             {"--digits", "1", std::string(4097, '1'), std::string(4096, ' ') + "", "2"},
             "",
             1,
             "+\n\n\n+-\n",
             "morvane-solve: entry 2 is longer than 4096 characters\n"
             "morvane-solve: '" +
                 std::string(64, ' ') + "...' is not a valid integer value.\n"},  // its start
        Case{"entry_too_long_after_options_with_values",
             {"--digits", "--symbols", "10T", "1", std::string(4097, '1')},
             "",
             1,
             "1\n\n",
             "morvane-solve: entry 2 is longer than 4096 characters\n"},
        Case{"stdin_lines",
             {"--digits"},
             "100\n-7\n\n12a\n 5\r\n5 \n6\r",
             1,
             "++-0+\n-+-\n\n\n+--\n\n\n",
             "morvane-solve: '12a' is not a valid integer value.\n"
             "morvane-solve: '5 ' is not a valid integer value.\n"
             "morvane-solve: '6\\r' is not a valid integer value.\n"},
        Case{"stdin_line_too_long",
             {"--json"},
             "1\n" + std::string(5000, '7') + "\r\n" + std::string(4096, '0') + "\r\n",
             1,
             R"({"entry": "1", "working": ["1 =", " + 1"], "powers": ["1 =", " + 3^0"], )"
             R"("result": "000000000000000000000000000000000000000+", "digits": "+", )"
             R"("error": null})"
             "\n"
             R"({"entry": null, "working": [], "powers": [], "result": null, "digits": null, )"
             R"("error": "entry 2 is longer than 4096 characters"})"
             "\n"
             R"({"entry": ")" +
                 std::string(4096, '0') + R"(", "working": [")" + std::string(4096, '0') +
                 R"( =", "0"], "powers": [")" + std::string(4096, '0') +
                 R"( =", "???"], "result": "???", "digits": "0", "error": null})"
                 "\n",
             ""}));

TEST(Cli, HelpAndVersion) {
    const char* const mentions[] = {"--json",
                                    "--digits",
                                    "--from-ternary",
                                    "--symbols=SET",
                                    "10T, 10i or 10Z",
                                    "--any-size",
                                    "4000000 characters",
                                    "--width=N",
                                    "--calc",
                                    "0t+-0",
                                    "round down",
                                    "<< >> <=>",
                                    "powmod",
                                    "ans for the last value",
                                    "in --calc, all of it is",
                                    "--full-working",
                                    "4000000\n                  bytes",
                                    "-f, --file=FILE",
                                    "--version",
                                    "Exit status: 0",
                                    "1 if any failed",
                                    "2 for a usage"};
    for (const char* option : {"--help", "-h", "--he"}) {
        const Outcome help = RunTool({"100", option, "--jsn"});
        EXPECT_EQ(help.out.rfind("Usage: morvane-solve", 0), 0u) << option;
        for (const char* mentioned : mentions)
            EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
        for (const std::string& line : Lines(help.out))
            EXPECT_LE(line.size(), 80u) << "wider than a terminal: " << line;
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
    }
    for (const char* option : {"--version", "--v"})
        EXPECT_EQ(RunTool({option}).out.rfind("morvane-solve ", 0), 0u) << option;
}

TEST(Cli, IoFaultsAreReportedNeverSuccess) {
    const struct {
        const char* name;
        ToolRun run;
        int status;
        int signal;
        std::string err;
    } cases[] = {
        {"full disk",
         {{"100"}, "", {}, Stdout::Full},
         2,
         0,
         "morvane-solve: write error: No space left on device\n"},
        {"full disk, help",
         {{"--help"}, "", {}, Stdout::Full},
         2,
         0,
         "morvane-solve: write error: No space left on device\n"},
        {"closed stdout",
         {{"--json"}, "1\n2\n", {}, Stdout::Closed},
         2,
         0,
         "morvane-solve: write error: Bad file descriptor\n"},
        {"folder as stdin",
         {{}, "", fs::path("/"), Stdout::File},
         2,
         0,
         "morvane-solve: read error: Is a directory\n"},
        {"broken pipe", {{"1", "2"}, "", {}, Stdout::BrokenPipe}, -1, SIGPIPE, ""},
    };
    for (const auto& c : cases) {
        const Outcome o = RunTool(c.run);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.signal, c.signal) << c.name;
        EXPECT_EQ(o.err, c.err) << c.name;
    }
}

// Entries of every bit length up to the largest converted, either sign, and the edges of the
// exact range.
std::vector<std::int64_t> EntriesOfEveryLength() {
    std::mt19937_64 random(20261218);
    std::vector<std::int64_t> entries{0,
                                      1,
                                      -1,
                                      9007199254740991,
                                      9007199254740992,
                                      -9007199254740992,
                                      9007199254740993,
                                      -9007199254740993,
                                      morvane::kLargestMagnitude,
                                      -morvane::kLargestMagnitude,
                                      1350851717672992089};
    for (int bits = 1; bits <= 62; ++bits) {
        for (int i = 0; i < 30; ++i) {
            auto v = static_cast<std::int64_t>(random() >> (64 - bits));
            if (static_cast<std::uint64_t>(v) > morvane::reference::kLargestConverted) continue;
            entries.push_back(i % 2 ? -v : v);
        }
    }
    return entries;
}

// The magnitudes where a conversion changes its way or its length: each power of three and
// each (3^k - 1) / 2, where the digits grow, each power of two, and the largest converted, each
// with its neighbours; in decimal and hexadecimal, either sign, the hexadecimal ones also as
// the 64-bit pattern of the negative. Each with whether it is converted.
std::vector<std::pair<std::string, bool>> EdgeEntries() {
    std::vector<std::uint64_t> magnitudes;
    const auto around = [&](std::uint64_t m) {
        for (const std::uint64_t v : {m - 1, m, m + 1}) magnitudes.push_back(v);
    };
    for (std::uint64_t power = 1, k = 0; k <= 40; ++k, power *= 3) {
        around(power);
        around((power - 1) / 2);
    }
    for (int k = 0; k < 64; ++k) around(std::uint64_t{1} << k);
    around(morvane::reference::kLargestConverted);
    // A hexadecimal entry is a bit pattern: whether the number it stands for is converted.
    const auto patternConverted = [](std::uint64_t bits) {
        const std::uint64_t magnitude = bits >> 63 ? 0 - bits : bits;
        return magnitude <= morvane::reference::kLargestConverted;
    };
    std::vector<std::pair<std::string, bool>> entries;
    for (const std::uint64_t m : magnitudes) {
        const bool converted = m <= morvane::reference::kLargestConverted;
        entries.emplace_back(std::to_string(m), converted);
        entries.emplace_back("-" + std::to_string(m), converted);
        char hex[24];
        std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(m));
        entries.emplace_back(hex, patternConverted(m));
        entries.emplace_back(std::string("-") + hex, patternConverted(m));
        std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(m));
        entries.emplace_back(hex, patternConverted(m));
        std::snprintf(hex, sizeof hex, "$%016llX", static_cast<unsigned long long>(0 - m));
        entries.emplace_back(hex, patternConverted(0 - m));
    }
    return entries;
}

// --digits takes a shorter way than the whole conversion; it must print the very digits that
// the whole conversion gives (JSON `digits`), spelled in any set, whatever the entry's form,
// and refuse what it refuses.
TEST(Cli, DigitsAloneAreTheWholeConversionsDigits) {
    std::string input =
        "$FFFFFFFFFFFFFFFF\n -5\n+0\n-0\n007\n0x1f\n-$20000000000000\n"
        "$20000000000001\n12a\n\n4052555153018976513\n";
    const std::size_t firstEdge = Lines(input).size();
    const std::vector<std::pair<std::string, bool>> edges = EdgeEntries();
    for (const auto& [e, converted] : edges) input += e + "\n";
    for (const std::int64_t e : EntriesOfEveryLength()) input += std::to_string(e) + "\n";
    for (const char* set : {"+0-", "10T"}) {
        const std::string symbols = std::string("--symbols=") + set;
        const Outcome digits = RunTool({"--digits", symbols}, input);
        const Outcome json = RunTool({"--json", symbols}, input);
        EXPECT_EQ(digits.status, 1) << digits.err;
        const std::vector<std::string> shown = Lines(digits.out);
        const std::vector<std::string> records = Lines(json.out);
        ASSERT_EQ(shown.size(), records.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::string wanted =
                shown[i].empty() ? R"("digits": null)" : R"("digits": ")" + shown[i] + "\"";
            EXPECT_NE(records[i].find(wanted), std::string::npos) << set << ": " << records[i];
        }
        for (std::size_t i = 0; i < edges.size(); ++i)
            EXPECT_EQ(!shown.at(firstEdge + i).empty(), edges[i].second) << edges[i].first;
    }
}

// Every entry of the exact range comes back from its digits.
TEST(Cli, FromTernaryOfDigitsGivesTheEntryBack) {
    const std::vector<std::int64_t> entries = EntriesOfEveryLength();
    std::string input;
    for (const std::int64_t e : entries) input += std::to_string(e) + "\n";
    const Outcome digits = RunTool({"--digits"}, input);
    ASSERT_EQ(digits.status, 0) << digits.err;
    const Outcome back = RunTool({"--from-ternary", "--json"}, digits.out);
    ASSERT_EQ(back.status, 0) << back.err;
    const std::vector<std::string> records = Lines(back.out);
    ASSERT_EQ(records.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(records[i]).at("result"), std::to_string(entries[i]))
            << records[i];
}

// Standard input left non-blocking by whoever opened it, with the entries arriving late: the
// batch waits for them instead of failing on the empty pipe.
TEST(Cli, NonBlockingInputIsWaitedFor) {
    const morvane::test::TemporaryFolder dir;
    const fs::path out = dir.path() / "out", err = dir.path() / "err";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[1]);
        ::dup2(ends[0], STDIN_FILENO);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        ::execl(MORVANE_SOLVE, MORVANE_SOLVE, "--digits", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[0]);
    const auto previous =
        ::signal(SIGPIPE, SIG_IGN);  // a reader that gave up is a failure, not a kill
    for (const char* line : {"100\n", "-7\n"}) {
        // In poll, on the empty pipe: its read met EAGAIN.
        ASSERT_TRUE(WaitUntilPolling(pid)) << "morvane-solve ended before " << line << Slurp(err);
        EXPECT_GT(::write(ends[1], line, std::char_traits<char>::length(line)), 0)
            << "morvane-solve stopped reading";
    }
    ::signal(SIGPIPE, previous);
    ::close(ends[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(Slurp(err), "");
    EXPECT_EQ(Slurp(out), "++-0+\n-+-\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Far more than a pipe holds, to a file and to a non-blocking pipe read slowly: every record
// arrives, in order.
TEST(Cli, LongBatchStreams) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += std::to_string(i * 7919 - 50000000) + "\n";
    const Outcome toFile = RunTool({"--json"}, input);
    const std::vector<std::string> records = Lines(toFile.out);
    EXPECT_EQ(records.size(), 3000u);
    for (const std::string& record : records)
        ASSERT_TRUE(nlohmann::json::parse(record).at("error").is_null()) << record;
    EXPECT_EQ(toFile.status, 0);
    ASSERT_GT(toFile.out.size(), 4u << 16);

    const Outcome toPipe = RunTool(ToolRun{{"--json"}, input, {}, Stdout::SlowPipe});
    EXPECT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_GT(toPipe.fullPipeWaits, 0) << "no write met the pipe full";
    EXPECT_EQ(toPipe.err, "");
    EXPECT_TRUE(toPipe.out == toFile.out)
        << toPipe.out.size() << " of " << toFile.out.size() << " bytes arrived";
}

TEST(Cli, JsonIsValidWhateverTheBytes) {
    const Outcome o = RunTool({"--json"}, std::string("\"\\\x01\xFF\xC3\xA9\n", 7));
    EXPECT_EQ(o.out,
              "{\"entry\": \"\\\"\\\\\\u0001\xEF\xBF\xBD\xC3\xA9\", \"working\": [], "
              "\"powers\": [], \"result\": null, \"digits\": null, \"error\": \"'\\\"\\\\\\u0001"
              "\xEF\xBF\xBD\xC3\xA9' is not a valid integer value.\"}\n");
}

}  // namespace

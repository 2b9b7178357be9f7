// The library's answers against morvane-solve's records on the shared case table
// (tests/lib/cases.json): the window's SOLVE with --json, the other way, --any-size and --calc,
// each entry's record field by field.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <morvane/morvane.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"

namespace {

using morvane::DigitSet;
using morvane::Ternary;
using Json = nlohmann::ordered_json;

// The fields of a record that hold a conversion, with null as nothing.
struct Fields {
    // A default Fields has no lines and three nulls, which is also the record expected for an
    // empty entry.
    std::vector<std::string> working, powers;
    std::optional<std::string> result, digits, error;
    friend bool operator==(const Fields&, const Fields&) = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
    const auto text = [](const std::optional<std::string>& s) { return s ? *s : "null"; };
    out << "working:";
    for (const std::string& line : f.working) out << " [" << line << "]";
    out << " powers:";
    for (const std::string& line : f.powers) out << " [" << line << "]";
    return out << " result " << text(f.result) << " digits " << text(f.digits) << " error "
               << text(f.error);
}

std::optional<std::string> Text(const Json& value) {
    // Anything but null must be a JSON string here: get throws on a number or an array, and that
    // fails the test.
    if (value.is_null()) return std::nullopt;
    return value.get<std::string>();
}

Fields FromRecord(const Json& record) {
    return {record["working"].get<std::vector<std::string>>(),
            record["powers"].get<std::vector<std::string>>(), Text(record["result"]),
            Text(record["digits"]), Text(record["error"])};
}

Fields FromSolve(const morvane::SolveRecord& r) {
    // A SolveRecord that did not fail has an empty error text where the JSON has null, so the text
    // is taken over just for a failure.
    std::optional<std::string> error;
    if (r.Failed()) error = r.error;
    return {r.working, r.powers, r.result, r.digits, error};
}

// A value's record as the window would write it, at any size, under `header`.
Fields FromValue(const std::string& header, const Ternary& value, bool fromTernary,
                 const DigitSet& set = {}) {
    Fields f;
    const morvane::Terms terms(value);
    morvane::WorkingRows rows(header, terms);
    // The first row is the header, "100 =" for 100, and one row for each term follows; Next fills
    // both strings and gives false after the last.
    for (std::string working, powers; rows.Next(working, powers);) {
        f.working.push_back(working);
        f.powers.push_back(powers);
    }
    const std::string digits = value.Digits();
    f.digits = value.Digits(set);
    if (fromTernary)
        f.result = value.Decimal();
    else
        f.result = digits == "0" ? "???" : digits.size() >= 40 ? digits : value.Digits({}, 40);
    return f;
}

// morvane-solve's records of `entries`, one a line on standard input, with `options`.
std::vector<Json> Records(const std::vector<std::string>& entries, const std::string& options) {
    const morvane::test::TemporaryFolder dir;
    const auto input = dir.path() / "entries";
    {
        // The inner scope closes the stream, and so flushes it, before the command opens the file.
        // An empty entry still writes its line, which keeps the records in step with the entries.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& e : entries) out << e << '\n';
    }
    // The shell splits `options`, so "--from-ternary --any-size" arrives as two arguments.
    const std::string command =
        std::string(MORVANE_SOLVE) + " --json " + options + " < " + input.string() + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    // A fatal ASSERT cannot be used in a function that returns a value, so the test goes on from
    // here and the lines below check `pipe` again.
    EXPECT_NE(pipe, nullptr) << command;
    std::string out;
    char block[1 << 16];
    for (std::size_t got; pipe && (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        out.append(block, got);
    if (pipe) ::pclose(pipe);
    std::vector<Json> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) records.push_back(Json::parse(line));
    // A wrong count fails without stopping the test, which is why the callers loop to the smaller
    // of the two sizes.
    EXPECT_EQ(records.size(), entries.size()) << options;
    return records;
}

class MatchesCli : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; the tests then share the parsed table through
    // cases_.
    static void SetUpTestSuite() {
        std::ifstream in(MORVANE_CASES);
        cases_ = Json::parse(in);
    }
    // The table's entries of `mode`, and those that every test adds.
    static std::vector<std::string> Entries(const char* mode, bool generated = true) {
        // A mode the table lacks gives null here, and get throws on it, so a misspelt name cannot
        // pass as an empty list.
        auto entries = cases_[mode].get<std::vector<std::string>>();
        if (!generated) return entries;
        // All four lie far beyond 64 bits. 3^100 - 1 and 3^100 + 1 have 101 digits each: a + at
        // the top, 99 zeros, then - or +.
        const Ternary tenTo1000 = Ternary(10).Pow(1000), threeTo100 = Ternary(3).Pow(100);
        for (const Ternary& v : {tenTo1000, -tenTo1000, threeTo100 - 1, threeTo100 + 1})
            entries.push_back(v.Decimal());
        return entries;
    }
    static Json cases_;
};
Json MatchesCli::cases_;

TEST_F(MatchesCli, TheWindowsSolve) {
    const std::vector<std::string> entries = Entries("solve", false);
    for (const auto& [set, option] :
         {std::pair(DigitSet{}, std::string()),
          std::pair(DigitSet{'1', '0', 'T'}, std::string("--symbols=10T"))}) {
        const std::vector<Json> records = Records(entries, option);
        for (std::size_t i = 0; i < std::min(entries.size(), records.size()); ++i) {
            SCOPED_TRACE(entries[i]);
            EXPECT_EQ(records[i]["entry"], entries[i]);
            const DigitSet digitSet = set;  // a lambda takes no structured binding in C++20
            EXPECT_EQ(FromRecord(records[i]), FromSolve(morvane::Solve(entries[i], digitSet)));
        }
    }
}

TEST_F(MatchesCli, TheOtherWay) {
    const std::vector<std::string> entries = Entries("from_ternary", false);
    const std::vector<Json> records = Records(entries, "--from-ternary");
    for (std::size_t i = 0; i < std::min(entries.size(), records.size()); ++i) {
        const std::string& e = entries[i];
        SCOPED_TRACE(e);
        Fields expected;
        if (!e.empty()) {
            try {
                expected = FromValue(e, Ternary::FromDigits(e), true);
            } catch (const morvane::Error& error) {
                // FromDigits threw before `expected` was assigned, so the lines, result and digits
                // stay empty and the error stands alone, without even a header line.
                expected.error = error.Message();
            }
        }
        EXPECT_EQ(FromRecord(records[i]), expected);
    }
    // Beyond 40 digits, with --any-size: 10^1000 and its kin, both ways.
    std::vector<std::string> digits;
    for (const std::string& e : Entries("any_size")) {
        try {
            // The table's entries are decimal or hexadecimal, so their digits are made here to
            // serve as input the other way; those that ReadEntry refuses have none and are
            // skipped.
            const std::string d = morvane::ReadEntry(e).Digits();
            if (d.size() > 40) digits.push_back(d);
        } catch (const morvane::Error&) {
        }
    }
    const std::vector<Json> big = Records(digits, "--from-ternary --any-size");
    // No try is needed: these strings came from Digits, and FromDigits reads them back.
    for (std::size_t i = 0; i < std::min(digits.size(), big.size()); ++i)
        EXPECT_EQ(FromRecord(big[i]), FromValue(digits[i], Ternary::FromDigits(digits[i]), true));
}

TEST_F(MatchesCli, AnySize) {
    std::vector<std::string> entries = Entries("any_size");
    // Too long for the window's reading, though its value is small.
    entries.push_back(std::string(5000, '0') + "7");
    const std::vector<Json> records = Records(entries, "--any-size");
    for (std::size_t i = 0; i < std::min(entries.size(), records.size()); ++i) {
        const std::string& e = entries[i];
        SCOPED_TRACE(e);
        // The window's own conversion where it gives the entry, the library's at any size
        // where it cannot, and the window's refusal of what is no number at all.
        Fields expected;
        try {
            const Ternary value = morvane::ReadEntry(e);
            // Stays false in two cases: ReadWindowEntry throws, as for the 5001 characters added
            // above, or it reads a value too large to convert, such as 9223372036854775807.
            bool window = false;
            try {
                window = morvane::WithinWindow(morvane::ReadWindowEntry(e));
            } catch (const morvane::Error&) {
            }
            expected = window ? FromSolve(morvane::Solve(e)) : FromValue(e, value, false);
        } catch (const morvane::Error&) {
            // Solve returns its refusal of "12a" as a record instead of throwing. The empty entry
            // comes here too: ReadEntry refuses it, while Solve gives a record without lines or
            // error.
            expected = FromSolve(morvane::Solve(e));
        }
        EXPECT_EQ(FromRecord(records[i]), expected);
    }
}

TEST_F(MatchesCli, Calculations) {
    std::vector<std::string> entries = Entries("calc", false);
    entries.push_back("10^1000 - 3^100");
    const std::vector<Json> records = Records(entries, "--calc");
    for (std::size_t i = 0; i < std::min(entries.size(), records.size()); ++i) {
        const std::string& e = entries[i];
        SCOPED_TRACE(e);
        // An explicit array, because a default Json is null and would not equal the [] of an entry
        // without operations.
        Json operations = Json::array();
        std::optional<Ternary> value;
        std::optional<std::string> error;
        if (!e.empty()) {
            try {
                value = morvane::Calculate(e, {}, [&](const morvane::Step& s) {
                    Json operands = Json::array();
                    // Operands and results are compared as decimal strings, since a JSON number
                    // could not hold 10^1000 exactly.
                    for (const Ternary& o : s.operands) operands.push_back(o.Decimal());
                    operations.push_back(
                        Json{{"operator", std::string(morvane::Symbol(s.operation))},
                             {"operands", operands},
                             {"result", s.result.Decimal()}});
                    return true;
                });
            } catch (const morvane::Error& failure) {
                // Steps reported before the failure stay in `operations` and are compared below as
                // well.
                error = failure.Message();
            }
        }
        EXPECT_EQ(records[i]["operations"], operations);
        EXPECT_EQ(Text(records[i]["value"]),
                  value ? std::optional(value->Decimal()) : std::nullopt);
        Fields expected;
        expected.error = error;
        if (value) {
            const std::string decimal = value->Decimal();
            // The header is the value's decimal, not the calculation's text. 10^1000 - 3^100 is
            // outside the window and takes the second way.
            expected = morvane::WithinWindow(*value) ? FromSolve(morvane::Solve(decimal))
                                                     : FromValue(decimal, *value, false);
        }
        EXPECT_EQ(FromRecord(records[i]), expected);
    }
}

}  // namespace

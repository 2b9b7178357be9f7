// Whole conversions through an in-memory main window.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/SolveCommand.h"
#include "engine/morvaneunit.h"
#include "tests/support/CaseName.h"
#include "tests/support/Reference.h"

namespace morvane {
namespace {

using Lines = std::vector<std::string>;

// Runs one conversion as the SOLVE command does: output emptied first.
void SolveCommand(MemoryForm& form, const std::string& entry) {
    form.SetEntry(entry);
    // A refused entry such as "12a" leaves the output untouched, so without this step the lines
    // and result of an earlier run on the same form would still stand there and could pass for
    // this one's.
    form.ClearOutput();
    Solve();
}

struct ConversionCase {
    std::string entry;
    Lines working;
    Lines powers;
    std::string result;
};

// GoogleTest finds this overload by its name and the argument's namespace, and uses it to show the
// parameter when a case fails. It has to stay in the same namespace as the struct.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << '"' << c.entry << '"'; }

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, WritesTheWorkingAndTheResult) {
    const ConversionCase& c = GetParam();
    MemoryForm form;
    SolveCommand(form, c.entry);
    EXPECT_EQ(form.working, c.working);
    EXPECT_EQ(form.powers, c.powers);
    EXPECT_EQ(form.result, c.result);
}

// 100 shows how the lists and the digits relate: 81 + 27 - 9 + 1 uses 3^4, 3^3, 3^2 and 3^0, so
// 3^1 gets no line but still a 0 in "++-0+", and 35 zeros fill the row to 40. Its negative swaps
// each sign. "007" and "$1F" keep their typed form in the headers while converting as 7 and 31.
// GoogleTest allows only letters, digits and underscores in a case name, hence the name function
// at the end.
INSTANTIATE_TEST_SUITE_P(
    Solve, Conversion,
    ::testing::Values(
        ConversionCase{"1", {"1 =", " + 1"}, {"1 =", " + 3^0"}, std::string(39, '0') + "+"},
        ConversionCase{
            "2", {"2 =", " + 3", " - 1"}, {"2 =", " + 3^1", " - 3^0"}, std::string(38, '0') + "+-"},
        ConversionCase{
            "4", {"4 =", " + 3", " + 1"}, {"4 =", " + 3^1", " + 3^0"}, std::string(38, '0') + "++"},
        ConversionCase{"5",
                       {"5 =", " + 9", " - 3", " - 1"},
                       {"5 =", " + 3^2", " - 3^1", " - 3^0"},
                       std::string(37, '0') + "+--"},
        ConversionCase{"13",
                       {"13 =", " + 9", " + 3", " + 1"},
                       {"13 =", " + 3^2", " + 3^1", " + 3^0"},
                       std::string(37, '0') + "+++"},
        ConversionCase{"100",
                       {"100 =", " + 81", " + 27", " - 9", " + 1"},
                       {"100 =", " + 3^4", " + 3^3", " - 3^2", " + 3^0"},
                       std::string(35, '0') + "++-0+"},
        ConversionCase{"-7",
                       {"-7 =", " - 9", " + 3", " - 1"},
                       {"-7 =", " - 3^2", " + 3^1", " - 3^0"},
                       std::string(37, '0') + "-+-"},
        ConversionCase{"-100",
                       {"-100 =", " - 81", " - 27", " + 9", " - 1"},
                       {"-100 =", " - 3^4", " - 3^3", " + 3^2", " - 3^0"},
                       std::string(35, '0') + "--+0-"},
        ConversionCase{"27", {"27 =", " + 27"}, {"27 =", " + 3^3"}, std::string(36, '0') + "+000"},
        ConversionCase{"0", {"0 =", "0"}, {"0 =", "???"}, "???"},
        ConversionCase{"-0", {"-0 =", "0"}, {"-0 =", "???"}, "???"},
        ConversionCase{"007",
                       {"007 =", " + 9", " - 3", " + 1"},
                       {"007 =", " + 3^2", " - 3^1", " + 3^0"},
                       std::string(37, '0') + "+-+"},
        ConversionCase{"$1F",
                       {"$1F =", " + 27", " + 3", " + 1"},
                       {"$1F =", " + 3^3", " + 3^1", " + 3^0"},
                       std::string(36, '0') + "+0++"},
        ConversionCase{"5559060566555523",
                       {"5559060566555523 =", " + 5559060566555523"},
                       {"5559060566555523 =", " + 3^33"},
                       "000000+" + std::string(33, '0')}),
    [](const auto& info) { return test::CaseName(info.param.entry); });

// The entry is the sum of 3^0 to 3^33, the largest value that 34 digits can hold, so each power is
// used once and added. One more would start at 3^34 instead and subtract all the others.
TEST(Solve, LowerPowersAllTheWayDown) {
    MemoryForm form;
    SolveCommand(form, "8338590849833284");  // (3^34 - 1) / 2
    Lines working{"8338590849833284 ="}, powers{"8338590849833284 ="};
    for (int k = 33; k >= 0; --k) {
        working.push_back(" + " + std::to_string(reference::ExactPower(k)));
        powers.push_back(" + 3^" + std::to_string(k));
    }
    EXPECT_EQ(form.working, working);
    EXPECT_EQ(form.powers, powers);
    EXPECT_EQ(form.result, "000000" + std::string(34, '+'));
}

// The entry is 2^53. It lies above (3^34 - 1) / 2 = 8338590849833284, so the first term is the
// larger 3^34 and the next ones come off it. The 29 lines are the header and 28 terms, matching
// the 28 nonzero digits in the result.
TEST(Solve, TopOfTheExactRange) {
    MemoryForm form;
    SolveCommand(form, "9007199254740992");
    ASSERT_EQ(form.working.size(), 29u);
    EXPECT_EQ(Lines(form.powers.begin(), form.powers.begin() + 5),
              (Lines{"9007199254740992 =", " + 3^34", " - 3^33", " - 3^32", " - 3^30"}));
    EXPECT_EQ(Lines(form.working.begin(), form.working.begin() + 5),
              (Lines{"9007199254740992 =", " + 16677181699666569", " - 5559060566555523",
                     " - 1853020188851841", " - 205891132094649"}));
    EXPECT_EQ(form.result, "00000+--0--+-+--0--0---00-+++00+--++----");

    // The first form is still alive here. Solve takes no form as argument, so this also expects
    // the run to read from and write to the newer one.
    MemoryForm mirror;
    SolveCommand(mirror, "-9007199254740992");
    EXPECT_EQ(mirror.working.front(), "-9007199254740992 =");
    EXPECT_EQ(mirror.result, "00000-++0++-+-++0++0+++00+---00-++--++++");
    for (std::size_t i = 1; i < form.powers.size(); ++i) {
        std::string flipped = form.powers[i];
        flipped[1] = flipped[1] == '+' ? '-' : '+';
        EXPECT_EQ(mirror.powers[i], flipped);
    }
}

TEST(Solve, RejectedEntryWritesNothing) {
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, so it is refused
    // as text that is no number. These entries fail before the headers are written, unlike those
    // that parse but are too large.
    for (const std::string entry : {"12a", "   ", "12 ", "9223372036854775808", "-"}) {
        MemoryForm form;
        form.SetEntry(entry);
        try {
            Solve();
            FAIL() << entry;
        } catch (const EConvertError& e) {
            EXPECT_EQ(ReportText(e.Message()), "'" + entry + "' is not a valid integer value.");
        }
        EXPECT_TRUE(form.working.empty());
        EXPECT_TRUE(form.powers.empty());
        EXPECT_FALSE(form.result.has_value());
    }
}

// The limit the command-line tool states is the real one: it converts, the next one up is
// refused, either sign.
TEST(Solve, TheLargestMagnitudeConvertsAndTheNextIsRefused) {
    for (const int sign : {1, -1}) {
        const std::int64_t largest = sign * kLargestMagnitude;
        const std::string entry = std::to_string(largest);
        MemoryForm form;
        SolveCommand(form, entry);
        EXPECT_EQ(form.result, reference::ExpectedConversion(entry, largest).result) << entry;
        // Adding the sign moves away from zero on both sides: one up from the positive limit, one
        // down from the negative one.
        const std::string next = std::to_string(largest + sign);
        EXPECT_THROW(SolveCommand(form, next), EInvalidOp) << next;
    }
}

// Each of these entries fits in 64 bits, so it parses and both headers appear before the refusal.
// 6078832729528464400 is (3^40 - 1) / 2, the sum of all the powers from 3^0 to 3^39: forty digits
// could hold it, yet it is refused too.
TEST(Solve, EntriesBeyondThreeToThe39AreRefusedAfterTheHeaders) {
    for (const std::string& entry :
         Lines{std::to_string(kLargestMagnitude + 1), std::to_string(-kLargestMagnitude - 1),
               "6078832729528464400", "9223372036854775807", "-$8000000000000000",
               "$7FFFFFFFFFFFFFFF"}) {
        MemoryForm form;
        form.SetEntry(entry);
        EXPECT_THROW(Solve(), EInvalidOp) << entry;
        EXPECT_EQ(form.working, Lines{entry + " ="});
        EXPECT_EQ(form.powers, Lines{entry + " ="});
        EXPECT_FALSE(form.result.has_value());
    }
}

// 2026277576509488133 is (3^39 - 1) / 2, the last value that starts at 3^38; the next one, ending
// in 134, starts at 3^39 and subtracts every lower power. 9007199254740993 is 2^53 + 1, the first
// whole number a double cannot hold, so a value passed through a double would show here.
TEST(Solve, TheThresholdAndTheRegionAbove2To53AreExact) {
    for (const std::string& entry :
         Lines{"4052555153018976267", "4052555153018976268", std::to_string(kLargestMagnitude),
               std::to_string(-kLargestMagnitude), "9007199254740993", "-9007199254740993",
               "2026277576509488134", "2026277576509488133", "6078832729528464"}) {
        MemoryForm form;
        SolveCommand(form, entry);
        const std::int64_t value = *reference::ParseEntry(entry);
        const reference::Expected expected = reference::ExpectedConversion(entry, value);
        EXPECT_EQ(form.working, expected.working) << entry;
        EXPECT_EQ(form.powers, expected.powers) << entry;
        EXPECT_EQ(form.result, expected.result) << entry;
    }
}

TEST(Solve, ConversionsInARowAreIndependent) {
    MemoryForm form;
    SolveCommand(form, "0");
    SolveCommand(form, "5");
    EXPECT_EQ(form.result, std::string(37, '0') + "+--");

    // The two entries fail at different points, the first before any output and the second after
    // the headers. Neither may leave anything behind that changes the next conversion.
    for (const std::string failing : {"12a", "9223372036854775807"}) {
        EXPECT_THROW(SolveCommand(form, failing), Exception) << failing;
        SolveCommand(form, "5");
        EXPECT_EQ(form.working, (Lines{"5 =", " + 9", " - 3", " - 1"}));
        EXPECT_EQ(form.powers, (Lines{"5 =", " + 3^2", " - 3^1", " - 3^0"}));
        EXPECT_EQ(form.result, std::string(37, '0') + "+--");
    }
}

// The SOLVE command of the tool and the page: what it does with each kind of entry, and the
// error report's text.
TEST(Solve, TheCommandReportsEachOutcome) {
    using Refusal = SolveReport::Refusal;
    // The line counts tell the outcomes apart: 4 is the header and three terms of 5, 1 is a header
    // alone, and 0 means nothing was written. An empty entry counts as skipped, not as failed.
    const struct {
        std::string entry;
        Refusal refusal;
        std::string error;
        std::size_t workingLines;
    } cases[] = {
        {"", Refusal::None, "", 0},  // nothing at all, as the window does
        {"5", Refusal::None, "", 4},
        {"12a", Refusal::NotANumber, "'12a' is not a valid integer value.", 0},
        {std::to_string(kLargestMagnitude + 1), Refusal::BeyondLargest,
         "Invalid floating point operation.", 1},
    };
    for (const auto& c : cases) {
        MemoryForm form(c.entry);
        const SolveReport report = RunSolveCommand();
        EXPECT_EQ(report.skipped, c.entry.empty()) << c.entry;
        EXPECT_EQ(report.refusal, c.refusal) << c.entry;
        EXPECT_EQ(report.failed(), c.refusal != Refusal::None) << c.entry;
        EXPECT_EQ(report.error, c.error) << c.entry;
        EXPECT_EQ(form.working.size(), c.workingLines) << c.entry;
        EXPECT_EQ(form.result.has_value(), c.entry == "5") << c.entry;
    }
}

// Entries spread over the whole 64-bit range, many magnitudes of each size.
std::vector<std::int64_t> SampleEntries() {
    // The fixed seed gives the same entries on each run, so a failure can be repeated.
    std::mt19937_64 rng(59);
    std::vector<std::int64_t> entries;
    for (int i = 0; i < 6000; ++i) {
        // Shifting by 0 to 63 bits spreads the samples over all sizes. Without it about half would
        // have the top bit set and small values would hardly occur.
        std::uint64_t m = rng() >> (rng() % 64);
        if (i % 4 == 0) m = (std::uint64_t{1} << 53) + (rng() % 5) - 2;  // around 2^53
        // Takes less than 2^62 off the limit, by gaps of widely varying size, so many samples fall
        // close below it.
        if (i % 4 == 1) m = reference::kLargestConverted - (rng() >> (rng() % 62 + 2));
        const auto v = static_cast<std::int64_t>(m);
        // The negation is done on the unsigned value, where it wraps; negating the lowest signed
        // value would overflow.
        entries.push_back(rng() % 2 ? v : static_cast<std::int64_t>(0 - m));
    }
    return entries;
}

TEST(Solve, EveryEntryConvertsToItsBalancedTernaryForm) {
    // Up to the largest converted magnitude the terms add up to the entry and the result is its
    // balanced-ternary form; beyond it the entry is refused after the headers.
    MemoryForm form;
    for (const std::int64_t value : SampleEntries()) {
        const std::string entry = std::to_string(value);
        form.SetEntry(entry);
        form.ClearOutput();
        if (reference::Magnitude(value) > reference::kLargestConverted) {
            ASSERT_THROW(Solve(), EInvalidOp) << entry;
            ASSERT_EQ(form.working.size(), 1u);
            continue;
        }
        Solve();
        const reference::Expected expected = reference::ExpectedConversion(entry, value);
        ASSERT_EQ(form.working, expected.working) << entry;
        ASSERT_EQ(form.powers, expected.powers) << entry;
        ASSERT_EQ(form.result, expected.result) << entry;
        // Zero's only line below the header is "0", too short for the sign and the substr(3) read
        // below.
        if (value == 0) continue;
        reference::Int128 sum = 0;
        for (std::size_t i = 1; i < form.working.size(); ++i) {
            // Skips the three characters of " + " or " - ", so " - 27" gives 27, and the sign is
            // applied from index 1.
            const reference::Int128 term = std::stoll(form.working[i].substr(3));
            sum += form.working[i][1] == '+' ? term : -term;
        }
        ASSERT_TRUE(sum == value) << entry;
    }
}

}  // namespace
}  // namespace morvane

// morvane::Solve: the window's SOLVE exactly, its refusals as records, and its lines against
// the library's own working for entries over the whole range.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::ErrorCode;
using morvane::SolveRecord;
using morvane::Ternary;
using Lines = std::vector<std::string>;

TEST(Solve, TheWindowsLinesAndResult) {
    struct Case {
        std::string entry;
        Lines working, powers;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"1", {"1 =", " + 1"}, {"1 =", " + 3^0"}, std::string(39, '0') + "+"},
        {"2", {"2 =", " + 3", " - 1"}, {"2 =", " + 3^1", " - 3^0"}, std::string(38, '0') + "+-"},
        {"-7",
         {"-7 =", " - 9", " + 3", " - 1"},
         {"-7 =", " - 3^2", " + 3^1", " - 3^0"},
         std::string(37, '0') + "-+-"},
        {"-0", {"-0 =", "0"}, {"-0 =", "???"}, "???"},
        {"007",
         {"007 =", " + 9", " - 3", " + 1"},
         {"007 =", " + 3^2", " - 3^1", " + 3^0"},
         std::string(37, '0') + "+-+"},
        {"$1F",
         {"$1F =", " + 27", " + 3", " + 1"},
         {"$1F =", " + 3^3", " + 3^1", " + 3^0"},
         std::string(36, '0') + "+0++"},
        {"5559060566555523",
         {"5559060566555523 =", " + 5559060566555523"},
         {"5559060566555523 =", " + 3^33"},
         "000000+" + std::string(33, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const SolveRecord r = morvane::Solve(c.entry);
        EXPECT_EQ(r.entry, c.entry);
        EXPECT_EQ(r.working, c.working);
        EXPECT_EQ(r.powers, c.powers);
        EXPECT_EQ(r.result, c.result);
        EXPECT_FALSE(r.Failed());
        EXPECT_EQ(r.error, "");
    }
    EXPECT_EQ(morvane::Solve("100").digits, "++-0+");
    EXPECT_EQ(morvane::Solve("100", {'1', '0', 'T'}).digits, "11T01");
    EXPECT_EQ(morvane::Solve("0", {'1', '0', 'Z'}).digits, "0");
    // 34 digits reach no further than (3^34 - 1) / 2 = 8338590849833284, so this value, 2^53,
    // needs 35 and is padded with 5 zeros.
    EXPECT_EQ(morvane::Solve("9007199254740992").result,
              "00000+--0--+-+--0--0---00-+++00+--++----");
}

TEST(Solve, RefusalsAreRecordsWithTheWindowsText) {
    const SolveRecord notANumber = morvane::Solve("12a");
    EXPECT_EQ(notANumber.code, ErrorCode::NotANumber);
    EXPECT_EQ(notANumber.error, "'12a' is not a valid integer value.");
    EXPECT_TRUE(notANumber.working.empty() && notANumber.powers.empty());
    EXPECT_EQ(notANumber.result, std::nullopt);
    EXPECT_EQ(notANumber.digits, std::nullopt);

    // These are read as numbers but not converted. The first is one past the largest magnitude
    // accepted, and the last is (3^40 - 1) / 2, forty + digits: fitting into 40 places is not
    // enough to be within the window.
    for (const std::string entry : {"4052555153018976513", "-$8000000000000000",
                                    "9223372036854775807", "6078832729528464400"}) {
        SCOPED_TRACE(entry);
        const SolveRecord beyond = morvane::Solve(entry);
        EXPECT_EQ(beyond.code, ErrorCode::BeyondWindow);
        EXPECT_EQ(beyond.error, "Invalid floating point operation.");
        EXPECT_EQ(beyond.working, Lines{entry + " ="});  // the header alone
        EXPECT_EQ(beyond.powers, Lines{entry + " ="});
        EXPECT_EQ(beyond.result, std::nullopt);
    }
    EXPECT_FALSE(morvane::Solve("4052555153018976512").Failed());
    EXPECT_FALSE(morvane::Solve("-4052555153018976512").Failed());

    const SolveRecord empty = morvane::Solve("");  // SOLVE does nothing
    EXPECT_FALSE(empty.Failed());
    EXPECT_TRUE(empty.working.empty() && !empty.result && !empty.digits);

    // The literal is in two parts because "\02" would be read as a single octal escape. The length
    // is given because a string made from a plain pointer would end at the NUL.
    const std::string withNul(
        "1\0"
        "2",
        3);
    EXPECT_EQ(morvane::Solve(withNul).error, "'" + withNul + "' is not a valid integer value.");
    // A set that repeats a character is the caller's mistake, not the entry's, so it is thrown and
    // does not become a record.
    EXPECT_EQ(morvane::test::Thrown([] {
                  (void)morvane::Solve("1", {'1', '1', '1'});
              }).first,
              ErrorCode::InvalidDigit);
}

// One record reused for entry after entry holds each time what a new one would: nothing is
// left of the one before, a refusal's text and a result's digits included.
TEST(Solve, IntoOneRecordAsIntoNewOnes) {
    SolveRecord reused;
    // The first entry is thirty-four + digits, so it leaves the most lines behind for "12a" to
    // clear. Failures, the empty entry and zero alternate with conversions, so that fields go from
    // filled to empty and back.
    for (const std::string entry : {"8338590849833284", "12a", "100", "", "4052555153018976513",
                                    "0", "-9007199254740992", "12a", "5"}) {
        SCOPED_TRACE(entry);
        morvane::Solve(entry, reused, {'1', '0', 'i'});
        const SolveRecord fresh = morvane::Solve(entry, {'1', '0', 'i'});
        EXPECT_EQ(reused.entry, fresh.entry);
        EXPECT_EQ(reused.working, fresh.working);
        EXPECT_EQ(reused.powers, fresh.powers);
        EXPECT_EQ(reused.result, fresh.result);
        EXPECT_EQ(reused.digits, fresh.digits);
        EXPECT_EQ(reused.error, fresh.error);
        EXPECT_EQ(reused.code, fresh.code);
    }
}

// The window's conversion and the library's own working agree for every entry it converts:
// the same terms, lines and digits.
TEST(Solve, TheWindowsTermsAreTheLibrarysWorking) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20261225);
    std::vector<std::int64_t> values = {0,
                                        1,
                                        -1,
                                        9007199254740992,
                                        9007199254740993,
                                        morvane::kLargestWindowMagnitude,
                                        -morvane::kLargestWindowMagnitude,
                                        1350851717672992089};
    for (int i = 0; i < 3000; ++i) {
        // Dividing any 64-bit value by 3 leaves at most 3074457345618258602, below the window's
        // limit of 4052555153018976512; the ASSERT below relies on that.
        const std::int64_t v = morvane::test::RandomValue(random) / 3;  // within the window
        values.push_back(v);
    }
    const morvane::DigitSet tenT{'1', '0', 'T'};
    for (const std::int64_t v : values) {
        const std::string entry = std::to_string(v);
        SCOPED_TRACE(entry);
        const SolveRecord r = morvane::Solve(entry, tenT);
        ASSERT_FALSE(r.Failed()) << r.error;
        const morvane::Terms terms(v);
        morvane::WorkingRows rows(entry, terms);
        Lines working, powers;
        for (std::string w, p; rows.Next(w, p);) {
            working.push_back(w);
            powers.push_back(p);
        }
        EXPECT_EQ(r.working, working);
        EXPECT_EQ(r.powers, powers);
        EXPECT_EQ(r.digits, Ternary(v).Digits(tenT));
        // Zero needs its own case because Digits with a width of 40 would give forty zeros. The
        // result keeps the default signs although Solve was given tenT.
        EXPECT_EQ(r.result, v == 0 ? "???" : Ternary(v).Digits({}, 40));
    }
}

}  // namespace

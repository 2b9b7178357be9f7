/*
 * Pins how ParseEntryNumber turns typed text into a 64-bit integer and how ReportText ends a
 * message. Two parameterised suites fix the reading rule by example, one for accepted texts and
 * one for refused ones, where the error must quote the text. A seeded random loop then compares
 * the parser with reference::ParseEntry, whose empty result stands for a refusal. ReportText is
 * checked on literal strings alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/EntryNumber.h"
#include "engine/Errors.h"
#include "tests/support/CaseName.h"
#include "tests/support/Reference.h"

namespace morvane {
namespace {

struct ValidCase {
    std::string text;
    std::int64_t value;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of ValidCase; the quotes
// make leading blanks visible in a failure.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValidEntry : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidEntry, Reads) { EXPECT_EQ(ParseEntryNumber(GetParam().text), GetParam().value); }

// Hex digits fill a 64-bit pattern before the sign is applied: $FFFFFFFFFFFFFFFF reads as -1, and
// a minus in front gives 1. Decimals are held to the signed range instead, so 9223372036854775808
// is accepted with a minus sign but refused without one.
INSTANTIATE_TEST_SUITE_P(
    ReadingRule, ValidEntry,
    ::testing::Values(
        ValidCase{"+5", 5}, ValidCase{"-5", -5}, ValidCase{"  12", 12}, ValidCase{"00012", 12},
        ValidCase{"-0", 0}, ValidCase{"+0", 0}, ValidCase{"0", 0}, ValidCase{"$1F", 31},
        ValidCase{"0x1F", 31}, ValidCase{"0X1f", 31}, ValidCase{"-$10", -16},
        ValidCase{"$FFFFFFFFFFFFFFFF", -1}, ValidCase{"-$FFFFFFFFFFFFFFFF", 1},
        ValidCase{"$8000000000000000", INT64_MIN}, ValidCase{"-$8000000000000000", INT64_MIN},
        ValidCase{"$00000000000000001F", 31}, ValidCase{"9223372036854775807", INT64_MAX},
        ValidCase{"-9223372036854775808", INT64_MIN},
        ValidCase{"-999999999999999999", -999999999999999999},
        ValidCase{"0000000000000000000000009", 9}, ValidCase{"+$7fffffffffffffff", INT64_MAX}),
    [](const auto& info) { return test::CaseName(info.param.text); });

class InvalidEntry : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidEntry, IsRejectedWithTheTextQuoted) {
    // Caught by hand because the message is checked as well as the type.
    try {
        ParseEntryNumber(GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + GetParam() + "' is not a valid integer value");
    }
}

// The last text needs its explicit length 3, since a plain literal would end at the NUL and become
// the valid "1". Splitting the literal stops \0 and 2 from merging into one octal escape.
INSTANTIATE_TEST_SUITE_P(ReadingRule, InvalidEntry,
                         ::testing::Values("", "   ", "$10000000000000000", "x1F", "$", "0x", "$G",
                                           "9223372036854775808", "9223372036854775809",
                                           "-9223372036854775809", "9999999999999999999", "12 ",
                                           "1 2", "- 5", "+-5", "-", "1.5", "1e5", "1,000", "12a",
                                           "abc", "\t12", "0x 1", "$-1", "%d%s%n", "12\n",
                                           std::string("1\0"
                                                       "2",
                                                       3)),  // the message keeps what follows a NUL
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(ReadingRule, AgreesWithExactArithmeticOnGeneratedTexts) {
    // Texts from the characters that matter, checked against the rule restated on exact values.
    std::mt19937_64 rng(53);
    const std::string alphabet = " +-$0x0123456789aFfX9";
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t length = rng() % 24;
        for (std::size_t j = 0; j < length; ++j) text += alphabet[rng() % alphabet.size()];
        // The shift of 0 to 63 spreads values over many magnitudes, including some beyond
        // INT64_MAX.
        if (i % 3 == 0) text = (rng() % 2 ? "-" : "") + std::to_string(rng() >> (rng() % 64));
        // Decimal digits read as hex: up to 18 after the padding zeros, so some texts pass the 16
        // that fit.
        if (i % 5 == 0)
            text = "$" + std::string(rng() % 4, '0') +
                   std::to_string(rng() % 100000000000000000ull) + "0";
        const std::optional<std::int64_t> expected = reference::ParseEntry(text);
        if (expected) {
            ASSERT_EQ(ParseEntryNumber(text), *expected) << "'" << text << "'";
        } else {
            ASSERT_THROW(ParseEntryNumber(text), EConvertError) << "'" << text << "'";
        }
    }
}

// The last byte is compared with '.' (0x2E) as unsigned: '/' (0x2F) and 0xA9 gain a period, while
// a quote (0x27) and a blank (0x20) do not. Empty text stays empty.
TEST(ReportText, AddsAPeriodAfterCharactersAboveIt) {
    EXPECT_EQ(ReportText("Invalid floating point operation"), "Invalid floating point operation.");
    EXPECT_EQ(ReportText("'12a' is not a valid integer value"),
              "'12a' is not a valid integer value.");
    EXPECT_EQ(ReportText("ends in a period."), "ends in a period.");
    EXPECT_EQ(ReportText("ends in a quote'"), "ends in a quote'");
    EXPECT_EQ(ReportText("ends in a blank "), "ends in a blank ");
    EXPECT_EQ(ReportText("slash/"), "slash/.");
    EXPECT_EQ(ReportText("caf\xC3\xA9"), "caf\xC3\xA9.");
    EXPECT_EQ(ReportText(""), "");
}

}  // namespace
}  // namespace morvane

// The working as data: the terms of a value in the window's order, adding up to it, and the
// two columns made from them, powers beyond 64 bits included.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::Term;
using morvane::Ternary;
using morvane::Trit;

// Every row of `value`'s columns under `header`.
std::vector<std::pair<std::string, std::string>> Rows(const std::string& header,
                                                      const Ternary& value, bool decimals = true) {
    // The rows come from the value's terms, while the header is text of its own, so a test can
    // pass "$1F" or "-0" and see it kept as written.
    const morvane::Terms terms(value);
    morvane::WorkingRows rows(header, terms, decimals);
    std::vector<std::pair<std::string, std::string>> all;
    std::string working, powers;
    while (rows.Next(working, powers)) all.emplace_back(working, powers);
    // Asking again after the end must give false again, not start over or repeat the last row.
    EXPECT_FALSE(rows.Next(working, powers));
    return all;
}

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(Working, TermsInTheWindowsOrder) {
    // 100 = 81 + 27 - 9 + 1. The power 2 carries a minus, and the power 1 is missing because its
    // trit is zero.
    EXPECT_EQ(
        morvane::Working(100),
        (std::vector<Term>{{Trit::Plus, 4}, {Trit::Plus, 3}, {Trit::Minus, 2}, {Trit::Plus, 0}}));
    // -7 = -9 + 3 - 1: the signs are those of 7 = 9 - 3 + 1 turned round.
    EXPECT_EQ(morvane::Working(-7),
              (std::vector<Term>{{Trit::Minus, 2}, {Trit::Plus, 1}, {Trit::Minus, 0}}));
    EXPECT_EQ(morvane::Working(27), (std::vector<Term>{{Trit::Plus, 3}}));
    EXPECT_EQ(morvane::Terms(100).Digits(), "++-0+");
    EXPECT_EQ(morvane::Terms(100).Digits({'1', '0', 'T'}), "11T01");
    // Zero has no trit other than zero, so it has no terms at all.
    EXPECT_TRUE(morvane::Working(0).empty());
}

TEST(Working, TermsFallAndAddUpToTheValue) {
    std::vector<Ternary> values = morvane::test::EdgeValues();
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 500; ++i) values.push_back(morvane::test::RandomValue(random));
    for (const Ternary& v : values) {
        SCOPED_TRACE(v.Decimal());
        // The sum relies on a default Ternary being zero.
        Ternary sum;
        std::size_t previous = 0, count = 0;
        for (const Term& t : morvane::Terms(v)) {
            // The first term has none before it to compare with. After it the powers must fall
            // strictly, which also rules out the same power twice.
            if (count++ != 0) {
                EXPECT_LT(t.power, previous);
            }
            previous = t.power;
            ASSERT_NE(t.sign, Trit::Zero);
            sum += (t.sign == Trit::Plus ? 1 : -1) * Ternary(3).Pow(t.power);
        }
        EXPECT_EQ(sum, v);
        // The terms met one by one through Terms and the list that Working returns must agree in
        // number.
        EXPECT_EQ(morvane::Working(v).size(), count);
    }
}

TEST(Working, RowsAreTheWindowsTwoColumns) {
    EXPECT_EQ(Rows("100", 100), (Lines{{"100 =", "100 ="},
                                       {" + 81", " + 3^4"},
                                       {" + 27", " + 3^3"},
                                       {" - 9", " - 3^2"},
                                       {" + 1", " + 3^0"}}));
    // Zero has no terms but still gets one row after its header, and the header keeps the minus as
    // it was typed.
    EXPECT_EQ(Rows("-0", 0), (Lines{{"-0 =", "-0 ="}, {"0", "???"}}));
    EXPECT_EQ(
        Rows("$1F", 31),
        (Lines{{"$1F =", "$1F ="}, {" + 27", " + 3^3"}, {" + 3", " + 3^1"}, {" + 1", " + 3^0"}}));
    // 5 = 9 - 3 - 1. Without decimals the working column keeps just the signs, and the powers
    // column is unchanged.
    EXPECT_EQ(Rows("5", 5, false),
              (Lines{{"5 =", "5 ="}, {" + ", " + 3^2"}, {" - ", " - 3^1"}, {" - ", " - 3^0"}}));
    EXPECT_EQ(morvane::WorkingLine({Trit::Minus, 2}), " - 9");
    EXPECT_EQ(morvane::PowersLine({Trit::Minus, 2}), " - 3^2");
    EXPECT_EQ(morvane::WorkingLine({Trit::Plus, 45}), " + " + Ternary(3).Pow(45).Decimal());
}

// Powers beyond 64 bits, on either side of a run of zeros long enough that the power is raised
// anew rather than divided down, and down into the powers that fit.
TEST(Working, PowersOfAnySizeInDecimal) {
    const Ternary three = 3;
    // Each power occurs once with a factor of 1 or -1, so this sum is already the balanced ternary
    // form and its terms can be listed by hand below. 3^41 is past 64 bits, 3^40 fits only
    // unsigned, and 3^39 fits signed as well.
    const Ternary v = three.Pow(12000) - three.Pow(7000) + three.Pow(6990) + three.Pow(41) -
                      three.Pow(40) + three.Pow(39) - 1;
    const std::vector<std::pair<std::string, std::size_t>> terms = {
        {" + ", 12000}, {" - ", 7000}, {" + ", 6990}, {" + ", 41},
        {" - ", 40},    {" + ", 39},   {" - ", 0}};
    // The width is asked for before any row is read in one pass, and only after the last in the
    // other. Asking early must neither use up rows nor change them.
    for (const bool widthFirst : {false, true}) {
        const std::string header = v.Decimal();
        const morvane::Terms valueTerms(v);
        morvane::WorkingRows rows(header, valueTerms);
        const std::size_t width = widthFirst ? rows.WorkingWidth() : 0;
        std::string working, powersLine;
        ASSERT_TRUE(rows.Next(working, powersLine));
        EXPECT_EQ(working, v.Decimal() + " =");
        // The header counts towards the width too, so the maximum starts from it.
        std::size_t widest = working.size();
        for (const auto& [sign, k] : terms) {
            ASSERT_TRUE(rows.Next(working, powersLine));
            EXPECT_EQ(working, sign + three.Pow(k).Decimal()) << k;
            EXPECT_EQ(powersLine, sign + "3^" + std::to_string(k));
            widest = std::max(widest, working.size());
        }
        EXPECT_FALSE(rows.Next(working, powersLine));
        // Reading all the rows must not change the width: it covers the whole column, not what is
        // left of it.
        EXPECT_EQ(rows.WorkingWidth(), widest);
        if (widthFirst) {
            EXPECT_EQ(width, widest);
        }
    }
}

// A term is a plain struct anyone can fill: its power of three is refused past the cap that
// every value keeps, not computed for minutes or aborted in GMP.
TEST(Working, ATermBeyondTheCapIsRefused) {
    // One power is past the cap by a modest amount and one is enormous, and both must be refused
    // with the same error code.
    for (const std::size_t k : {std::size_t{20'000'000}, std::size_t{1'000'000'000'000}}) {
        const morvane::Term term{morvane::Trit::Plus, k};
        EXPECT_EQ(morvane::test::Thrown([&] { (void)morvane::WorkingLine(term); }).first,
                  morvane::ErrorCode::Limit)
            << k;
    }
}

TEST(Working, WidthIsTheWidestWorkingLine) {
    // The widest line can be the header or a term: the padded "  0000000000005" is much longer
    // than " + 9", while 3^60 is much longer than "x =".
    for (const auto& [header, value] :
         std::vector<std::pair<std::string, Ternary>>{{"100", 100},
                                                      {"0", 0},
                                                      {"-0", 0},
                                                      {"  0000000000005", 5},
                                                      {"x", Ternary(3).Pow(60)}}) {
        std::size_t widest = 0;
        for (const auto& [working, powers] : Rows(header, value))
            widest = std::max(widest, working.size());
        const morvane::Terms terms(value);
        // The width is asked of new rows from which nothing has been read, and compared with the
        // longest line actually given out.
        EXPECT_EQ(morvane::WorkingRows(header, terms).WorkingWidth(), widest) << header;
    }
}

}  // namespace

// The column working through the library: rows in the digit set asked for, aligned by place,
// and the notes that say how typed numbers were read.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <string>
#include <vector>

namespace {

using morvane::ExplainRole;
using morvane::ExplainRow;

TEST(Explain, RowsStandByPlaceInTheDigitSet) {
    const morvane::DigitSet set{'1', '0', 'T'};
    const morvane::Calculation c = morvane::Calculate("-7 / 2", set);
    ASSERT_EQ(c.steps.size(), 1u);
    const std::vector<ExplainRow> rows = morvane::Explain(c.steps[0], set);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().digits, "T1T");  // -7, the dividend
    // The quotient after the correction to floor is the result, the remainder beside it.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2].role, ExplainRole::Result);
    EXPECT_EQ(rows[rows.size() - 2].decimal, "-4");
    EXPECT_EQ(rows.back().mark, "%");
    EXPECT_EQ(rows.back().decimal, "1");
    // Every row's digits end in one column of the lines, whatever its mark.
    const std::vector<std::string> lines = morvane::ExplainLines(rows);
    ASSERT_EQ(lines.size(), rows.size());
    std::size_t end = std::string::npos;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].role == ExplainRole::Note) {
            EXPECT_NE(lines[i].find(rows[i].note), std::string::npos) << lines[i];
            continue;
        }
        const std::size_t at = lines[i].find(rows[i].digits);
        ASSERT_NE(at, std::string::npos) << lines[i];
        if (end == std::string::npos) end = at + rows[i].digits.size();
        EXPECT_EQ(at + rows[i].digits.size(), end) << lines[i];
    }
}

TEST(Explain, TypedOperandsAreReadAndResultsAreNot) {
    morvane::Explainer explainer;
    std::vector<std::vector<ExplainRow>> steps;
    morvane::Calculate("0t+- * (4 - 1)", {}, [&](const morvane::Step& step) {
        steps.push_back(explainer.Rows(step));
        return true;
    });
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0][0].note, "read as 3 + 1");
    EXPECT_EQ(steps[0][1].note, "read as 1");
    EXPECT_EQ(steps[1][0].note, "read as 3 - 1");  // 0t+-, typed
    EXPECT_EQ(steps[1][1].note, "");               // 3, the first step's result
    EXPECT_EQ(steps[1][1].digits, " +0");          // by place with the product's three digits
}

TEST(Explain, PastTheBoundANote) {
    const morvane::Calculation c = morvane::Calculate("3^300 + 1");
    const std::vector<ExplainRow> rows = morvane::Explain(c.steps.back());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].role, ExplainRole::Note);
    EXPECT_EQ(rows[0].note, "not set out: a number of 301 digits, past 200");
    EXPECT_EQ(morvane::ExplainConversion(morvane::Ternary(-436))[0].note,
              "read as -729 + 243 + 81 - 27 - 3 - 1");
}

}  // namespace

// morvane::Calculate: the steps and the value, precedence and associativity, the caps and every
// kind of refusal with its text, and the streaming form stopped or failing part way.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <string>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::Calculate;
using morvane::ErrorCode;
using morvane::Operation;
using morvane::Step;
using morvane::Ternary;
using morvane::test::Thrown;

// A step as text: "523 * -501 = -262023 @10".
std::string Shown(const Step& s) {
    std::string text;
    if (s.operands.size() == 2) text = s.operands[0].Decimal() + " ";
    text += std::string(morvane::Symbol(s.operation)) + " " + s.operands.back().Decimal();
    return text + " = " + s.result.Decimal() + " @" + std::to_string(s.at);
}

std::vector<std::string> Steps(const std::string& expression, const morvane::DigitSet& set = {}) {
    std::vector<std::string> shown;
    for (const Step& s : Calculate(expression, set).steps) shown.push_back(Shown(s));
    return shown;
}

TEST(Calculate, StepsAndValue) {
    // The Rosetta Code task, a * (b - c).
    const morvane::Calculation c = Calculate("0t+-0++0+ * (-436 - 0t+-++-)");
    EXPECT_EQ(c.value, -262023);
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.steps[0].operation, Operation::Subtract);
    EXPECT_EQ(Shown(c.steps[0]), "-436 - 65 = -501 @19");
    EXPECT_EQ(Shown(c.steps[1]), "523 * -501 = -262023 @11");
    EXPECT_EQ(Thrown([] { (void)Calculate("0t1T0 + 0t1t"); }),  // not the window's digits
              std::pair(ErrorCode::Syntax, std::string("unexpected '1' at character 3")));
    EXPECT_EQ(Steps("0t1T0 + 0t1t", {'1', '0', 'T'}), (std::vector<std::string>{"6 + 2 = 8 @7"}));
    EXPECT_EQ(Calculate("$FFFFFFFFFFFFFFFF + 0x1").value,
              Ternary(std::uint64_t{0xFFFFFFFFFFFFFFFF}) + 1);
}

TEST(Calculate, PrecedenceAndAssociativity) {
    struct Case {
        std::string expression;
        Ternary value;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {"2 ^ 3 ^ 2", 512, {"3 ^ 2 = 9 @7", "2 ^ 9 = 512 @3"}},
        {"-2^2", -4, {"2 ^ 2 = 4 @3", "- 4 = -4 @1"}},
        {"(-2)^2", 4, {"-2 ^ 2 = 4 @5"}},
        {"7 - 2 - 1", 4, {"7 - 2 = 5 @3", "5 - 1 = 4 @7"}},
        {"2*3+4*5", 26, {"2 * 3 = 6 @2", "4 * 5 = 20 @6", "6 + 20 = 26 @4"}},
        {"-7 / 2", -4, {"-7 / 2 = -4 @4"}},
        {"-7 % 2", 1, {"-7 % 2 = 1 @4"}},
        {"7 % -2", -1, {"7 % -2 = -1 @3"}},
        {"--5", 5, {}},
        {"+-+5", -5, {}},
        {"-(5)", -5, {}},
        {"-(5+0)", -5, {"5 + 0 = 5 @4", "- 5 = -5 @1"}},
        {"\t( 1 )\t", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Calculate(c.expression).value, c.value);
        EXPECT_EQ(Steps(c.expression), c.steps);
    }
    // 0, 1 and -1 to any power, an exponent beyond 64 bits included.
    EXPECT_EQ(Calculate("0^0 + 0^5 + (-1)^3 + 1^7").value, 1);
    EXPECT_EQ(Calculate("(-1)^4 + (-1)^(2^64+1) + 1^(2^100)").value, 1);
}

TEST(Calculate, RefusalsNameTheirKindAndPlace) {
    const std::string tooLarge = " would give a value of 2^16000000 or more";
    struct Case {
        std::string expression;
        ErrorCode code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", ErrorCode::Syntax, "the expression ends too soon"},
        {"1 +", ErrorCode::Syntax, "the expression ends too soon"},
        {"0t", ErrorCode::Syntax, "the expression ends too soon"},
        {"$", ErrorCode::Syntax, "the expression ends too soon"},
        {"(1", ErrorCode::Syntax, "the '(' at character 1 is never closed"},
        {"1)", ErrorCode::Syntax, "unexpected ')' at character 2"},
        {"0t+x", ErrorCode::Syntax, "unexpected 'x' at character 4"},
        {"12a", ErrorCode::Syntax, "unexpected 'a' at character 3"},
        {"1 + \xC3\xA9", ErrorCode::Syntax, "unexpected '\xC3\xA9' at character 5"},
        {"1 + \xC3", ErrorCode::Syntax, "unexpected '\xC3' at character 5"},
        {"1 / 0", ErrorCode::DivisionByZero, "division by zero at character 3"},
        {"1 % (2-2)", ErrorCode::DivisionByZero, "division by zero at character 3"},
        {"2^-1", ErrorCode::NegativeExponent, "negative exponent at character 2"},
        {"3^3^3^3^3", ErrorCode::Limit, "the '^' at character 4" + tooLarge},
        {"(10^999999)^999999", ErrorCode::Limit, "the '^' at character 12" + tooLarge},
        {"(2^9000000)^2", ErrorCode::Limit, "the '^' at character 12" + tooLarge},
        {"2^15999999*2", ErrorCode::Limit, "the '*' at character 11" + tooLarge},
        {"2^15999999+2^15999999", ErrorCode::Limit, "the '+' at character 11" + tooLarge},
        {"2^(2^64)", ErrorCode::Limit, "the '^' at character 2" + tooLarge},
        {"2^15000000+1+1+1+1+1", ErrorCode::Limit,
         "the '+' at character 17 would take the expression past its work limit (2^27 bits of "
         "operands and results)"},
        {std::string(101, '-') + "1", ErrorCode::Limit,
         "nested more than 100 deep at character 101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.substr(0, 40));
        EXPECT_EQ(Thrown([&] { (void)Calculate(c.expression); }), std::pair(c.code, c.text));
    }
    std::string ops = "1";
    for (int i = 0; i < 10000; ++i) ops += "+1";
    EXPECT_EQ(Calculate(ops).value, 10001);
    EXPECT_EQ(Thrown([&] { (void)Calculate(ops + "+1"); }),
              std::pair(ErrorCode::Limit, std::string("more than 10000 operations")));
    const std::string deep = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(Calculate(deep).value, 1);
    EXPECT_EQ(Thrown([&] { (void)Calculate("(" + deep + ")"); }).first, ErrorCode::Limit);
}

TEST(Calculate, StreamingStopsOrFailsWithTheStepsGiven) {
    std::vector<std::string> seen;
    const auto record = [&](const Step& s) {
        seen.push_back(Shown(s));
        return true;
    };
    EXPECT_EQ(Calculate("(1 + 2) * 3", {}, record), 9);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 + 2 = 3 @4", "3 * 3 = 9 @9"}));
    seen.clear();
    EXPECT_EQ(Thrown([&] { (void)Calculate("1 + 1 + 1 / 0", {}, record); }).first,
              ErrorCode::DivisionByZero);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 + 1 = 2 @3"}));
    int calls = 0;
    EXPECT_EQ(Calculate("1 + 1 + 1", {}, [&](const Step&) { return ++calls < 1; }), std::nullopt);
    EXPECT_EQ(calls, 1);
}

}  // namespace

// morvane::Calculate: the steps and the value, precedence and associativity, the caps and every
// kind of refusal with its text, and the streaming form stopped or failing part way.

#include <gtest/gtest.h>

#include <morvane/morvane.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::Calculate;
using morvane::ErrorCode;
using morvane::Operation;
using morvane::Step;
using morvane::Ternary;
using morvane::test::Thrown;

// A step as text: "523 * -501 = -262023 @10", "gcd(12, 18) = 6 @1".
std::string Shown(const Step& s) {
    std::string text;
    if (morvane::IsFunction(s.operation)) {
        text = std::string(morvane::Symbol(s.operation)) + "(";
        for (std::size_t i = 0; i < s.operands.size(); ++i)
            text += (i ? ", " : "") + s.operands[i].Decimal();
        return text + ") = " + s.result.Decimal() + " @" + std::to_string(s.at);
    }
    // A single operand skips this line, so the symbol comes first, as in "- 5 = -5 @1". With two
    // operands, back() below is the right-hand one.
    if (s.operands.size() == 2) text = s.operands[0].Decimal() + " ";
    text += std::string(morvane::Symbol(s.operation)) + " " + s.operands.back().Decimal();
    return text + " = " + s.result.Decimal() + " @" + std::to_string(s.at);
}

std::vector<std::string> Steps(const std::string& expression, const morvane::DigitSet& set = {}) {
    std::vector<std::string> shown;
    // The loop's range is a member of the temporary Calculation, which keeps the whole object
    // alive until the loop ends. Reaching the steps through a function that returns a reference
    // would not do so in C++20.
    for (const Step& s : Calculate(expression, set).steps) shown.push_back(Shown(s));
    return shown;
}

TEST(Calculate, StepsAndValue) {
    // The Rosetta Code task, a * (b - c).
    const morvane::Calculation c = Calculate("0t+-0++0+ * (-436 - 0t+-++-)");
    // 0t+-0++0+ is 729 - 243 + 27 + 9 + 1 = 523 and 0t+-++- is 81 - 27 + 9 + 3 - 1 = 65, so the
    // value is 523 * (-436 - 65).
    EXPECT_EQ(c.value, -262023);
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.steps[0].operation, Operation::Subtract);
    // Steps come in the order they are worked, so the parenthesised subtraction precedes the
    // multiplication written before it. The number after @ is the operator's place in the text,
    // counted from 1.
    EXPECT_EQ(Shown(c.steps[0]), "-436 - 65 = -501 @19");
    EXPECT_EQ(Shown(c.steps[1]), "523 * -501 = -262023 @11");
    EXPECT_EQ(Thrown([] { (void)Calculate("0t1T0 + 0t1t"); }),  // not the window's digits
              std::pair(ErrorCode::InvalidDigit,
                        std::string("the '1' at character 3 is not a digit of +0- (+, 0, -)")));
    // With T as minus one, 1T0 is 9 - 3 = 6. The lower-case t in 1t is read as the same digit,
    // giving 3 - 1 = 2.
    EXPECT_EQ(Steps("0t1T0 + 0t1t", {'1', '0', 'T'}), (std::vector<std::string>{"6 + 2 = 8 @7"}));
    EXPECT_EQ(Calculate("$FFFFFFFFFFFFFFFF + 0x1").value,
              Ternary(std::uint64_t{0xFFFFFFFFFFFFFFFF}) + 1);
}

// The steps are compared as well as the value, because a wrong grouping can still reach the right
// number.
TEST(Calculate, PrecedenceAndAssociativity) {
    struct Case {
        std::string expression;
        Ternary value;
        std::vector<std::string> steps;
    };
    // A sign directly before a number is part of it and makes no step, so "--5" lists none, while
    // "-(5)" and "-2^2" each record a negation. Division floors: -7 / 2 is -4 with remainder 1,
    // and a remainder takes the divisor's sign. A shift moves by powers of three, and a right
    // shift lands on the nearest integer: 100 / 9 gives 11, then 11 / 3 gives 4.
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
        {"-(5)", -5, {"- 5 = -5 @1"}},
        {"-((5))", -5, {"- 5 = -5 @1"}},
        {"- 5", -5, {}},
        {"-(5+0)", -5, {"5 + 0 = 5 @4", "- 5 = -5 @1"}},
        {"\t( 1 )\t", 1, {}},
        // <=> loosest, then the shifts, then + and -.
        {"1 <=> 2 + 3", -1, {"2 + 3 = 5 @9", "1 <=> 5 = -1 @3"}},
        {"3 << 1 <=> 9", 0, {"3 << 1 = 9 @3", "9 <=> 9 = 0 @8"}},
        {"2 << 1 + 1", 18, {"1 + 1 = 2 @8", "2 << 2 = 18 @3"}},
        {"100 >> 2 >> 1", 4, {"100 >> 2 = 11 @5", "11 >> 1 = 4 @10"}},
        {"-7 >> 1", -2, {"-7 >> 1 = -2 @4"}},
        {"gcd(-12, 2 * 9)", 6, {"2 * 9 = 18 @12", "gcd(-12, 18) = 6 @1"}},
        {"-abs(-5)", -5, {"abs(-5) = 5 @2", "- 5 = -5 @1"}},
        {"powmod(3, 100000000, 7)", 4, {"powmod(3, 100000000, 7) = 4 @1"}},
        // ';' parts expressions, `ans` is the one before (0 at first), '#' begins a comment.
        {"1 + 1; ans * 3 # six", 6, {"1 + 1 = 2 @3", "2 * 3 = 6 @12"}},
        {"ans; 7;", 7, {}},
        {"5 # ; 6", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Calculate(c.expression).value, c.value);
        EXPECT_EQ(Steps(c.expression), c.steps);
    }
    // 0, 1 and -1 to any power, an exponent beyond 64 bits included.
    EXPECT_EQ(Calculate("0^0 + 0^5 + (-1)^3 + 1^7").value, 1);
    // 2^64 + 1 is odd, so the sum is 1 - 1 + 1. Only the parity of the exponent matters for base
    // -1, which is why exponents this large are answered and not refused.
    EXPECT_EQ(Calculate("(-1)^4 + (-1)^(2^64+1) + 1^(2^100)").value, 1);
}

TEST(Calculate, RefusalsNameTheirKindAndPlace) {
    // The bound itself is refused: 2^15999999*2 is exactly 2^16000000 and fails, as does the sum
    // of two 2^15999999.
    const std::string tooLarge = " would give a value of 2^16000000 or more";
    struct Case {
        std::string expression;
        ErrorCode code;
        std::string text;
    };
    // The place named is that of the operation that fails, not of the first one worked. In
    // 3^3^3^3^3 the powers run from the right, 3^3 = 27 and then 3^27, so the third one worked, at
    // character 4, is too large. In the work-limit case the power costs about 15 million bits and
    // an addition about 30 million; three additions reach about 105 million, and the fourth would
    // pass 2^27, about 134 million.
    const std::vector<Case> cases = {
        {"", ErrorCode::Syntax, "the expression ends too soon"},
        {"1 +", ErrorCode::Syntax, "the expression ends too soon"},
        {"0t", ErrorCode::Syntax, "the literal at character 1 has no digits"},
        {"1 + 0t ", ErrorCode::Syntax, "the literal at character 5 has no digits"},
        {"$", ErrorCode::Syntax, "the literal at character 1 has no digits"},
        {"0x)", ErrorCode::Syntax, "the literal at character 1 has no digits"},
        {"(1", ErrorCode::Syntax, "the '(' at character 1 is never closed"},
        {"1)", ErrorCode::Syntax, "unexpected ')' at character 2"},
        {"0t+x", ErrorCode::InvalidDigit, "the 'x' at character 4 is not a digit of +0- (+, 0, -)"},
        {"0t+-)", ErrorCode::Syntax, "unexpected ')' at character 5"},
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
        // Shortened because one expression is over a hundred characters long.
        SCOPED_TRACE(c.expression.substr(0, 40));
        EXPECT_EQ(Thrown([&] { (void)Calculate(c.expression); }), std::pair(c.code, c.text));
    }
    // The count is tested on both sides of its edge: 10000 additions to 1 give 10001, and one more
    // is refused.
    std::string ops = "1";
    for (int i = 0; i < 10000; ++i) ops += "+1";
    EXPECT_EQ(Calculate(ops).value, 10001);
    EXPECT_EQ(Thrown([&] { (void)Calculate(ops + "+1"); }),
              std::pair(ErrorCode::Limit, std::string("more than 10000 operations")));
    // A hundred nested parentheses are accepted and one further pair is refused. Only the code is
    // compared here; the message's text is covered by the case with 101 minus signs.
    const std::string deep = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(Calculate(deep).value, 1);
    EXPECT_EQ(Thrown([&] { (void)Calculate("(" + deep + ")"); }).first, ErrorCode::Limit);
}

TEST(Calculate, StreamingStopsOrFailsWithTheStepsGiven) {
    std::vector<std::string> seen;
    // Returning true asks the calculation to carry on. The lambda keeps the text of a step, so the
    // results can be compared after the call has ended or thrown.
    const auto record = [&](const Step& s) {
        seen.push_back(Shown(s));
        return true;
    };
    EXPECT_EQ(Calculate("(1 + 2) * 3", {}, record), 9);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 + 2 = 3 @4", "3 * 3 = 9 @9"}));
    // Without this the steps of the first expression would still be in the list compared after the
    // failure.
    seen.clear();
    EXPECT_EQ(Thrown([&] { (void)Calculate("1 + 1 + 1 / 0", {}, record); }).first,
              ErrorCode::DivisionByZero);
    // The step handed over before the division failed stays with the caller; an exception does not
    // take back what the sink has already received.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 + 1 = 2 @3"}));
    int calls = 0;
    // The first call raises the count to 1, and 1 < 1 is false, so the sink stops the work at
    // once. The empty optional tells a stopped calculation from one that finished with a value.
    EXPECT_EQ(Calculate("1 + 1 + 1", {}, [&](const Step&) { return ++calls < 1; }), std::nullopt);
    EXPECT_EQ(calls, 1);
}

// Each operation's rule against values worked by hand, ties and signs included.
TEST(Calculate, FunctionsFollowTheirRules) {
    // The tdiv and tmod pair truncates toward zero, so -7 by 2 gives -3 and -1. The rdiv and rmod
    // pair takes the nearest quotient, and a tie goes to the one with a positive remainder: -6 by
    // 4 gives -2 and 2. The logic functions work digit by digit: for +-0 and 0-+, "and" takes the
    // lower digit, 0-0 or -3, and "or" the higher, +-+ or 7; consensus keeps a digit where both
    // agree and gives 0 elsewhere.
    const std::vector<std::pair<std::string, Ternary>> cases = {
        {"abs(-5)", 5},
        {"abs(0)", 0},
        {"min(3, -4)", -4},
        {"max(3, -4)", 3},
        {"gcd(0, 0)", 0},
        {"gcd(-4, -6)", 2},
        {"lcm(-4, 6)", 12},
        {"lcm(0, 5)", 0},
        {"isqrt(0)", 0},
        {"isqrt(99)", 9},
        {"isqrt(100)", 10},
        {"isqrt(2^200)", Ternary(2).Pow(100)},
        {"powmod(3, 2, -7)", -5},  // the sign of m, as a ^ b % m
        {"powmod(-3, 3, 7)", 1},
        {"powmod(5, 0, 1)", 0},
        {"powmod(5, 0, 7)", 1},
        {"tdiv(-7, 2)", -3},
        {"tmod(-7, 2)", -1},
        {"tdiv(7, -2)", -3},
        {"tmod(7, -2)", 1},
        {"rdiv(7, 2)", 3},  // a tie leaves the remainder +1
        {"rmod(7, 2)", 1},
        {"rdiv(-7, 2)", -4},
        {"rmod(-7, 2)", 1},
        {"rdiv(7, -2)", -3},
        {"rdiv(-7, -4)", 2},
        {"rmod(-7, -4)", 1},
        {"rdiv(-6, 4)", -2},
        {"rmod(-6, 4)", 2},
        {"rdiv(8, 3)", 3},
        {"rmod(8, 3)", -1},
        {"1 <=> 1", 0},
        {"-1 <=> -2", 1},
        {"0 << 16000000", 0},
        {"5 >> 16000000", 0},
        {"5 >> 1", 2},
        {"-5 >> 1", -2},
        {"not(0t+-0)", -6},
        {"and(0t+-0, 0t-+)", -3},
        {"or(0t+-0, 0t-+)", 7},
        {"consensus(0t+-0, 0t+-+)", 6},
    };
    for (const auto& [expression, value] : cases) {
        SCOPED_TRACE(expression);
        EXPECT_EQ(Calculate(expression).value, value);
    }
    // >> is the value with its lowest digits dropped, at every size.
    const Ternary big = Ternary(3).Pow(200) - Ternary(7).Pow(80);
    // 3^200 is far larger than 7^80, so the number has many more than 57 digits and the substring
    // below is not empty.
    const std::string digits = big.Digits();
    EXPECT_EQ(Calculate(big.Decimal() + " >> 57").value,
              Ternary::FromDigits(digits.substr(0, digits.size() - 57)));
}

TEST(Calculate, FunctionRefusalsNameTheirKindAndPlace) {
    const std::string work =
        " would take the expression past its work limit (2^27 bits of "
        "operands and results)";
    // For a function the place is that of its name, so tdiv in "1 + tdiv(1, 0)" is reported at
    // character 5; for an infix operator it is the operator's own. A wrong operand count or an
    // unknown name is a syntax error, unlike an operand whose value is not allowed.
    const std::vector<std::tuple<std::string, ErrorCode, std::string>> cases = {
        {"isqrt(-1)", ErrorCode::OutOfRange, "isqrt of a negative number at character 1"},
        {"powmod(2, 3, 0)", ErrorCode::DivisionByZero,
         "powmod with a modulus of zero at character 1"},
        {"powmod(2, -1, 5)", ErrorCode::NegativeExponent, "negative exponent at character 1"},
        {"1 + tdiv(1, 0)", ErrorCode::DivisionByZero, "division by zero at character 5"},
        {"rmod(1, 0)", ErrorCode::DivisionByZero, "division by zero at character 1"},
        {"1 << -1", ErrorCode::NegativeExponent, "negative shift count at character 3"},
        {"1 >> 16000001", ErrorCode::Limit, "the shift count at character 3 is more than 16000000"},
        {"1 << 10094877", ErrorCode::Limit,
         "the '<<' at character 3 would give a value of 2^16000000 or more"},
        // Squarings of b's bits by m's: 2 * 20001 * 20001 bits.
        {"powmod(3, 2^20000, 2^20000)", ErrorCode::Limit, "the 'powmod' at character 1" + work},
        {"foo(1)", ErrorCode::Syntax, "unknown name 'foo' at character 1"},
        {"gcd(1)", ErrorCode::Syntax, "gcd at character 1 takes 2 operands, not 1"},
        {"abs(1, 2)", ErrorCode::Syntax, "abs at character 1 takes 1 operand, not 2"},
        {"abs 1", ErrorCode::Syntax, "unexpected '1' at character 5"},
        {"min(1, 2", ErrorCode::Syntax, "the '(' at character 4 is never closed"},
        {"1; ; 2", ErrorCode::Syntax, "unexpected ';' at character 4"},
        {"1, 2", ErrorCode::Syntax, "unexpected ',' at character 2"},
        {"1 < 2", ErrorCode::Syntax, "unexpected '<' at character 3"},
    };
    for (const auto& [expression, code, text] : cases) {
        SCOPED_TRACE(expression);
        const std::string& e = expression;  // a lambda does not capture a binding in C++20
        EXPECT_EQ(Thrown([&] { (void)Calculate(e); }), std::pair(code, text));
    }
    // Within the caps at their edges.
    EXPECT_EQ(Calculate("1 << 10094876").value.TritCount(), 10094877u);
    // The largest shift count accepted; the case above with 16000001 is refused whatever the value
    // being shifted.
    EXPECT_EQ(Calculate("1 >> 16000000").value, 0);
    // By the same measure as the refused powmod, this costs 2 * 2001 * 30001 bits, about 120
    // million, just under 2^27. Only the sign is checked, which shows that an answer came back
    // without writing out a huge number.
    EXPECT_EQ(Calculate("powmod(3, 2^2000, 2^30000 + 1)").value.Sign(), 1);
    // A character after 0t that is not a digit of the set, named with the set.
    EXPECT_EQ(Thrown([] {
                  (void)Calculate("0t-", {'1', '0', 'T'});
              }),
              std::pair(ErrorCode::InvalidDigit,
                        std::string("the '-' at character 3 is not a digit of 10T (1, 0, T)")));
}

TEST(Calculate, EntryTakesThePreviousValueAndGivesEachValue) {
    std::vector<std::string> steps;
    std::vector<Ternary> values;
    const auto onStep = [&](const Step& s) {
        steps.push_back(Shown(s));
        return true;
    };
    // Called with the value of an expression between semicolons, whereas onStep is called for an
    // operation inside one.
    const auto onValue = [&](const Ternary& v) {
        values.push_back(v);
        return true;
    };
    // The 41 is what `ans` means in the first expression. That gives 42, which the second one
    // doubles, and the call returns the last value, 84.
    EXPECT_EQ(morvane::CalculateEntry("ans + 1; ans * 2", {{}, 41}, onStep, onValue), 84);
    // Places run on through the whole entry and do not restart after a semicolon, so the
    // multiplication is at 14.
    EXPECT_EQ(steps, (std::vector<std::string>{"41 + 1 = 42 @5", "42 * 2 = 84 @14"}));
    EXPECT_EQ(values, (std::vector<Ternary>{42, 84}));
    // The digit set, and a sink that stops it.
    values.clear();
    EXPECT_EQ(morvane::CalculateEntry("0t1T; 2; 3", {{'1', '0', 'T'}, 0}, onStep,
                                      [&](const Ternary& v) {
                                          // The value is stored before the test, so the one that
                                          // stops the entry is kept too. At the second value the
                                          // size is 2, the sink returns false and the 3 is not
                                          // delivered.
                                          values.push_back(v);
                                          return values.size() < 2;
                                      }),
              std::nullopt);
    // The first 2 is 0t1T read with the given digits, 3 - 1; the second is the plain literal.
    EXPECT_EQ(values, (std::vector<Ternary>{2, 2}));
}

}  // namespace

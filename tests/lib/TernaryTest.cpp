// morvane::Ternary through the installed headers and the shared library: reading, digits both
// ways, arithmetic against 128-bit integers, shifts against the digits they drop, and the
// errors with their codes and texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <morvane/morvane.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::DigitSet;
using morvane::Error;
using morvane::ErrorCode;
using morvane::Ternary;
using morvane::Trit;
using morvane::test::EdgeValues;
using morvane::test::PowerOfTen;
using morvane::test::RandomValue;
using morvane::test::Thrown;

// __int128 is no standard type; __extension__ keeps a pedantic build from warning about it.
__extension__ using Int128 = __int128;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::string Decimal(Int128 v) {
    // The loop below writes nothing for zero, so zero is answered here.
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string digits;
    // The remainder of a negative number is negative or zero in C++, so the sign is dropped digit
    // by digit. -42 gives -2, then -4, hence "42" and at last "-42". Negating v first would
    // overflow for the lowest Int128.
    for (; v != 0; v /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + std::abs(static_cast<int>(v % 10))));
    return negative ? "-" + digits : digits;
}

// Balanced ternary by one division a digit, highest digit first.
std::string Balanced(Int128 v) {
    if (v == 0) return "0";
    std::string digits;
    while (v != 0) {
        int r = static_cast<int>(v % 3);
        // Brings the remainder into 0 to 2 for negative values too, which makes v - r divide by 3
        // exactly.
        if (r < 0) r += 3;
        v = (v - r) / 3;
        // A remainder of 2 is written as the digit -1 with one carried to the next place. 5 leaves
        // 2 and carries, so v is 1 + 1 = 2; that leaves 2 and carries again, so v is 1: "+--",
        // which is 9 - 3 - 1.
        if (r == 2) ++v;
        digits.insert(digits.begin(), "0+-"[r]);
    }
    return digits;
}

Int128 FloorDiv(Int128 a, Int128 b) {
    Int128 q = a / b;
    // C++ division cuts toward zero, so an inexact quotient of operands with unlike signs is one
    // too high: -7 / 2 is -3 there and -4 here. `b` must not be zero.
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

TEST(Ternary, ParseReadsWhatCalcReads) {
    const DigitSet tenT{'1', '0', 'T'};
    struct Case {
        std::string text;
        DigitSet set;
        std::string decimal;
    };
    // A hexadecimal text is a magnitude of any length here, whereas ReadEntry takes up to 16
    // significant digits as a 64-bit pattern. A sign goes before the prefix: "-0t+" is -1. "0t+-0"
    // is 9 - 3 = 6, and a letter of the set is read in lower case too.
    const std::vector<Case> cases = {
        {"0", {}, "0"},
        {"-42", {}, "-42"},
        {"+7", {}, "7"},
        {"00012", {}, "12"},
        {"$FF", {}, "255"},
        {"0x1f", {}, "31"},
        {"0X1F", {}, "31"},
        {"-$10", {}, "-16"},
        {"$FFFFFFFFFFFFFFFF", {}, "18446744073709551615"},  // a magnitude, not -1
        {"$00000000000000000001", {}, "1"},
        {"0t+-0", {}, "6"},
        {"-0t+", {}, "-1"},
        {"0t00-", {}, "-1"},
        {"0t1T0", tenT, "6"},
        {"0t1t0", tenT, "6"},
        {"9223372036854775807", {}, "9223372036854775807"},
        {"9223372036854775808", {}, "9223372036854775808"},
        {"-9223372036854775808", {}, "-9223372036854775808"},
        {"-9223372036854775809", {}, "-9223372036854775809"},
        {PowerOfTen(1000), {}, PowerOfTen(1000)},
        {"0t" + std::string(41, '+'), {}, "18236498188585393201"},  // (3^41 - 1) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Ternary::Parse(c.text, c.set).Decimal(), c.decimal);
    }
    for (const std::string text : {"", "-", "+", "12a", " 5", "5 ", "$", "0x", "0t", "0t+x", "--5",
                                   "+-5", "1.5", "1e5", "0t???", "0t1T0", "$G", "x1F"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Thrown([&] { (void)Ternary::Parse(text); }),
                  std::pair(ErrorCode::NotANumber, "'" + text + "' is not a valid integer value."));
    }
}

TEST(Ternary, FromDigitsReadsAnyLengthInEachSet) {
    const DigitSet tenT{'1', '0', 'T'}, tenZ{'1', '0', 'Z'};
    struct Case {
        std::string digits;
        DigitSet set;
        std::string decimal;
    };
    // Forty + digits make (3^40 - 1) / 2 = 6078832729528464400. One more is the smallest value of
    // 41 digits, a + followed by forty -, since 3^40 - 6078832729528464400 is 6078832729528464401.
    // Leading zeros add length but no value, so the 62 characters ending in "+-" are just 3 - 1 =
    // 2.
    const std::vector<Case> cases = {
        {"+", {}, "1"},
        {"-", {}, "-1"},
        {"0", {}, "0"},
        {"???", {}, "0"},  // the window's zero
        {"00+", {}, "1"},
        {"++-0+", {}, "100"},
        {"--+0-", {}, "-100"},
        {std::string(40, '+'), {}, "6078832729528464400"},
        {std::string(40, '-'), {}, "-6078832729528464400"},
        {std::string(41, '+'), {}, "18236498188585393201"},
        // 41 digits, as many as the 64-bit values take, on either side of the 64-bit range
        {"+" + std::string(40, '-'), {}, "6078832729528464401"},
        {"-" + std::string(40, '+'), {}, "-6078832729528464401"},
        {"0" + std::string(40, '+'), {}, "6078832729528464400"},
        {"+-+-+++00+++00-+0+--++-0+0+0-0-0++-0-+0-0", {}, "9223372036854775806"},
        {"-+-+---00---00+-0-++--+0-0-0+0+0--+0+-00+", {}, "-9223372036854775808"},
        {"-+-+---00---00+-0-++--+0-0-0+0+0--+0+-000", {}, "-9223372036854775809"},
        {"t" + std::string(40, '1'), tenT, "-6078832729528464401"},
        {std::string(60, '0') + "+-", {}, "2"},
        {std::string(60, '0'), {}, "0"},
        {"11T01", tenT, "100"},
        {"11t01", tenT, "100"},
        {"11z01", tenZ, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(Ternary::FromDigits(c.digits, c.set).Decimal(), c.decimal);
    }
    for (const auto& [digits, set] :
         std::vector<std::pair<std::string, DigitSet>>{{"", {}},
                                                       {"+x", {}},
                                                       {"+0- ", {}},
                                                       {"+", tenT},
                                                       {"x" + std::string(40, '+'), {}},
                                                       {"+" + std::string(39, '+') + "x", {}},
                                                       {"???", tenT},
                                                       {std::string(50, '+') + "1", {}},
                                                       {"11I01", {'1', '0', 'i'}}}) {
        SCOPED_TRACE(digits);
        const std::string& text = digits;  // a lambda takes no structured binding in C++20
        const DigitSet& digitSet = set;
        EXPECT_EQ(Thrown([&] { (void)Ternary::FromDigits(text, digitSet); }),
                  std::pair(ErrorCode::InvalidDigit,
                            "'" + digits + "' is not a valid balanced-ternary number."));
    }
}

TEST(Ternary, DigitsAndDecimalComeBackToTheValue) {
    for (const Ternary& v : EdgeValues()) {
        SCOPED_TRACE(v.Decimal());
        const std::string digits = v.Digits();
        EXPECT_EQ(Ternary::FromDigits(digits), v);
        EXPECT_EQ(Ternary::Parse(v.Decimal()), v);
        // Zero counts as one digit, as its text "0" does.
        EXPECT_EQ(v.TritCount(), digits.size());
        EXPECT_TRUE(digits == "0" || digits[0] != '0') << digits;
        // The "x" shows that AppendDigits adds to the string and does not replace it.
        std::string appended = "x";
        v.AppendDigits(appended);
        EXPECT_EQ(appended, "x" + digits);
        for (const DigitSet& set : morvane::kDigitSets) {
            std::string respelled = digits;
            // A set changes the spelling alone, so swapping the characters one by one must give
            // what Digits writes in that set.
            for (char& d : respelled) d = d == '+' ? set.plus : d == '-' ? set.minus : set.zero;
            EXPECT_EQ(v.Digits(set), respelled);
            EXPECT_EQ(Ternary::FromDigits(respelled, set), v);
        }
        std::ostringstream stream;
        stream << v;
        EXPECT_EQ(stream.str(), v.Decimal());
    }
}

TEST(Ternary, SmallValuesHaveTheDigitsOfPlainDivision) {
    std::mt19937_64 random(20261220);
    // 121 is (3^5 - 1) / 2, the last value of five digits, and 122 the first of six; 364 and 365
    // are the same step from six to seven.
    std::vector<std::int64_t> values = {0, 1, -1, kMin, kMax, 121, 122, -121, -122, 364, 365};
    for (int i = 0; i < 20000; ++i) values.push_back(RandomValue(random));
    for (const std::int64_t v : values) {
        // ASSERT ends the test at the first difference, where EXPECT could report thousands.
        ASSERT_EQ(Ternary(v).Digits(), Balanced(v)) << v;
        ASSERT_EQ(Ternary(v).Decimal(), Decimal(v)) << v;
    }
}

TEST(Ternary, WidthPadsOrRefuses) {
    EXPECT_EQ(Ternary(100).Digits({}, 8), "000++-0+");
    EXPECT_EQ(Ternary(100).Digits({'1', '0', 'T'}, 5), "11T01");
    EXPECT_EQ(Ternary(0).Digits({}, 3), "000");
    // 100 needs five digits, "++-0+", so a width of 4 is refused and nothing is cut off.
    EXPECT_EQ(Thrown([] { (void)Ternary(100).Digits({}, 4); }),
              std::pair(ErrorCode::Width,
                        std::string("the value needs 5 digits, more than the width of 4")));
    // More places than any value has digits would be padding alone, without bound.
    EXPECT_EQ(Ternary(1).Digits({}, morvane::kMaxBits).size(), morvane::kMaxBits);
    // 2^40 places would be a string of a tebibyte. The refusal has to be an Error: Thrown does not
    // catch a failed allocation.
    EXPECT_EQ(Thrown([] { (void)Ternary(1).Digits({}, std::size_t{1} << 40); }),
              std::pair(ErrorCode::Limit,
                        std::string("a width of 1099511627776 digits is more than the 16000000 "
                                    "allowed")));
}

TEST(Ternary, ArithmeticMatchesWideIntegers) {
    std::mt19937_64 random(20261221);
    const std::vector<std::int64_t> edges = {0, 1, -1, 2, -2, 3, 7, -7, kMin, kMax, kMin + 1};
    std::vector<std::int64_t> values = edges;
    for (int i = 0; i < 3000; ++i) values.push_back(RandomValue(random));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Pairs each value with another place in the list: index 0 meets index 3, and 1 meets 10.
        // The list has 3011 values, which 7 does not divide, so each of them is also the second
        // operand once.
        const std::int64_t a = values[i], b = values[(i * 7 + 3) % values.size()];
        SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
        const Ternary x(a), y(b);
        // 128 bits hold all these results: a sum of two 64-bit values needs at most 65 bits, and a
        // product is at most 2^126 in magnitude.
        EXPECT_EQ((x + y).Decimal(), Decimal(Int128{a} + b));
        EXPECT_EQ((x - y).Decimal(), Decimal(Int128{a} - b));
        EXPECT_EQ((x * y).Decimal(), Decimal(Int128{a} * b));
        EXPECT_EQ(-x, Ternary::Parse(Decimal(-Int128{a})));
        EXPECT_EQ(x <=> y, a <=> b);
        EXPECT_EQ(x == y, a == b);
        // Zero as a divisor throws and has its own test, so the pair ends here after the other
        // checks.
        if (b == 0) continue;
        const Int128 q = FloorDiv(a, b);
        EXPECT_EQ((x / y).Decimal(), Decimal(q));
        // With the quotient rounded down, the remainder is zero or has the divisor's sign.
        EXPECT_EQ((x % y).Decimal(), Decimal(Int128{a} - q * b));
    }
}

TEST(Ternary, DivisionRoundsDownAndRefusesZero) {
    // -4 * 2 + 1 is -7: the quotient goes down, not toward zero, and the remainder takes the
    // divisor's sign, as with 7 % -2 below.
    EXPECT_EQ(Ternary(-7) / 2, -4);
    EXPECT_EQ(Ternary(-7) % 2, 1);
    EXPECT_EQ(Ternary(7) % -2, -1);
    // The quotient is 2^63, one more than a signed 64-bit integer holds; plain integer division
    // would overflow here.
    EXPECT_EQ(Ternary(kMin) / -1, Ternary(std::uint64_t{1} << 63));
    EXPECT_EQ(Ternary(kMin) % -1, 0);
    const Ternary big = Ternary::Parse(PowerOfTen(30));
    // Quotient times divisor plus remainder must give the dividend back, which checks both at a
    // size the 128-bit comparison does not reach.
    EXPECT_EQ((-big) / 7 * 7 + (-big) % 7, -big);
    for (const Ternary& n : {Ternary(5), big}) {
        EXPECT_EQ(Thrown([&] { (void)(n / 0); }),
                  std::pair(ErrorCode::DivisionByZero, std::string("division by zero")));
        EXPECT_EQ(Thrown([&] { (void)(n % 0); }).first, ErrorCode::DivisionByZero);
    }
}

TEST(Ternary, ShiftsAddAndDropTrits) {
    std::vector<Ternary> values = EdgeValues();
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 300; ++i) values.push_back(static_cast<std::int64_t>(random()));
    for (const Ternary& v : values) {
        const std::string digits = v.Digits();
        for (const std::size_t k : {0, 1, 2, 5, 39, 40, 41, 100}) {
            SCOPED_TRACE(v.Decimal() + " by " + std::to_string(k));
            // Dropping trits rounds to the nearest value, not down, as the part cut off is less
            // than half of 3^k. 5 is "+--", and without its last digit "+-", which is 2, where 5 /
            // 3 is about 1.67. When no digit is left, the answer is "0".
            const std::string kept = digits.size() > k ? digits.substr(0, digits.size() - k) : "0";
            EXPECT_EQ((v >> k).Digits(), kept);
            // Zero stays "0": zeros behind it would be leading zeros, which Digits does not write.
            EXPECT_EQ((v << k).Digits(), v.Sign() == 0 ? "0" : digits + std::string(k, '0'));
        }
    }
}

TEST(Ternary, TritsArePlacesOfTheDigits) {
    for (const Ternary& v : EdgeValues()) {
        SCOPED_TRACE(v.Decimal());
        const std::string digits = v.Digits();
        // Goes three places past the highest digit, where TritAt must answer zero and not fail.
        for (std::size_t k = 0; k < digits.size() + 3; ++k) {
            // Place 0 is the last character, since the digits are written highest first. In
            // "++-0+" place 2 is the -.
            const char expected = k < digits.size() ? digits[digits.size() - 1 - k] : '0';
            const Trit t = v.TritAt(k);
            EXPECT_EQ(t == Trit::Plus ? '+' : t == Trit::Minus ? '-' : '0', expected) << k;
        }
    }
}

TEST(Ternary, PowersBitLengthAndSign) {
    EXPECT_EQ(Ternary(3).Pow(40), Ternary::FromDigits("+" + std::string(40, '0')));
    EXPECT_EQ(Ternary(-2).Pow(63), kMin);
    // Zero to the power zero is one, as an empty product is.
    EXPECT_EQ(Ternary(0).Pow(0), 1);
    EXPECT_EQ(Ternary(0).Pow(5), 0);
    // The exponent is odd, hence -1. A base of -1 cannot grow, so a huge exponent must not be
    // refused by the cap on size.
    EXPECT_EQ(Ternary(-1).Pow(std::numeric_limits<std::uint64_t>::max()), -1);
    EXPECT_EQ(Ternary(10).Pow(1000), Ternary::Parse(PowerOfTen(1000)));
    // The length is that of the magnitude: the lowest 64-bit value is -2^63, and 2^63 takes 64
    // bits.
    EXPECT_EQ(Ternary(kMin).BitLength(), 64u);
    EXPECT_EQ(Ternary(0).BitLength(), 0u);
    EXPECT_EQ(Ternary(2).Pow(100).BitLength(), 101u);
    EXPECT_EQ(Ternary(-5).Sign(), -1);
    EXPECT_EQ((-Ternary(2).Pow(100)).Abs(), Ternary(2).Pow(100));
    EXPECT_EQ(Ternary(std::numeric_limits<std::uint64_t>::max()).Decimal(), "18446744073709551615");
}

// An integer wider than 64 bits would be cut to its low bits: it does not convert at all.
__extension__ using UInt128 = unsigned __int128;
static_assert(!std::is_constructible_v<Ternary, Int128>);
static_assert(!std::is_constructible_v<Ternary, UInt128>);

TEST(Ternary, TheCapIsRefusedBeforeTheWork) {
    const std::string text = "the value would be 2^16000000 or more";
    // 2^15999999 has 16000000 bits and is the largest power of two allowed; the next one is
    // refused.
    EXPECT_EQ(Ternary(2).Pow(15'999'999).BitLength(), 16'000'000u);
    EXPECT_EQ(Thrown([] { (void)Ternary(2).Pow(16'000'000); }), std::pair(ErrorCode::Limit, text));
    // Computing this power could not end in any useful time, so the refusal has to come from an
    // estimate of the size.
    EXPECT_EQ(
        Thrown([] { (void)Ternary(10).Pow(std::numeric_limits<std::uint64_t>::max()); }).first,
        ErrorCode::Limit);
    // A trit is worth about 1.585 bits, so 11000000 of them make some 17.4 million bits.
    EXPECT_EQ(Thrown([] { (void)(Ternary(1) << 11'000'000); }).first, ErrorCode::Limit);
    const Ternary large = Ternary(2).Pow(15'999'999);
    // Doubling the largest power of two allowed passes the cap by one bit, once through the
    // product and once through the sum.
    EXPECT_EQ(Thrown([&] { (void)(large * 2); }).first, ErrorCode::Limit);
    EXPECT_EQ(Thrown([&] { (void)(large + large); }).first, ErrorCode::Limit);
    // A 1 and 4000000 hexadecimal zeros are 16^4000000, exactly 2^16000000, the smallest value
    // refused.
    EXPECT_EQ(Thrown([] { (void)Ternary::Parse("$1" + std::string(4'000'000, '0')); }),
              std::pair(ErrorCode::Limit, text));
    EXPECT_EQ(Thrown([] { (void)Ternary::FromDigits("+" + std::string(10'100'000, '0')); }).first,
              ErrorCode::Limit);
}

TEST(Ternary, EqualValuesHashAlikeWhicheverWayMade) {
    // 2^63 is reached by a sum, from an unsigned integer and by a negation. It is just past the
    // signed 64-bit range, so equality and hash must not depend on the way taken.
    const Ternary a = Ternary(kMax) + 1, b = Ternary(std::uint64_t{1} << 63);
    const Ternary c = -Ternary(kMin);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(-c, kMin);  // back within 64 bits
    EXPECT_EQ((-c).ToInt64(), kMin);
    EXPECT_FALSE(a.ToInt64().has_value());
    const std::unordered_set<Ternary> set = {a, b, c, Ternary(1)};
    // a, b and c fall together as one element and 1 is the other, which needs equal hashes as well
    // as equality.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_LT(Ternary(kMin) - 1, Ternary(kMin));
    EXPECT_GT(a, Ternary(kMax));
    EXPECT_LT(-a, a);
}

TEST(Ternary, EntriesReadAsTheWindowReadsThem) {
    struct Case {
        std::string entry;
        std::string any;                    // ReadEntry's value
        std::optional<std::string> window;  // ReadWindowEntry's, or nothing where it refuses
    };
    // Up to 16 hexadecimal digits, leading zeros aside, are a signed 64-bit pattern, so sixteen F
    // are -1. A seventeenth makes a plain magnitude: $10000000000000000 is 2^64 for ReadEntry, and
    // ReadWindowEntry refuses it.
    const std::vector<Case> cases = {
        {"  12", "12", "12"},
        {"-5", "-5", "-5"},
        {"+0", "0", "0"},
        {"$1F", "31", "31"},
        {"-$10", "-16", "-16"},
        {"$FFFFFFFFFFFFFFFF", "-1", "-1"},
        {"-$FFFFFFFFFFFFFFFF", "1", "1"},
        {"$8000000000000000", "-9223372036854775808", "-9223372036854775808"},
        // The sign negates the pattern's value; the window's negation modulo 2^64 cannot.
        {"-$8000000000000000", "9223372036854775808", "-9223372036854775808"},
        {"-0x08000000000000000", "9223372036854775808", "-9223372036854775808"},
        {"+$8000000000000000", "-9223372036854775808", "-9223372036854775808"},
        {"-$8000000000000001", "9223372036854775807", "9223372036854775807"},
        {"$00000000000000001F", "31", "31"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
        {"$10000000000000000", "18446744073709551616", std::nullopt},
        {"-$10000000000000000", "-18446744073709551616", std::nullopt},
        {"9223372036854775808", "9223372036854775808", std::nullopt},
        {"  -" + PowerOfTen(100), "-" + PowerOfTen(100), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(morvane::ReadEntry(c.entry).Decimal(), c.any);
        if (c.window)
            EXPECT_EQ(std::to_string(morvane::ReadWindowEntry(c.entry)), *c.window);
        else
            EXPECT_EQ(Thrown([&] { (void)morvane::ReadWindowEntry(c.entry); }),
                      std::pair(ErrorCode::NotANumber,
                                "'" + c.entry + "' is not a valid integer value."));
    }
    // Leading spaces are allowed, but not trailing ones, a tab or a space after the sign. "0t+" is
    // refused too, although Parse reads it.
    for (const std::string entry : {"", "   ", "12 ", "\t12", "1 2", "- 5", "0t+", "$", "12a"}) {
        SCOPED_TRACE(entry);
        const auto refusal =
            std::pair(ErrorCode::NotANumber, "'" + entry + "' is not a valid integer value.");
        EXPECT_EQ(Thrown([&] { (void)morvane::ReadEntry(entry); }), refusal);
        EXPECT_EQ(Thrown([&] { (void)morvane::ReadWindowEntry(entry); }), refusal);
    }
    // The limit itself is within the window, for both signs.
    EXPECT_TRUE(morvane::WithinWindow(morvane::kLargestWindowMagnitude));
    EXPECT_TRUE(morvane::WithinWindow(-morvane::kLargestWindowMagnitude));
    EXPECT_FALSE(morvane::WithinWindow(morvane::kLargestWindowMagnitude + 1));
    EXPECT_FALSE(morvane::WithinWindow(Ternary(3).Pow(100)));
}

TEST(DigitSet, NamedSetsAndTheRuleForOthers) {
    for (const DigitSet& set : morvane::kDigitSets) {
        const std::string name{set.plus, set.zero, set.minus};
        EXPECT_EQ(morvane::FindDigitSet(name), set) << name;
        EXPECT_TRUE(morvane::IsValid(set)) << name;
    }
    EXPECT_EQ(morvane::FindDigitSet("abc"), std::nullopt);
    // Finds nothing, even though FromDigits reads a t as the T of {'1', '0', 'T'}.
    EXPECT_EQ(morvane::FindDigitSet("10t"), std::nullopt);
    EXPECT_TRUE(morvane::IsValid({'a', 'b', 'c'}));
    EXPECT_EQ(Ternary(100).Digits({'P', 'o', 'M'}), "PPMoP");
    EXPECT_EQ(Ternary::FromDigits("ppmop", {'P', 'o', 'M'}), 100);
    // Refused in turn: one letter in two cases, which reading could not tell apart, a space, a
    // character used twice, and a control character.
    for (const DigitSet& set : {DigitSet{'A', 'a', '-'}, DigitSet{' ', '0', '-'},
                                DigitSet{'+', '+', '-'}, DigitSet{'+', '0', '\x7f'}}) {
        EXPECT_FALSE(morvane::IsValid(set));
        EXPECT_EQ(Thrown([&] { (void)Ternary(1).Digits(set); }).first, ErrorCode::InvalidDigit);
        EXPECT_EQ(Thrown([&] { (void)Ternary::FromDigits("+", set); }).first,
                  ErrorCode::InvalidDigit);
    }
}

TEST(Error, CodesHaveNamesAndTheWholeText) {
    EXPECT_STREQ(morvane::Name(ErrorCode::NotANumber), "NotANumber");
    EXPECT_STREQ(morvane::Name(ErrorCode::OutOfRange), "OutOfRange");
    const std::string entry(
        "1\0"
        "2",
        3);
    try {
        (void)Ternary::Parse(entry);
        FAIL() << "read";
    } catch (const std::runtime_error& e) {  // an Error is one
        // what() is a C string and ends at the NUL inside the entry, so the text has to be taken
        // from Message to be whole.
        EXPECT_STREQ(e.what(), "'1");
        EXPECT_EQ(dynamic_cast<const Error&>(e).Message(),
                  "'" + entry + "' is not a valid integer value.");
    }
    // Version comes from the library and the macro from the headers, so a mismatched pair of the
    // two fails here.
    EXPECT_STREQ(morvane::Version(), MORVANE_VERSION_STRING);
    EXPECT_EQ(std::to_string(MORVANE_VERSION_MAJOR) + "." + std::to_string(MORVANE_VERSION_MINOR) +
                  "." + std::to_string(MORVANE_VERSION_PATCH),
              MORVANE_VERSION_STRING);
}

}  // namespace

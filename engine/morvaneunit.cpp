// The conversion. Solve reads the entry (ParseEntryNumber) and keeps its magnitude as a double
// in Value. Each step searches the powers of three from 3^0 up for the first one above Value;
// if one equals it, that term ends the conversion, otherwise the nearer of the two powers
// around it (a tie takes the upper) is written and taken off; taking the upper one leaves a
// negative remainder, whose magnitude the next step works on with the signs swapped. The powers
// come from PowerOfThree, the remainders from the extended model in x87/ (docs/x87-model.md), so
// every result is the unit's to the bit.
//
// That procedure is exact while Value is: up to 2^53. Beyond, the double holding the entry is
// rounded, and so would each remainder be; the steps could write terms that do not add up to
// the entry, or never end. Entries from there up to 3^39's reach are therefore converted on
// the exact 64-bit integer (SolveExactly), which writes the same kind of lines; larger ones
// are refused by PowerOfThree(40), as the unit refuses them.

#include "engine/morvaneunit.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/EntryNumber.h"
#include "engine/MainFormView.h"
#include "engine/PowerOfThree.h"
#include "engine/x87/ExtendedFloat.h"

namespace morvane {

MainFormView* Form1 = nullptr;

namespace {

using namespace x87;

// The conversion's state. It lives as long as the process and every Solve resets it.
double Value = 0;       // the remainder; its magnitude while a negative step runs
double Exponent = 0;    // the exponent a search is looking at
double Difference = 0;  // how far the power that ended a search lies above the magnitude
bool Done = false;
std::string Digits;  // the result, the digit of 3^k at position 40 - k

constexpr std::size_t kDigitCount = 40;

enum class Sign { Plus, Minus };

// `prefix` and the decimal digits of `value`, made in one piece.
std::string Line(std::string_view prefix, std::int64_t value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;  // 24 characters always suffice
    std::string line;
    line.reserve(prefix.size() + static_cast<std::size_t>(end - digits));
    line.append(prefix).append(digits, end);
    return line;
}

void WriteTerm(Sign sign, std::int64_t power, std::int64_t k, std::int64_t position) {
    const bool plus = sign == Sign::Plus;
    Form1->AppendWorkingLine(Line(plus ? " + " : " - ", power));
    Form1->AppendPowersLine(Line(plus ? " + 3^" : " - 3^", k));
    Digits.at(static_cast<std::size_t>(position - 1)) = plus ? '+' : '-';
}

Extended Whole(std::int64_t v) { return FromInt64(v); }

// (v - raw) * direction as the unit forms it: the extended difference, rounded to a 64-bit
// integer, stored as a double. Where raw = RawPowerOfThree(k) is a whole number and v, raw and
// the difference all lie within 2^53, each of those steps is exact, so the integers'
// difference is the same bits.
double StoredDifference(double v, std::int64_t k, const Extended& raw, int direction) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    const std::int64_t whole = WholeRawPowerOfThree(k);
    if (whole != 0 && v >= -kExact && v <= kExact) {
        const auto integer = static_cast<std::int64_t>(v);
        if (static_cast<double>(integer) == v) {
            const std::int64_t difference = (integer - whole) * direction;
            if (difference >= -(std::int64_t{1} << 53) && difference <= (std::int64_t{1} << 53))
                return static_cast<double>(difference);
        }
    }
    const Extended difference = direction > 0 ? FromDouble(v) - raw : raw - FromDouble(v);
    return StoreAsDouble(RoundToInt64(difference));
}

// A term 3^k that leaves a remainder: write it and take it off the magnitude in Value.
void TakeTerm(Sign sign, const Extended& k, const Extended& position) {
    const std::int64_t exponent = RoundToInt64(k);
    WriteTerm(sign, PowerOfThree(k), exponent, RoundToInt64(position));
    Value = StoredDifference(Value, exponent, RawPowerOfThree(k), +1);
}

Extended Upper() { return FromDouble(Exponent); }
Extended Lower() { return FromDouble(Exponent) - One(); }

void UpperPlusTerm() { TakeTerm(Sign::Plus, Upper(), Whole(40) - FromDouble(Exponent)); }
void LowerPlusTerm() { TakeTerm(Sign::Plus, Lower(), Whole(41) - FromDouble(Exponent)); }
void UpperMinusTerm() { TakeTerm(Sign::Minus, Upper(), Whole(40) - FromDouble(Exponent)); }
void LowerMinusTerm() { TakeTerm(Sign::Minus, Lower(), Whole(41) - FromDouble(Exponent)); }

// Finds the power for the magnitude in Value and writes its term: the exact power, which ends
// the conversion, or the nearer of the powers on either side of the magnitude.
void SearchAndWriteTerm(Sign sign) {
    Exponent = 0;
    for (;;) {
        if (CompareIntegerWithDouble(PowerOfThree(Exponent), Value) == 0) {
            WriteTerm(sign, PowerOfThree(Exponent), RoundToInt64(FromDouble(Exponent)),
                      RoundToInt64(Whole(40) - FromDouble(Exponent)));
            Done = true;
            return;
        }
        // The unit adds 1 to a whole number below 41: exact in any format, so a double's own
        // addition gives the same bits.
        Exponent += 1;
        if (CompareIntegerWithDouble(PowerOfThree(Exponent), Value) > 0) break;
    }
    const Extended raw = RawPowerOfThree(Exponent);
    Difference = StoredDifference(Value, static_cast<std::int64_t>(Exponent), raw, -1);
    const std::int64_t bound = RoundToInt64(Half(raw - One()));
    const bool upper = CompareIntegerWithDouble(bound, Difference) >= 0;  // a tie takes 3^n
    if (sign == Sign::Plus)
        upper ? UpperPlusTerm() : LowerPlusTerm();
    else
        upper ? UpperMinusTerm() : LowerMinusTerm();
}

double Negated(double v) { return ToDouble(Negate(FromDouble(v))); }

void PositiveStep() { SearchAndWriteTerm(Sign::Plus); }

void NegativeStep() {
    Value = Negated(Value);
    SearchAndWriteTerm(Sign::Minus);
    if (!Done) Value = Negated(Value);
}

void SolveStep() {
    const std::weak_ordering sign = Compare(FromDouble(Value), Whole(0));
    if (sign < 0) {
        NegativeStep();
    } else if (sign == 0) {
        Form1->AppendWorkingLine("0");
        Form1->AppendPowersLine("???");
        Digits = "???";
        Done = true;
    } else {
        PositiveStep();
    }
}

constexpr std::int64_t ExactPowerOfThree(int k) {
    std::int64_t power = 1;
    for (int i = 0; i < k; ++i) power *= 3;
    return power;
}

std::uint64_t Magnitude(std::int64_t entry) {
    return entry < 0 ? 0 - static_cast<std::uint64_t>(entry) : static_cast<std::uint64_t>(entry);
}

// Beyond 2^53 the stored double no longer is the entry and every remainder would be rounded
// again: the floating-point steps miss the entry and can cycle forever. Entries there whose
// double still lies within 3^39 are converted on the exact integer instead.
bool NeedsExactSteps(std::int64_t entry) {
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    if (Magnitude(entry) <= kExactLimit) return false;
    const double storedMagnitude = entry < 0 ? Negated(Value) : Value;
    return CompareIntegerWithDouble(PowerOfThree(39.0), storedMagnitude) >= 0;
}

// The balanced-ternary digits of the entry, written from the highest term down with the
// exact powers, so that the terms add up to the number typed.
void SolveExactly(std::int64_t entry) {
    const bool negative = entry < 0;
    std::uint64_t magnitude = Magnitude(entry);
    std::array<int, kDigitCount> trits{};  // of the magnitude, 3^0 first
    for (std::size_t k = 0; magnitude != 0; ++k) {
        const auto rest = static_cast<int>(magnitude % 3);
        magnitude /= 3;
        trits.at(k) = rest == 2 ? -1 : rest;
        if (rest == 2) ++magnitude;
    }
    for (int k = static_cast<int>(kDigitCount) - 1; k >= 0; --k) {
        const int trit = trits[static_cast<std::size_t>(k)];
        if (trit == 0) continue;
        const Sign sign = (trit > 0) != negative ? Sign::Plus : Sign::Minus;
        WriteTerm(sign, ExactPowerOfThree(k), k, static_cast<std::int64_t>(kDigitCount) - k);
    }
    Done = true;
}

}  // namespace

void Solve() {
    Exponent = 0;
    Difference = 0;
    const std::string text = Form1->EntryText();
    const std::int64_t entry = ParseEntryNumber(text);
    Value = StoreAsDouble(entry);
    Done = false;
    Form1->AppendWorkingLine(text + " =");
    Form1->AppendPowersLine(text + " =");
    Digits.assign(kDigitCount, '0');
    if (NeedsExactSteps(entry))
        SolveExactly(entry);
    else
        while (!Done) SolveStep();
    Form1->SetResultText(Digits);
}

}  // namespace morvane

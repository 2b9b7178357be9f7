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

#include <algorithm>
#include <array>
#include <charconv>
#include <compare>
#include <cstdint>
#include <iterator>
#include <optional>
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
std::string Digits;  // the result, the digit of 3^k at position kDigitCount - k

enum class Sign { Plus, Minus };

// A line of terms: `prefix` and the decimal digits of `value`, made in place. The form copies
// what it keeps, so the line is handed over as a view of this buffer.
class Line {
public:
    Line(std::string_view prefix, std::int64_t value) {
        char* const digits = std::copy(prefix.begin(), prefix.end(), text_);
        const auto [end, error] = std::to_chars(digits, std::end(text_), value);
        (void)error;  // 20 digits and a sign always fit
        size_ = static_cast<std::size_t>(end - text_);
    }
    operator std::string_view() const { return {text_, size_}; }

private:
    char text_[32];  // the longest prefix and 20 digits
    std::size_t size_;
};

[[gnu::always_inline]] inline void WriteTermLines(std::string_view termPrefix, std::int64_t power,
                                                  std::string_view powerPrefix, std::int64_t k) {
    Form1->AppendWorkingLine(Line(termPrefix, power));
    Form1->AppendPowersLine(Line(powerPrefix, k));
}

void WriteTerm(Sign sign, std::int64_t power, std::int64_t k, std::int64_t position) {
    const bool plus = sign == Sign::Plus;
    // Each sign's prefixes named as constants, so that their copies are of a known length and
    // become plain stores: in WebAssembly a copy of a length chosen at run time is a call to the
    // C library's memcpy, which copies a byte at a time between unaligned places.
    if (plus)
        WriteTermLines(kPlusTerm, power, kPlusPower, k);
    else
        WriteTermLines(kMinusTerm, power, kMinusPower, k);
    Digits.at(static_cast<std::size_t>(position - 1)) = plus ? '+' : '-';
}

// The host's arithmetic stands in for the unit's where both give the same bits; "The engine's
// host arithmetic" in docs/x87-model.md says where and why.

// v - RawPowerOfThree(k) in extended, rounded to a 64-bit integer, stored as a double.
double StoredValueLessPower(double v, int k) {
    const Extended raw = RawPowerOfThree(k);
    const std::optional<std::int64_t> d = RoundToInt64OfExactDifference(v, raw);
    if (d && ConvertsToDoubleExactly(*d)) return static_cast<double>(*d);
    return StoreAsDouble(RoundToInt64(FromDouble(v) - raw));
}

// RawPowerOfThree(n) - v in extended, rounded to a 64-bit integer, stored as a double.
double StoredPowerLessValue(int n, double v) {
    const Extended raw = RawPowerOfThree(n);
    const std::optional<std::int64_t> d = RoundToInt64OfExactDifference(v, raw);
    if (d && ConvertsToDoubleExactly(*d)) return static_cast<double>(-*d);
    return StoreAsDouble(RoundToInt64(raw - FromDouble(v)));
}

// The half-range bound (RawPowerOfThree(n) - 1) / 2, rounded to a 64-bit integer, worked out
// once for each n.
std::int64_t HalfRangeBound(int n) {
    static std::array<std::optional<std::int64_t>, kLargestExponent + 1> bounds;
    std::optional<std::int64_t>& bound = bounds.at(static_cast<std::size_t>(n));
    if (!bound) bound = RoundToInt64(Half(RawPowerOfThree(n) - One()));
    return *bound;
}

// A term 3^k that leaves a remainder: write it and take it off the magnitude in Value.
void TakeTerm(Sign sign, double k, std::int64_t position) {
    const auto exponent = static_cast<int>(k);
    WriteTerm(sign, PowerOfThree(exponent), exponent, position);
    Value = StoredValueLessPower(Value, exponent);
}

std::int64_t UpperPosition() { return kDigitCount - static_cast<std::int64_t>(Exponent); }
std::int64_t LowerPosition() { return kDigitCount + 1 - static_cast<std::int64_t>(Exponent); }

void UpperPlusTerm() { TakeTerm(Sign::Plus, Exponent, UpperPosition()); }
void LowerPlusTerm() { TakeTerm(Sign::Plus, Exponent - 1, LowerPosition()); }
void UpperMinusTerm() { TakeTerm(Sign::Minus, Exponent, UpperPosition()); }
void LowerMinusTerm() { TakeTerm(Sign::Minus, Exponent - 1, LowerPosition()); }

// Finds the power for the magnitude in Value and writes its term: the exact power, which ends
// the conversion, or the nearer of the powers on either side of the magnitude.
void SearchAndWriteTerm(Sign sign) {
    // The search counts in an int and sets Exponent when it ends: at the first power from 3^1
    // on that the magnitude does not exceed, unless 3^0 already is the magnitude.
    const IntegerComparand magnitude(Value);
    int n = 0;
    if (magnitude.Compare(PowerOfThree(0)) != 0)
        n = magnitude.FirstNotExceeded(1, [](int k) { return PowerOfThree(k); });
    const bool exact = magnitude.Compare(PowerOfThree(n)) == 0;
    Exponent = n;
    if (exact) {
        WriteTerm(sign, PowerOfThree(n), n, UpperPosition());
        Done = true;
        return;
    }
    Difference = StoredPowerLessValue(n, Value);
    const bool upper = CompareIntegerWithDouble(HalfRangeBound(n), Difference) >= 0;  // a tie: 3^n
    if (sign == Sign::Plus)
        upper ? UpperPlusTerm() : LowerPlusTerm();
    else
        upper ? UpperMinusTerm() : LowerMinusTerm();
}

double Negated(double v) { return -v; }

void PositiveStep() { SearchAndWriteTerm(Sign::Plus); }

void NegativeStep() {
    Value = Negated(Value);
    SearchAndWriteTerm(Sign::Minus);
    if (!Done) Value = Negated(Value);
}

void SolveStep() {
    if (Value < 0) {
        NegativeStep();
    } else if (Value == 0) {
        Form1->AppendWorkingLine(kZeroWorkingLine);
        Form1->AppendPowersLine(kZeroPowersLine);
        Digits = kZeroResult;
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
    if (Magnitude(entry) <= static_cast<std::uint64_t>(kLargestExactInteger)) return false;
    const double storedMagnitude = entry < 0 ? Negated(Value) : Value;
    return CompareIntegerWithDouble(PowerOfThree(kLargestExponent - 1), storedMagnitude) >= 0;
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
    for (int k = kDigitCount - 1; k >= 0; --k) {
        const int trit = trits[static_cast<std::size_t>(k)];
        if (trit == 0) continue;
        const Sign sign = (trit > 0) != negative ? Sign::Plus : Sign::Minus;
        WriteTerm(sign, ExactPowerOfThree(k), k, kDigitCount - k);
    }
    Done = true;
}

// Reads the entry and writes its header line to both lists. The strings live here alone, so
// that no destructor waits on the steps: with emscripten's exceptions a call made while one
// does, or inside a try block, goes out through JavaScript and back. So Solve stays out of
// line too, lest it be inlined into its caller's try block.
std::int64_t ReadEntryAndWriteHeaders() {
    const std::string text = Form1->EntryText();
    const std::int64_t entry = ParseEntryNumber(text);
    const std::string header = text + std::string(kHeaderEnd);
    Form1->AppendWorkingLine(header);
    Form1->AppendPowersLine(header);
    return entry;
}

}  // namespace

[[gnu::noinline]] void Solve() {
    Exponent = 0;
    Difference = 0;
    const std::int64_t entry = ReadEntryAndWriteHeaders();
    Value = StoreAsDouble(entry);
    Done = false;
    Digits.assign(kDigitCount, '0');
    if (NeedsExactSteps(entry))
        SolveExactly(entry);
    else
        while (!Done) SolveStep();
    Form1->SetResultText(Digits);
}

}  // namespace morvane

#pragma once

#include <cstdint>
#include <string_view>

namespace morvane {

// Converts the main window's entry into balanced ternary: reads the entry field, appends the
// working to the two lists and sets the result field. Raises EConvertError for an entry that
// is not a number and EInvalidOp for one beyond the largest power of three in 64 bits; the
// lines written before an error stay.
void Solve();

// The largest magnitude Solve converts. Its double lies within PowerOfThree(39), which is 3^39
// less 3; the next magnitude's double lies 512 above, and PowerOfThree(40) refuses it.
inline constexpr std::int64_t kLargestMagnitude = 4052555153018976512;

// The result's digits: the digit of 3^k stands at position kDigitCount - k, counted from 1.
inline constexpr int kDigitCount = 40;

// The texts of the lines Solve writes. A header is the entry followed by kHeaderEnd; a term
// is its prefix followed by the power (working list) or the exponent (powers list) in decimal.
inline constexpr std::string_view kHeaderEnd = " =";
inline constexpr std::string_view kPlusTerm = " + ";
inline constexpr std::string_view kMinusTerm = " - ";
inline constexpr std::string_view kPlusPower = " + 3^";
inline constexpr std::string_view kMinusPower = " - 3^";
// An entry of zero: one line in each list, and the result's whole text.
inline constexpr std::string_view kZeroWorkingLine = "0";
inline constexpr std::string_view kZeroPowersLine = "???";
inline constexpr std::string_view kZeroResult = "???";

// The most lines Solve appends to each list: the header and one term for each digit.
inline constexpr int kMostLinesPerList = kDigitCount + 1;

}  // namespace morvane

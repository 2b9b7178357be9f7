#pragma once

namespace morvane {

// Converts the main window's entry into balanced ternary: reads the entry field, appends the
// working to the two lists and sets the result field. Raises EConvertError for an entry that
// is not a number and EInvalidOp for one beyond the largest power of three in 64 bits; the
// lines written before an error stay.
void Solve();

// The most lines Solve appends to each list: the header and one term for each of 40 digits.
inline constexpr int kMostLinesPerList = 41;

}  // namespace morvane

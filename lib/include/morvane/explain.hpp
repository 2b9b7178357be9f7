#pragma once

/// @file
/// The column working of a calculation as data: each operation set out by place as it is
/// written on paper, row by row, in balanced ternary with each row's decimal value beside it.

#include <cstddef>
#include <string>
#include <vector>

#include "morvane/calculate.hpp"
#include "morvane/export.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// What a row of the column working holds.
enum class ExplainRole : unsigned char {
    Operand,  ///< a number the operation works on, or a number typed in the expression
    Carry,    ///< the carry into each place of a sum: −1, 0 or +1
    Partial,  ///< a partial product, a partial remainder or a power on the way
    Rule,     ///< the line drawn under the rows that are added
    Result,   ///< what the operation gives
    Note,     ///< a sentence: the rule followed, or why rows are not set out
};

/// One row. All the rows of one operation have digits of the same width: a digit stands in
/// the column of its place, blanks fill the rest (a shifted partial product ends in blanks).
struct ExplainRow {
    ExplainRole role = ExplainRole::Note;  ///< what the row holds
    std::string mark;     ///< the operator column: "+", "*", "/", "%", "=", "carry" or empty
    std::string digits;   ///< balanced-ternary digits in the set, aligned; empty for a note
    std::string decimal;  ///< the digits' value by place, in decimal; empty for a rule or a note
    std::string note;     ///< a note's sentence, or a row's remark (a conversion's terms)
};

/// Operands and results of more digits than this are not set out: the working is one note.
inline constexpr std::size_t kExplainMostDigits = 200;
/// A multiplier of more digits than this gives a note in place of its partial products.
inline constexpr std::size_t kExplainMostPartials = 60;
/// A power of a higher exponent is not set out as repeated multiplication.
inline constexpr std::size_t kExplainMostFactors = 12;

/// The column working of `step` in the digits of `set`:
/// - a sum: the carry row, the operands and the result; a difference is set out as the sum of
///   the first operand and the negation of the second (each digit flipped);
/// - a negation: the operand and its digits flipped;
/// - a product: a partial product for each digit of the multiplier, from its lowest place (the
///   multiplicand, its negation or zero, shifted by the place), and their sum;
/// - a quotient or remainder: long division a digit at a time, the quotient digits being those
///   of the nearest quotient, each partial remainder (3r + the next digit − q × divisor), then
///   the correction to floor, which gives the remainder the divisor's sign;
/// - a power: repeated multiplication, each power on its own row.
///
/// Past kExplainMostDigits, kExplainMostPartials or kExplainMostFactors a note says what is
/// not set out, so that the rows of any step stay within some kilobytes. An operation of
/// another kind gives its operands and result.
MORVANE_API std::vector<ExplainRow> Explain(const Step& step, const DigitSet& set = {});

/// How a number typed in decimal or hexadecimal reads in balanced ternary: one Operand row,
/// its terms ±3^k in the note (in decimal while they are short); a note alone past
/// kExplainMostDigits.
MORVANE_API std::vector<ExplainRow> ExplainConversion(const Ternary& value,
                                                      const DigitSet& set = {});

/// The rows as fixed-width lines: the marks in one column, the digits right-aligned by place
/// in the next and the decimal values right-aligned after them; a note on a line of its own.
MORVANE_API std::vector<std::string> ExplainLines(const std::vector<ExplainRow>& rows);

/// The column working of a whole calculation, a step at a time as its steps come: each step's
/// rows, where an operand that no earlier step gave (a number typed in the expression) has its
/// terms in its row's note ("read as -729 + 243 + 81 - 27 - 3 - 1"). An operand counts as an
/// earlier step's result when it equals the latest result not yet used, so a typed number equal to
/// that result shows no conversion of its own.
class MORVANE_API Explainer {
public:
    /// In the digits of `set`.
    explicit Explainer(const DigitSet& set = {}) : set_(set) {}
    /// The rows of the next step of the calculation.
    std::vector<ExplainRow> Rows(const Step& step);

private:
    DigitSet set_;
    std::vector<Ternary> unused_;  // results not yet taken by a later step, latest last
};

}  // namespace v1
}  // namespace morvane

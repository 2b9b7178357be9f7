#pragma once

// The lines of a calculation's operations, as morvane-solve --calc and the workbench show them:
// in each half (balanced ternary, then decimal) the values stand right-aligned by place in
// columns of their own, the operator in a column between them, and the decimal half starts in
// one column for the whole calculation.

#include <array>
#include <cstddef>
#include <morvane/morvane.hpp>
#include <string>

namespace morvane::cli {

// A value of more digits than this is shown on a step line by its ends: its first and last
// kStepEndDigits digits around their count. JSON keeps every value whole.
inline constexpr std::size_t kStepWholeDigits = 40;
inline constexpr std::size_t kStepEndDigits = 8;

// Whether the digits of `set` can be taken for the expression's operators, as '+' and '-' can:
// a ternary value on a step line is then written as the literal 0t... that an expression reads.
bool DigitsLookLikeOperators(const DigitSet& set);

// `value` as a step line shows it: in the digits of `set` (0t before them where the digits look
// like operators), or in decimal where `set` is null; by its ends past kStepWholeDigits digits,
// as "0t+-0+-0+-...(12345 digits)...-0+-0+-0".
std::string StepValue(const Ternary& value, const DigitSet* set);

// One half of a step line in its cells: an operator's operands and the operator (a prefix
// operator has no left operand), or what a function's step shows whole, "gcd(12, 18)"; and
// the result.
struct StepHalf {
    std::string left, symbol, right;
    std::string whole;  // a function's call, in place of the three cells
    std::string result;
};

// The two halves of a step: [0] in balanced ternary, [1] in decimal. Where no value in it is
// shown by its ends, the decimal half reads as the expression it computes (a negative base of ^
// stands in parentheses), and so does the ternary half in a set whose digits look like
// operators, its values being 0t literals.
using StepCells = std::array<StepHalf, 2>;

StepCells CellsOf(const Step& step, const DigitSet& set);
// The line of the value of an expression that ';' ends: "ans = ...".
StepCells ValueCells(const Ternary& value, const DigitSet& set);

// The widths of the columns over the steps of a calculation, and the lines laid out in them.
class StepColumns {
public:
    void Add(const StepCells& cells);
    // Half `n` of the line of `cells`, padded to the columns; it ends with the result.
    void AppendHalf(std::string& out, const StepCells& cells, std::size_t n) const;
    // The characters of half `n` of every line.
    std::size_t Width(std::size_t n) const {
        return widths_[n].Expression() + 3 + widths_[n].result;
    }
    // The line: the two halves four blanks apart.
    void AppendLine(std::string& out, const StepCells& cells) const;

private:
    struct Widths {
        std::size_t left = 0, symbol = 0, right = 0, whole = 0, result = 0;
        // Of the cells left of " = ".
        std::size_t Expression() const;
    };
    std::array<Widths, 2> widths_;
};

}  // namespace morvane::cli

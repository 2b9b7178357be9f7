/*
 * Turns calculation steps into text cells and lays the cells out in aligned columns. CellsOf and
 * ValueCells build both halves of a line through StepValue, which shortens long values before any
 * width is measured. StepColumns::Add then widens the shared column widths, and AppendLine pads
 * cells to them. Every line must go through Add before the first is appended: padding subtracts
 * cell sizes from these widths, and a later, wider cell would shift the columns.
 */
#include "cli/StepLine.h"

#include <algorithm>
#include <cctype>

namespace morvane::cli {

namespace {

// `width` must be at least the size of `text`, as the unsigned subtraction would wrap otherwise.
void Pad(std::string& out, std::string_view text, std::size_t width) {
    out.append(width - text.size(), ' ');
    out += text;
}

}  // namespace

// One digit that is neither letter nor number is enough. The cast keeps a negative char out of
// isalnum, where it is undefined.
bool DigitsLookLikeOperators(const DigitSet& set) {
    const auto sign = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; };
    return sign(set.plus) || sign(set.zero) || sign(set.minus);
}

std::string StepValue(const Ternary& value, const DigitSet* set) {
    std::string text;
    std::size_t start = 0;  // where the digits begin
    if (set) {
        if (DigitsLookLikeOperators(*set)) text = "0t";
        start = text.size();
        value.AppendDigits(text, *set);
    } else {
        text = value.Decimal();
        start = value.Sign() < 0 ? 1 : 0;
    }
    // The 0t or minus sign is not counted: a negative decimal of 41 digits is 42 characters long,
    // and its head keeps the sign and 8 digits.
    const std::size_t digits = text.size() - start;
    if (digits <= kStepWholeDigits) return text;
    std::string shown = text.substr(0, start + kStepEndDigits);
    shown += "...(" + std::to_string(digits) + " digits)...";
    shown.append(text, text.size() - kStepEndDigits);
    return shown;
}

StepCells CellsOf(const Step& step, const DigitSet& set) {
    StepCells cells;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        StepHalf& half = cells[n];
        const DigitSet* digits = n == 0 ? &set : nullptr;
        if (IsFunction(step.operation)) {
            half.whole = std::string(Symbol(step.operation)) + '(';
            for (std::size_t i = 0; i < step.operands.size(); ++i)
                half.whole += (i ? ", " : "") + StepValue(step.operands[i], digits);
            half.whole += ')';
        } else {
            // A prefix operator has one operand, which back() below puts in the right cell while
            // the left stays empty.
            if (step.operands.size() == 2) {
                half.left = StepValue(step.operands.front(), digits);
                // ^ binds tighter than a sign: -2 ^ 2 would read as -(2 ^ 2).
                if (!digits && step.operation == Operation::Power &&
                    step.operands.front().Sign() < 0)
                    half.left = '(' + half.left + ')';
            }
            half.symbol = Symbol(step.operation);
            half.right = StepValue(step.operands.back(), digits);
        }
        half.result = StepValue(step.result, digits);
    }
    return cells;
}

StepCells ValueCells(const Ternary& value, const DigitSet& set) {
    StepCells cells;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        cells[n].whole = "ans";
        cells[n].result = StepValue(value, n == 0 ? &set : nullptr);
    }
    return cells;
}

std::size_t StepColumns::Widths::Expression() const {
    // The left column and its blank stand only where some step has a left operand.
    const std::size_t operation = (left ? left + 1 : 0) + symbol + 1 + right;
    // With no operator seen, the blank after the symbol must not count. Widths 2, 1 and 1 give 6;
    // beside "gcd(12, 18)" the result is 11.
    return std::max(symbol ? operation : 0, whole);
}

void StepColumns::Add(const StepCells& cells) {
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const StepHalf& half = cells[n];
        Widths& w = widths_[n];
        w.left = std::max(w.left, half.left.size());
        w.symbol = std::max(w.symbol, half.symbol.size());
        w.right = std::max(w.right, half.right.size());
        w.whole = std::max(w.whole, half.whole.size());
        w.result = std::max(w.result, half.result.size());
    }
}

void StepColumns::AppendHalf(std::string& out, const StepCells& cells, std::size_t n) const {
    const StepHalf& half = cells[n];
    const Widths& w = widths_[n];
    const std::size_t expression = w.Expression();
    if (!half.whole.empty()) {
        Pad(out, half.whole, expression);
    } else {
        const std::size_t operation = (w.left ? w.left + 1 : 0) + w.symbol + 1 + w.right;
        // Where a function's call is the wider, the operation moves right to end at the same " =
        // ", by 5 blanks for 11 against 6.
        out.append(expression - operation, ' ');
        // An empty left cell is still padded, which keeps a prefix operator in the operator
        // column.
        if (w.left) {
            Pad(out, half.left, w.left);
            out += ' ';
        }
        out += half.symbol;
        out.append(w.symbol - half.symbol.size() + 1, ' ');
        Pad(out, half.right, w.right);
    }
    out += " = ";
    Pad(out, half.result, w.result);
}

void StepColumns::AppendLine(std::string& out, const StepCells& cells) const {
    AppendHalf(out, cells, 0);
    out += "    ";
    AppendHalf(out, cells, 1);
    out += '\n';
}

}  // namespace morvane::cli

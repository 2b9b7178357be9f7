// The column working: rows made from a step's operands and result alone, so that what they
// show is the arithmetic of the digits (carries, partial products, partial remainders) and not
// a replay of GMP's.

#include "morvane/explain.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "morvane/working.hpp"

namespace morvane {
inline namespace v1 {

namespace {

// A row before the widths are known: its digits unpadded, `shift` blanks to their right.
struct Draft {
    ExplainRole role = ExplainRole::Note;
    std::string mark;
    std::string digits;
    std::size_t shift = 0;
    std::string decimal;
    std::string note;
};

char DigitOf(int trit, const DigitSet& set) {
    return trit > 0 ? set.plus : trit < 0 ? set.minus : set.zero;
}

// Callers also ask for places above the number's top digit, as for the shorter operand of a sum,
// and count on a 0 there.
int TritOf(const Ternary& value, std::size_t k) { return static_cast<int>(value.TritAt(k)); }

// Collects the rows as drafts and pads them only in Rows, because the common width is known once
// the last row is in. Digits of the same place then stand in one column.
class Sheet {
public:
    explicit Sheet(const DigitSet& set) : set_(set) {}

    // A number's row, `shift` places to the left; its decimal is its value there.
    void Number(ExplainRole role, std::string mark, const Ternary& value, std::size_t shift = 0,
                std::string note = {}) {
        // The digits stay those of the unshifted value while the decimal counts the shift: 5 at
        // shift 2 is "+--" with two blanks behind it, and its decimal is 45.
        const Ternary placed = shift == 0 ? value : value * Ternary(3).Pow(shift);
        rows_.push_back(
            {role, std::move(mark), value.Digits(set_), shift, placed.Decimal(), std::move(note)});
    }
    // For digits that are not one number's plain spelling: the carries and the quotient keep their
    // leading zeros, so that each place has its sign.
    void Text(ExplainRole role, std::string mark, std::string digits, std::size_t shift,
              std::string decimal) {
        rows_.push_back({role, std::move(mark), std::move(digits), shift, std::move(decimal), {}});
    }
    void Rule() { rows_.push_back({ExplainRole::Rule, {}, {}, 0, {}, {}}); }
    void Note(std::string text) {
        rows_.push_back({ExplainRole::Note, {}, {}, 0, {}, std::move(text)});
    }
    // An operand of the step as given, with how it was read when it was typed.
    void Given(std::size_t i, std::string mark, const Ternary& value) {
        // The note stays empty unless ReadAs was called before and its list reaches this operand.
        Number(ExplainRole::Operand, std::move(mark), value, 0,
               i < readAs_.size() ? readAs_[i] : std::string());
    }
    void ReadAs(std::vector<std::string> readAs) { readAs_ = std::move(readAs); }
    const DigitSet& set() const { return set_; }

    // Moves the strings out of the drafts, so it can be called only on a sheet that is given up.
    std::vector<ExplainRow> Rows() && {
        std::size_t width = 0;
        for (const Draft& d : rows_) width = std::max(width, d.digits.size() + d.shift);
        std::vector<ExplainRow> rows;
        rows.reserve(rows_.size());
        for (Draft& d : rows_) {
            std::string digits;
            if (d.role == ExplainRole::Rule) {
                digits.assign(width, '=');
            } else if (d.role != ExplainRole::Note) {
                // The width is the largest digits plus shift of the rows, so this unsigned
                // subtraction cannot wrap. In a width of 6, three digits at shift 2 get one blank
                // before them and two behind.
                digits.assign(width - d.digits.size() - d.shift, ' ');
                digits += d.digits;
                digits.append(d.shift, ' ');
            }
            rows.push_back({d.role, std::move(d.mark), std::move(digits), std::move(d.decimal),
                            std::move(d.note)});
        }
        return rows;
    }

private:
    DigitSet set_;
    std::vector<Draft> rows_;
    std::vector<std::string> readAs_;  // by operand: its terms where it was typed
};

// a + b place by place: the carry row above, the rule and the sum below.
void SetOutSum(Sheet& sheet, const Ternary& a, const Ternary& b, bool given, const Ternary& sum) {
    // The carry into each place above the lowest, highest first; a sum has at most one place
    // more than its longer operand, into which a carry may go.
    const std::size_t places = std::max(a.TritCount(), b.TritCount()) + 1;
    std::vector<int> into(places, 0);
    for (std::size_t k = 0; k + 1 < places; ++k) {
        // Two digits and a carry add up to between -3 and 3. A column of 2 leaves the digit -1 and
        // carries 1, a column of 3 leaves 0 and carries 1, and negative columns mirror this.
        const int column = TritOf(a, k) + TritOf(b, k) + into[k];
        into[k + 1] = column > 1 ? 1 : column < -1 ? -1 : 0;
    }
    std::string carries;
    Ternary carryValue;
    // For 1 + 1 only place 1 is visited, with a carry of 1: the row is a single "+" at shift 1,
    // worth 3, above the sum "+-".
    for (std::size_t k = places; k-- > 1;) {
        if (k == places - 1 && into[k] == 0) continue;  // no carry into the extra place
        carries += DigitOf(into[k], sheet.set());
        if (into[k] != 0) carryValue += into[k] * Ternary(3).Pow(k);
    }
    const std::size_t shift = 1;  // nothing is carried into the lowest place
    sheet.Text(ExplainRole::Carry, "carry", carries, shift, carryValue.Decimal());
    // A subtraction has already shown its operands as given and passes the negated one here, so
    // its rows take no reading note.
    if (given) {
        sheet.Given(0, {}, a);
        sheet.Given(1, "+", b);
    } else {
        sheet.Number(ExplainRole::Operand, {}, a);
        sheet.Number(ExplainRole::Operand, "+", b);
    }
    sheet.Rule();
    sheet.Number(ExplainRole::Result, "=", sum);
}

void SetOutProduct(Sheet& sheet, const Ternary& a, const Ternary& b, const Ternary& product) {
    sheet.Given(0, {}, a);
    sheet.Given(1, "*", b);
    const std::size_t places = b.TritCount();
    if (places > kExplainMostPartials) {
        sheet.Note("the " + std::to_string(places) + " partial products, one for each digit of " +
                   "the multiplier, are not set out past " + std::to_string(kExplainMostPartials));
    } else {
        sheet.Note(
            "a partial product per digit of the multiplier, lowest first: the "
            "multiplicand, its negation or 0, shifted");
        sheet.Rule();
        for (std::size_t k = 0; k < places; ++k) {
            const int trit = TritOf(b, k);
            // The digit at place k picks the row and k shifts it, so the decimals add up to the
            // product: in 5 * 2 the multiplier is "+-", which gives -5 and then 15, together 10.
            sheet.Number(ExplainRole::Partial, {}, trit > 0 ? a : trit < 0 ? -a : Ternary(), k);
        }
    }
    sheet.Rule();
    sheet.Number(ExplainRole::Result, "=", product);
}

void SetOutDivision(Sheet& sheet, const Ternary& a, const Ternary& d, bool remainder) {
    sheet.Given(0, {}, a);
    sheet.Given(1, remainder ? "%" : "/", d);
    // The nearest quotient, a half going up: its digits keep every partial remainder within
    // the divisor, where floor's digits need not.
    Ternary quotient = a / d;
    Ternary rest = a % d;
    // Quotient times divisor plus rest stays equal to the dividend through this step. 7 / 2 starts
    // as 3 rest 1; twice the rest reaches the divisor, so it becomes 4 rest -1.
    if (2 * rest.Abs() >= d.Abs()) {
        quotient += 1;
        rest -= d;
    }
    sheet.Note("from the top digit: r = 3r + digit - q*d, q a digit of the nearest quotient");
    // The nearest quotient is never larger in magnitude than the dividend, so the dividend's
    // places hold all its digits, with zeros in front of a shorter one.
    const std::size_t places = a.TritCount();
    std::string digits;
    for (std::size_t k = places; k-- > 0;) digits += DigitOf(TritOf(quotient, k), sheet.set());
    sheet.Text(ExplainRole::Partial, "q", digits, 0, quotient.Decimal());
    Ternary r;
    // Ends with r equal to rest. For 7 / 2 the dividend is "+-+" and q is "0++": r is 1, then 3 -
    // 1 - 2 = 0, then 0 + 1 - 2 = -1.
    for (std::size_t k = places; k-- > 0;) {
        const int q = TritOf(quotient, k);
        r = 3 * r + Ternary(TritOf(a, k));
        if (q > 0) r -= d;
        if (q < 0) r += d;
        // The row's decimal is r times 3^k, what the digits down to place k still leave of the
        // dividend; the note gives r itself.
        sheet.Number(ExplainRole::Partial, "r", r, k,
                     std::string("q digit ") + DigitOf(q, sheet.set()) + ", r = " + r.Decimal());
    }
    // Takes back the rounding where it was done: 7 / 2 goes from 4 rest -1 to 3 rest 1.
    if (rest.Sign() != 0 && rest.Sign() != d.Sign()) {
        sheet.Note("to floor: the quotient one less, the remainder takes the divisor's sign");
        quotient -= 1;
        rest += d;
    } else {
        sheet.Note("the remainder has the divisor's sign or is 0: this is the floor");
    }
    sheet.Rule();
    // Both numbers are shown for either operation; only the one the step asked for has the role of
    // the result.
    sheet.Number(remainder ? ExplainRole::Partial : ExplainRole::Result, "/", quotient);
    sheet.Number(remainder ? ExplainRole::Result : ExplainRole::Partial, "%", rest);
}

void SetOutPower(Sheet& sheet, const Ternary& x, const Ternary& y, const Ternary& power) {
    sheet.Given(0, {}, x);
    sheet.Given(1, "^", y);
    const std::optional<std::int64_t> exponent = y.ToInt64();
    // The test for 2 comes before the cast, which would turn a negative exponent into a huge one.
    // Exponents of 0 or 1, or outside 64 bits, get neither rows nor a note.
    if (exponent && *exponent >= 2 && static_cast<std::size_t>(*exponent) <= kExplainMostFactors) {
        Ternary p = x;
        // Stops one factor early, because the last multiplication gives the result row: a fourth
        // power shows the second and third powers here.
        for (std::int64_t i = 2; i < *exponent; ++i) {
            p *= x;
            sheet.Number(ExplainRole::Partial, "*", p, 0,
                         "to the power " + std::to_string(i) + ", times the base once more");
        }
    } else if (exponent && *exponent >= 2) {
        sheet.Note("not set out as repeated multiplication past the power " +
                   std::to_string(kExplainMostFactors));
    }
    sheet.Rule();
    sheet.Number(ExplainRole::Result, "=", power);
}

std::string Shown(std::size_t digits) {
    return "not set out: a number of " + std::to_string(digits) + " digits, past " +
           std::to_string(kExplainMostDigits);
}

void SetOut(Sheet& sheet, const Step& step) {
    std::size_t most = step.result.TritCount();
    for (const Ternary& operand : step.operands) most = std::max(most, operand.TritCount());
    // One number past the limit leaves a single note for the whole step. The same return keeps
    // front and back from being called on an empty list.
    if (most > kExplainMostDigits || step.operands.empty()) return sheet.Note(Shown(most));
    const Ternary& a = step.operands.front();
    const Ternary& b = step.operands.back();
    const bool binary = step.operands.size() == 2;
    // A step without exactly two operands goes to the default branch by way of Negate, which has
    // no case of its own, so the named cases can rely on b being a second operand.
    switch (binary ? step.operation : Operation::Negate) {
        case Operation::Add:
            SetOutSum(sheet, a, b, true, step.result);
            break;
        case Operation::Subtract:
            sheet.Given(0, {}, a);
            sheet.Given(1, "-", b);
            sheet.Note("subtracted as the negation added, each of its digits flipped:");
            SetOutSum(sheet, a, -b, false, step.result);
            break;
        case Operation::Multiply:
            SetOutProduct(sheet, a, b, step.result);
            break;
        case Operation::Divide:
        case Operation::Remainder:
            SetOutDivision(sheet, a, b, step.operation == Operation::Remainder);
            break;
        case Operation::Power:
            SetOutPower(sheet, a, b, step.result);
            break;
        default:
            for (std::size_t i = 0; i < step.operands.size(); ++i)
                sheet.Given(i, {}, step.operands[i]);
            // The step's own operation is asked here, since the switch saw Negate for each step
            // without two operands.
            if (step.operation == Operation::Negate && step.operands.size() == 1)
                sheet.Note("negated: each digit flipped");
            sheet.Rule();
            sheet.Number(ExplainRole::Result, "=", step.result);
            break;
    }
}

// "read as -729 + 243 + 81 - 27 - 3 - 1": the terms of a value of at most kExplainMostDigits.
std::string ReadAs(const Ternary& value) {
    const std::size_t digits = value.TritCount();
    // In decimal while the terms are short, as powers of three beyond.
    const bool powers = digits > 20;
    std::string terms;
    for (const Term& term : Working(value)) {
        // A line opens with a blank, the sign and a blank. The first term drops these three
        // characters and keeps only a bare minus, so " - 729" starts the text as "-729"; later
        // lines are appended whole.
        const std::string line = powers ? PowersLine(term) : WorkingLine(term);  // " + 81"
        if (terms.empty())
            terms = (term.sign == Trit::Minus ? "-" : "") + line.substr(3);
        else
            terms += line;
    }
    return "read as " + (terms.empty() ? std::string("0") : terms);
}

}  // namespace

// ReadAs is not called on this sheet, so operands get no reading note; Explainer::Rows adds those.
std::vector<ExplainRow> Explain(const Step& step, const DigitSet& set) {
    Sheet sheet(set);
    SetOut(sheet, step);
    return std::move(sheet).Rows();
}

std::vector<ExplainRow> ExplainConversion(const Ternary& value, const DigitSet& set) {
    Sheet sheet(set);
    if (value.TritCount() > kExplainMostDigits)
        sheet.Note(Shown(value.TritCount()));
    else
        sheet.Number(ExplainRole::Operand, {}, value, 0, ReadAs(value));
    return std::move(sheet).Rows();
}

std::vector<std::string> ExplainLines(const std::vector<ExplainRow>& rows) {
    // Digits are not measured, because the rows of one sheet already have them padded to one
    // width.
    std::size_t markWidth = 0, decimalWidth = 0;
    for (const ExplainRow& row : rows) {
        markWidth = std::max(markWidth, row.mark.size());
        decimalWidth = std::max(decimalWidth, row.decimal.size());
    }
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const ExplainRow& row : rows) {
        std::string line;
        if (row.role == ExplainRole::Note) {
            line.assign(markWidth + 2, ' ');
            line += row.note;
            lines.push_back(std::move(line));
            continue;
        }
        line = row.mark;
        line.append(markWidth + 2 - row.mark.size(), ' ');
        line += row.digits;
        if (!row.decimal.empty()) {
            // Decimals end in one column, at least four blanks after the digits: where the longest
            // has 5 characters, "45" gets 7 blanks before it.
            line.append(4 + decimalWidth - row.decimal.size(), ' ');
            line += row.decimal;
        }
        if (!row.note.empty()) {
            // Blanks take the place of a missing decimal, so that notes start in the same column.
            if (row.decimal.empty()) line.append(4 + decimalWidth, ' ');
            line += "    ";
            line += row.note;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Keeps results that no later step has taken in unused_, so steps must come in the order they were
// evaluated. An operand equal to the latest such result is taken for it and gets no reading note.
// In 2 * 3 + 4 the first step leaves 6; the second compares 4 with it, which gets a reading, and
// then 6, which is taken off.
std::vector<ExplainRow> Explainer::Rows(const Step& step) {
    // The operands were pushed in order, so a step's results among them are the latest ones.
    std::vector<std::string> readAs(step.operands.size());
    // Goes from the last operand to the first, because the latest result is on top: in (1 + 1) *
    // (3 + 4) the 7 is taken off before the 2.
    for (std::size_t i = step.operands.size(); i-- > 0;) {
        const Ternary& operand = step.operands[i];
        if (!unused_.empty() && unused_.back() == operand)
            unused_.pop_back();
        else if (operand.TritCount() <= kExplainMostDigits)
            readAs[i] = ReadAs(operand);
    }
    Sheet sheet(set_);
    sheet.ReadAs(std::move(readAs));
    SetOut(sheet, step);
    // Pushed after the operands are matched, so that a step cannot take its own result for one of
    // them.
    unused_.push_back(step.result);
    return std::move(sheet).Rows();
}

}  // namespace v1
}  // namespace morvane

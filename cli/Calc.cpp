/*
 * Integer expressions are parsed, checked, evaluated and printed here. WriteCalculation calls
 * Calculate, where Parser turns the text into a postfix program, CertainlyTooLarge walks that
 * program on estimates alone, and a stack of GMP integers then runs it. Each finished operation
 * goes through the step callback into the sink's buffer, so steps may already be written when a
 * later one fails. The value then goes to the window's own conversion or to the one for any size.
 */
#include "cli/Calc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "cli/Text.h"

namespace morvane::cli {

namespace {

// One step of the postfix program. `number` matters only for Number, where `at` is the position of
// the literal's first character, prefix included.
struct Instruction {
    enum Kind { Number, Negate, Add, Subtract, Multiply, Divide, Remainder, Power } kind;
    std::size_t at = 0;  // the operator's character, from 1
    mpz_class number;
};

// Indexed by Kind, so the array has to keep the enum's order. Negate and Subtract share '-', and
// Number has no symbol.
char Symbol(Instruction::Kind kind) {
    constexpr char kSymbols[] = {'\0', '-', '+', '-', '*', '/', '%', '^'};
    return kSymbols[kind];
}

class ParseError {
public:
    explicit ParseError(std::string message) : message(std::move(message)) {}
    std::string message;
};

// Recursive descent into a postfix program, with the depth and the number of operations
// counted as it goes.
class Parser {
public:
    Parser(std::string_view text, const DigitSet& set) : text_(text), set_(set) {}

    // Works once per parser, since the program is moved out. Text that Expression leaves unread is
    // an error: "2 3" stops at character 3.
    std::vector<Instruction> Program() {
        Expression(0);
        Skip();
        if (at_ < text_.size()) Unexpected();
        return std::move(program_);
    }

private:
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // Blanks are skipped even when `c` is not there, so after a refusal `at_` stands on the next
    // character that counts or at the end.
    bool Take(char c) {
        Skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    [[noreturn]] void Unexpected() const {
        if (at_ >= text_.size()) throw ParseError("the expression ends too soon");
        // The whole character, as it stands: the output escapes it as it does every text.
        std::uint32_t code = 0;
        const std::size_t length =
            std::max<std::size_t>(Utf8SequenceLength(text_.substr(at_), code), 1);
        throw ParseError("unexpected '" + std::string(text_.substr(at_, length)) +
                         "' at character " + std::to_string(at_ + 1));
    }
    // Called just after a token is taken, when `at_` is that token's position from 1. Depths 0 to
    // 99 pass, so the 101st nested level is refused.
    void Deeper(int depth) const {
        if (depth >= kMaxCalcDepth)
            throw ParseError("nested more than " + std::to_string(kMaxCalcDepth) +
                             " deep at character " + std::to_string(at_));
    }
    void Emit(Instruction::Kind kind, std::size_t at) {
        if (++operations_ > kMaxCalcOperations)
            throw ParseError("more than " + std::to_string(kMaxCalcOperations) + " operations");
        program_.push_back({kind, at, {}});
    }

    // An operator is emitted once its right operand is complete, and the combined value becomes
    // the next left operand. So 8-3-2 becomes 8 3 - 2 - and gives 3.
    void Expression(int depth) {
        Term(depth);
        for (;;) {
            // Blanks go first so that the position noted is the operator's own.
            const std::size_t at = (Skip(), at_ + 1);
            if (Take('+'))
                Term(depth), Emit(Instruction::Add, at);
            else if (Take('-'))
                Term(depth), Emit(Instruction::Subtract, at);
            else
                return;
        }
    }
    void Term(int depth) {
        Unary(depth);
        for (;;) {
            const std::size_t at = (Skip(), at_ + 1);
            if (Take('*'))
                Unary(depth), Emit(Instruction::Multiply, at);
            else if (Take('/'))
                Unary(depth), Emit(Instruction::Divide, at);
            else if (Take('%'))
                Unary(depth), Emit(Instruction::Remainder, at);
            else
                return;
        }
    }
    // Signs bind looser than ^, since the operand is read by Power: -2^2 is -4. A plus emits
    // nothing but still counts as a level, or a long run of signs could recurse without bound.
    void Unary(int depth) {
        const std::size_t at = (Skip(), at_ + 1);
        if (Take('+')) {
            Deeper(depth);
            return Unary(depth + 1);
        }
        if (!Take('-')) return Power(depth);
        Deeper(depth);
        // The size before the operand tells whether it came out as one lone number. So -5 and --5
        // fold into literals, while 2^2 adds three instructions and needs a Negate.
        const std::size_t start = program_.size();
        Unary(depth + 1);
        // A minus on a number alone makes a negative number, not an operation.
        if (program_.size() == start + 1 && program_.back().kind == Instruction::Number)
            program_.back().number = -program_.back().number;
        else
            Emit(Instruction::Negate, at);
    }
    // The exponent goes through Unary, so it may carry a sign and further powers. 2^-1 therefore
    // parses and is refused later, by Raise.
    void Power(int depth) {
        Primary(depth);
        const std::size_t at = (Skip(), at_ + 1);
        if (Take('^')) {
            Deeper(depth);
            Unary(depth + 1);  // right to left: 2^3^2 is 2^9
            Emit(Instruction::Power, at);
        }
    }
    void Primary(int depth) {
        Skip();
        if (Take('(')) {
            Deeper(depth);
            const std::size_t open = at_;
            Expression(depth + 1);
            if (!Take(')')) {
                if (at_ >= text_.size())
                    throw ParseError("the '(' at character " + std::to_string(open) +
                                     " is never closed");
                Unexpected();
            }
            return;
        }
        Number();
    }

    // A run of the characters that `accept` takes, from `at_`; at least one.
    std::string_view Run(bool (*accept)(char, const DigitSet&)) {
        const std::size_t start = at_;
        while (at_ < text_.size() && accept(text_[at_], set_)) ++at_;
        if (at_ == start) Unexpected();
        return text_.substr(start, at_ - start);
    }
    static bool IsDecimal(char c, const DigitSet&) { return c >= '0' && c <= '9'; }
    static bool IsHex(char c, const DigitSet&) {
        return IsDecimal(c, {}) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    // In a set spelled with '+' and '-' the run takes these as digits, so a blank has to end the
    // number before an operator: 0t+ + 0t+ is 1 + 1.
    static bool IsTernary(char c, const DigitSet& set) { return TernaryDigit(c, set) != 0; }

    void Number() {
        Instruction number{Instruction::Number, at_ + 1, {}};
        const auto next = [&](std::size_t i) {
            return at_ + i < text_.size() ? text_[at_ + i] : 0;
        };
        int base = 10;
        std::string_view digits;
        if (next(0) == '$') {
            ++at_;
            base = 16, digits = Run(IsHex);
        } else if (next(0) == '0' && (next(1) == 'x' || next(1) == 'X')) {
            at_ += 2;
            base = 16, digits = Run(IsHex);
        } else if (next(0) == '0' && next(1) == 't') {
            at_ += 2;
            std::string window(Run(IsTernary));
            for (char& d : window) d = TernaryDigit(d, set_);
            number.number = BalancedValue(window);
            program_.push_back(std::move(number));
            return;
        } else {
            digits = Run(IsDecimal);
        }
        // GMP needs a terminated string, which a view into the expression is not. Hexadecimal is a
        // plain magnitude: $FFFFFFFFFFFFFFFF is 18446744073709551615 here, not -1.
        const std::string text(digits);
        mpz_set_str(number.number.get_mpz_t(), text.c_str(), base);
        program_.push_back(std::move(number));
    }

    std::string_view text_;
    const DigitSet& set_;
    std::size_t at_ = 0;
    std::size_t operations_ = 0;
    std::vector<Instruction> program_;
};

// Exact for base 2 and blind to the sign; GMP gives 1 for zero. A magnitude of 2^kMaxValueBits or
// more is one with more than kMaxValueBits bits.
std::size_t Bits(const mpz_class& v) { return mpz_sizeinbase(v.get_mpz_t(), 2); }

// log2 |v|, or 0 for 0.
double Log2Magnitude(const mpz_class& v) {
    if (v == 0) return 0;
    long exp2 = 0;
    // Splitting off the exponent keeps numbers beyond double's range usable. For 8 the parts are
    // 0.5 and 4, and 4 + log2(0.5) gives 3.
    const double mantissa = mpz_get_d_2exp(&exp2, v.get_mpz_t());
    return static_cast<double>(exp2) + std::log2(std::fabs(mantissa));
}

// What an operation costs in the work: its operands' bits and its result's, estimated.
std::size_t Work(Instruction::Kind kind, const mpz_class& left, const mpz_class& right) {
    const std::size_t a = Bits(left), b = Bits(right);
    std::size_t result = 0;
    switch (kind) {
        case Instruction::Multiply:
            result = a + b;
            break;
        case Instruction::Divide:
            result = a > b ? a - b + 1 : 1;
            break;
        case Instruction::Remainder:
            result = b;
            break;
        // Bases of 0, 1 and -1, and exponents that do not fit an unsigned long, add no result
        // bits: Raise settles both without computing a power. The cap keeps the cast to an integer
        // in range.
        case Instruction::Power:
            // The power's limit is checked apart; this one holds within it.
            if (mpz_cmpabs_ui(left.get_mpz_t(), 1) > 0 && mpz_fits_ulong_p(right.get_mpz_t()))
                result = static_cast<std::size_t>(
                    std::min(Log2Magnitude(left) * static_cast<double>(right.get_ui()),
                             static_cast<double>(kMaxValueBits)));
            break;
        default:
            result = std::max(a, b) + 1;
            break;
    }
    return a + b + result;
}

std::string TooLarge(const Instruction& op) {
    return std::string("the '") + Symbol(op.kind) + "' at character " + std::to_string(op.at) +
           " would give a value of 2^" + std::to_string(kMaxValueBits) + " or more";
}

// `left` ^ `right` within the limit, or the error.
std::optional<std::string> Raise(mpz_class& result, const mpz_class& left, const mpz_class& right,
                                 const Instruction& op) {
    if (right < 0) return "negative exponent at character " + std::to_string(op.at);
    if (mpz_cmpabs_ui(left.get_mpz_t(), 1) <= 0) {  // 0, 1 or -1, whatever the exponent
        const bool odd = mpz_odd_p(right.get_mpz_t()) != 0;
        // 0^0 is 1, (-1)^3 is -1 and (-1)^4 is 1. Only the exponent's parity is used, so its size
        // does not matter.
        result = left == 0 ? mpz_class(right == 0 ? 1 : 0) : left < 0 && odd ? -1 : 1;
        return std::nullopt;
    }
    // The base is at least 2 in magnitude here, so a larger exponent must pass the limit. The test
    // also ensures that get_ui below loses nothing.
    if (mpz_cmp_ui(right.get_mpz_t(), kMaxValueBits) > 0) return TooLarge(op);
    const unsigned long exponent = right.get_ui();
    // Beyond the limit by more than rounding could explain: refused without the work.
    if (Log2Magnitude(left) * static_cast<double>(exponent) >
        static_cast<double>(kMaxValueBits) + 1)
        return TooLarge(op);
    // Results close to the limit get this far and are measured exactly by Calculate: 2^16000000 is
    // computed, has 16000001 bits and is refused there.
    mpz_pow_ui(result.get_mpz_t(), left.get_mpz_t(), exponent);
    return std::nullopt;
}

// Refuses, before any work, a program whose value or one of whose steps certainly passes the
// limit: a lower bound of each value's log2 magnitude is carried through (minus infinity where
// a sum or quotient may cancel), so that 3^3^3^3^3 and (10^999999)^999999 never start.
std::optional<std::string> CertainlyTooLarge(const std::vector<Instruction>& program) {
    struct Bound {
        double log2;    // |value| >= 2^log2
        bool positive;  // value > 0
    };
    constexpr double kUnknown = -std::numeric_limits<double>::infinity();
    std::vector<Bound> stack;
    for (const Instruction& op : program) {
        if (op.kind == Instruction::Number) {
            // Shaved by a tiny factor so that rounding does not lift the bound above the true
            // logarithm.
            const double log2 = op.number == 0 ? kUnknown : Log2Magnitude(op.number) * (1 - 1e-12);
            stack.push_back({log2, op.number > 0});
            continue;
        }
        if (op.kind == Instruction::Negate) {
            stack.back().positive = false;
            continue;
        }
        const Bound right = stack.back();
        stack.pop_back();
        Bound& left = stack.back();
        switch (op.kind) {
            // Two positive terms cannot cancel, so the sum is at least the larger one. With other
            // signs nothing is known: 5 + -5 is 0.
            case Instruction::Add:
                left = left.positive && right.positive
                           ? Bound{std::max(left.log2, right.log2), true}
                           : Bound{kUnknown, false};
                break;
            case Instruction::Multiply:
                left = {left.log2 + right.log2, left.positive && right.positive};
                break;
            case Instruction::Power:
                // The logarithm of a power is the base's times the exponent, which is at least
                // 2^right.log2. For 3^3^3^3^3, worked from the right, the bounds are about 4.75,
                // then 42.8, and the third power would need some 1.2e13 bits, so it is refused. A
                // base bound of 0 may mean 1, which never grows.
                if (right.positive && left.log2 > 0 && right.log2 < 64)
                    left.log2 *= std::exp2(right.log2) * (1 - 1e-12);
                else if (right.positive && left.log2 > 0)
                    left.log2 = std::numeric_limits<double>::infinity();
                else
                    left = {kUnknown, false};
                break;
            default:
                left = {kUnknown, false};
                break;
        }
        if (left.log2 > static_cast<double>(kMaxValueBits) + 1) return TooLarge(op);
    }
    return std::nullopt;
}

}  // namespace

// Parses, checks the whole program, then runs it. `onStep` is first called after both checks pass,
// but a later step can still fail once earlier ones have been reported. If the sink stops the run,
// value and error both stay empty.
Calculation Calculate(std::string_view expression, const DigitSet& set, const StepSink& onStep) {
    Calculation c;
    std::vector<Instruction> program;
    try {
        program = Parser(expression, set).Program();
    } catch (const ParseError& e) {
        c.error = e.message;
        return c;
    }
    if (std::optional<std::string> error = CertainlyTooLarge(program)) {
        c.error = std::move(*error);
        return c;
    }
    std::vector<mpz_class> stack;
    mpz_class result;
    std::size_t work = 0;
    static_assert(kMaxCalcWorkBits == std::size_t{1} << 27, "the message names the limit");
    const auto overworked = [&work](std::size_t cost, const Instruction& op) {
        work += cost;
        if (work <= kMaxCalcWorkBits) return std::optional<std::string>();
        return std::optional<std::string>(
            std::string("the '") + Symbol(op.kind) + "' at character " + std::to_string(op.at) +
            " would take the expression past its work limit (2^27 bits of operands and results)");
    };
    for (Instruction& op : program) {
        if (op.kind == Instruction::Number) {
            if (Bits(op.number) > kMaxValueBits) {
                c.error = "the number at character " + std::to_string(op.at) + " is 2^" +
                          std::to_string(kMaxValueBits) + " or more";
                return c;
            }
            stack.push_back(std::move(op.number));
            continue;
        }
        if (op.kind == Instruction::Negate) {
            if (std::optional<std::string> error = overworked(2 * Bits(stack.back()), op)) {
                c.error = std::move(*error);
                return c;
            }
            result = -stack.back();
            if (!onStep('-', nullptr, stack.back(), result)) return c.stopped = true, c;
            stack.back().swap(result);
            continue;
        }
        // The parser emits an operator after both operands, so the right one is on top. `left`
        // stays in its slot to receive the result.
        const mpz_class right = std::move(stack.back());
        stack.pop_back();
        mpz_class& left = stack.back();
        std::optional<std::string> error = overworked(Work(op.kind, left, right), op);
        // An exhausted budget selects the empty Number case, so no arithmetic runs and the error
        // reaches the common exit below.
        switch (error ? Instruction::Number : op.kind) {
            case Instruction::Add:
                result = left + right;
                break;
            case Instruction::Subtract:
                result = left - right;
                break;
            case Instruction::Multiply:
                // A product has the sum of its operands' bits or one fewer: 4 * 4 is 16, with 3 +
                // 3 - 1 = 5 bits, and 7 * 7 is 49, with 6. If even the smaller count is over the
                // limit, the product is never formed.
                if (Bits(left) + Bits(right) - 1 > kMaxValueBits)
                    error = TooLarge(op);
                else
                    result = left * right;
                break;
            case Instruction::Divide:
            case Instruction::Remainder:
                if (right == 0) {
                    error = "division by zero at character " + std::to_string(op.at);
                } else if (op.kind == Instruction::Divide) {
                    // The quotient rounds down and the remainder matches it: -7/2 is -4 and -7%2
                    // is 1, while 7%-2 is -1.
                    mpz_fdiv_q(result.get_mpz_t(), left.get_mpz_t(), right.get_mpz_t());
                } else {
                    mpz_fdiv_r(result.get_mpz_t(), left.get_mpz_t(), right.get_mpz_t());
                }
                break;
            case Instruction::Power:
                error = Raise(result, left, right, op);
                break;
            case Instruction::Number:
            case Instruction::Negate:
                break;
        }
        // This exact test catches sums, and also products and powers that the estimates let
        // through.
        if (!error && Bits(result) > kMaxValueBits) error = TooLarge(op);
        if (error) {
            c.error = std::move(*error);
            return c;
        }
        // The sink has to see `left` before the swap replaces it with the result.
        if (!onStep(Symbol(op.kind), &left, right, result)) return c.stopped = true, c;
        left.swap(result);
    }
    c.value = std::move(stack.back());
    return c;
}

// Does nothing to a conversion without digits. With width 6, "+-0" becomes "000+-0"; digits that
// need more room are dropped for the error, while the working and result stay.
void ApplyWidth(Conversion& c, std::size_t width, const DigitSet& set) {
    if (width == 0 || !c.digits) return;
    if (c.digits->size() > width) {
        c.error = WidthError(c.entry, c.digits->size(), width);
        c.errorQuotesEntry = true;
        c.digits.reset();
        return;
    }
    c.digits->insert(0, width - c.digits->size(), set.zero);
}

namespace {

std::string Spelled(const mpz_class& v, const DigitSet& set) {
    return Respelled(BalancedDigits(v), set);
}

}  // namespace

// The JSON record is opened before the outcome is known, so the branches for no value, a big value
// and a window value each have to carry on from the open "operations" array.
bool WriteCalculation(Sink& out, const BigShow& show, const std::string& entry, bool& first,
                      std::optional<std::string>& failure) {
    failure.reset();
    std::string& buffer = out.Buffer();
    const bool json = show.format == Format::Json;
    const bool human = show.format == Format::Human;
    bool firstStep = true;
    if (json) {
        buffer += "{\"entry\": ";
        AppendJsonString(buffer, entry);
        buffer += ", \"operations\": [";
    }
    bool writeFailed = false;
    // The digits format adds nothing here. Flushing after each step keeps the buffer from
    // collecting the whole working, and a failed write stops Calculate through the returned false.
    const auto step = [&](char op, const mpz_class* left, const mpz_class& right,
                          const mpz_class& result) {
        const char symbol[] = {op, '\0'};
        const auto append = [&buffer](const auto&... parts) { (buffer.append(parts), ...); };
        if (json) {
            if (!firstStep) buffer += ", ";
            append("{\"operator\": \"", symbol, "\", \"operands\": [");
            if (left) append("\"", left->get_str(10), "\", ");
            append("\"", right.get_str(10), "\"], \"result\": \"", result.get_str(10), "\"}");
        } else if (human) {
            if (firstStep) {
                if (!first) buffer += '\n';
                first = true;  // the conversion follows the operations without a blank line
            }
            if (left) append(Spelled(*left, show.set), " ");
            append(symbol, " ", Spelled(right, show.set), " = ", Spelled(result, show.set), "    ");
            if (left) append(left->get_str(10), " ");
            append(symbol, " ", right.get_str(10), " = ", result.get_str(10), "\n");
        }
        firstStep = false;
        writeFailed = !out.FlushIfFull();
        return !writeFailed;
    };
    // An empty entry is nothing to compute, as SOLVE converts nothing for it.
    Calculation calculation;
    if (!entry.empty()) calculation = Calculate(entry, show.set, step);
    // Comes before the test for a value, because a stopped calculation has neither value nor error
    // and would pass for a failed entry.
    if (writeFailed) return false;
    if (!calculation.value) {
        if (!entry.empty()) failure = calculation.error;
        if (json) {
            buffer +=
                "], \"value\": null, \"working\": [], \"powers\": [], \"result\": null, "
                "\"digits\": null, \"error\": ";
            if (failure)
                AppendJsonString(buffer, *failure);
            else
                buffer += "null";
            buffer += "}\n";
        }
        if (show.format == Format::Digits) buffer += '\n';  // line N stays entry N's
        // The step callback set `first` to true for a conversion that now does not follow; without
        // this the next entry would lose its blank line.
        if (human && !firstStep) first = false;
        return out.FlushIfFull();
    }
    const mpz_class& value = *calculation.value;
    const std::string decimal = value.get_str(10);
    if (json) buffer += "], \"value\": \"" + decimal + "\", ";
    if (!WithinWindow(value)) {
        const std::string digits = BalancedDigits(value);
        return WriteBigConversion(out, show, decimal, value, digits, first, failure, json, entry);
    }
    // The window converts the value itself, as it would the entry of its decimal.
    Conversion c = show.format == Format::Digits ? ConvertDigitsOnly(decimal, show.set)
                                                 : Convert(decimal, show.set);
    c.entry = entry;  // what its --width error names, as every error of --calc does
    ApplyWidth(c, show.width, show.set);
    failure = c.error;
    switch (show.format) {
        case Format::Digits:
            AppendLine(buffer, c.digits);
            break;
        case Format::Human:
            AppendHuman(buffer, c, first);
            break;
        case Format::Json: {
            std::string record;
            AppendJson(record, c);
            // The record goes on from its "working" field, after the value.
            const std::size_t fields = record.find("\"working\"");
            buffer.append(record, fields);
            break;
        }
    }
    return out.FlushIfFull();
}

}  // namespace morvane::cli

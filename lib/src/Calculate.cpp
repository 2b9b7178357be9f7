// The calculator: an expression read by recursive descent into a postfix program, bounded
// before anything is computed, then evaluated step by step. The binary operators stand in a
// table of levels, loosest first, and each operation in a table of what it costs and does, so
// that an operator or a function is a row more.

#include "morvane/calculate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "lib/src/Big.h"
#include "lib/src/Digits.h"
#include "lib/src/Mpz.h"
#include "lib/src/Reading.h"

namespace morvane {
inline namespace v1 {

namespace {

// One instruction of the program: a number, or an operation on the numbers before it.
struct Instruction {
    bool number = false;
    Operation operation = Operation::Add;
    std::size_t at = 0;  // the operator's character, from 1
    Ternary value;       // a number's, when it is below the cap
    // A number of 2^kMaxBits or more, refused when it is reached, and the bound of its size
    // that the program's check before the work reads.
    bool tooLarge = false;
    double log2 = 0;
    bool positive = false;
};

[[noreturn]] void Refuse(ErrorCode code, std::string message) {
    throw Error(code, std::move(message));
}

struct BinaryOperator {
    char symbol;
    Operation operation;
};

// The binary operators by level, loosest first; all of them group from left to right. Unary
// signs come below them, and ^ below those.
constexpr BinaryOperator kSums[] = {{'+', Operation::Add}, {'-', Operation::Subtract}};
constexpr BinaryOperator kProducts[] = {
    {'*', Operation::Multiply}, {'/', Operation::Divide}, {'%', Operation::Remainder}};
constexpr std::array<std::span<const BinaryOperator>, 2> kLevels = {kSums, kProducts};

class Parser {
public:
    Parser(std::string_view text, const DigitSet& set) : text_(text), set_(set) {}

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
    bool Take(char c) {
        Skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The length of the UTF-8 character at `at_`, or 1 where none starts.
    std::size_t CharacterLength() const {
        const auto lead = static_cast<unsigned char>(text_[at_]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        if (length < 2) return 1;
        // The whole sequence only when it is well formed: its code point from its bits.
        std::uint32_t code = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            if (at_ + i >= text_.size()) return 1;
            const auto c = static_cast<unsigned char>(text_[at_ + i]);
            if ((c & 0xC0) != 0x80) return 1;
            code = (code << 6) | (c & 0x3F);
        }
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 1;
        return length;
    }
    [[noreturn]] void Unexpected() const {
        if (at_ >= text_.size()) Refuse(ErrorCode::Syntax, "the expression ends too soon");
        // The whole character, as it stands: a writer escapes it as it does every text.
        Refuse(ErrorCode::Syntax, "unexpected '" +
                                      std::string(text_.substr(at_, CharacterLength())) +
                                      "' at character " + std::to_string(at_ + 1));
    }
    void Deeper(int depth) const {
        if (depth >= kMaxCalcDepth)
            Refuse(ErrorCode::Limit, "nested more than " + std::to_string(kMaxCalcDepth) +
                                         " deep at character " + std::to_string(at_));
    }
    void Emit(Operation operation, std::size_t at) {
        if (++operations_ > kMaxCalcOperations)
            Refuse(ErrorCode::Limit,
                   "more than " + std::to_string(kMaxCalcOperations) + " operations");
        Instruction op;
        op.operation = operation;
        op.at = at;
        program_.push_back(std::move(op));
    }

    void Expression(int depth) { Level(0, depth); }
    void Level(std::size_t level, int depth) {
        if (level == kLevels.size()) return Unary(depth);
        Level(level + 1, depth);
        for (;;) {
            Skip();
            const std::size_t at = at_ + 1;
            const auto matches = [&](const BinaryOperator& o) {
                return at_ < text_.size() && text_[at_] == o.symbol;
            };
            const auto found = std::find_if(kLevels[level].begin(), kLevels[level].end(), matches);
            if (found == kLevels[level].end()) return;
            ++at_;
            Level(level + 1, depth);
            Emit(found->operation, at);
        }
    }
    void Unary(int depth) {
        const std::size_t at = (Skip(), at_ + 1);
        if (Take('+')) {
            Deeper(depth);
            return Unary(depth + 1);
        }
        if (!Take('-')) return Power(depth);
        Deeper(depth);
        const std::size_t start = program_.size();
        Unary(depth + 1);
        // A minus on a number alone makes a negative number, not an operation.
        if (program_.size() == start + 1 && program_.back().number) {
            Instruction& n = program_.back();
            n.value.Negate();
            n.positive = n.tooLarge && !n.positive;
        } else {
            Emit(Operation::Negate, at);
        }
    }
    void Power(int depth) {
        Primary(depth);
        const std::size_t at = (Skip(), at_ + 1);
        if (Take('^')) {
            Deeper(depth);
            Unary(depth + 1);  // right to left: 2^3^2 is 2^9
            Emit(Operation::Power, at);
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
                    Refuse(ErrorCode::Syntax,
                           "the '(' at character " + std::to_string(open) + " is never closed");
                Unexpected();
            }
            return;
        }
        Number();
    }

    // A run of the characters that `accept` takes, from `at_`; at least one.
    template <class Accept>
    std::string_view Run(Accept accept) {
        const std::size_t start = at_;
        while (at_ < text_.size() && accept(text_[at_])) ++at_;
        if (at_ == start) Unexpected();
        return text_.substr(start, at_ - start);
    }

    void Number() {
        Instruction number;
        number.number = true;
        number.at = at_ + 1;
        const auto next = [&](std::size_t i) {
            return at_ + i < text_.size() ? text_[at_ + i] : 0;
        };
        detail::Mpz big;
        if (next(0) == '$' || (next(0) == '0' && (next(1) == 'x' || next(1) == 'X'))) {
            at_ += next(0) == '$' ? 1 : 2;
            detail::ReadDigits(big.get(), Run(detail::IsHexDigit), 16);
        } else if (next(0) == '0' && next(1) == 't') {
            at_ += 2;
            std::string window(Run([&](char c) { return detail::WindowDigit(c, set_) != 0; }));
            for (char& d : window) d = detail::WindowDigit(d, set_);
            detail::BigValue(big.get(), window);
        } else {
            detail::ReadDigits(big.get(), Run(detail::IsDecimalDigit), 10);
        }
        // A number too large to hold is refused when it is reached; until then only its size
        // counts.
        if (detail::BitLength(big.get()) > kMaxBits) {
            number.tooLarge = true;
            number.log2 = detail::Log2Magnitude(big.get());
            number.positive = mpz_sgn(big.get()) > 0;
        } else {
            number.value = detail::TernaryAccess::From(big);
        }
        program_.push_back(std::move(number));
    }

    std::string_view text_;
    const DigitSet& set_;
    std::size_t at_ = 0;
    std::size_t operations_ = 0;
    std::vector<Instruction> program_;
};

// Whether |v| <= 1.
bool AtMostOne(const Ternary& v) { return v.BitLength() <= 1; }

double Log2Magnitude(const Ternary& v) { return detail::Log2Magnitude(detail::MpzView(v).get()); }

std::string TooLargeText(const Instruction& op) {
    return "the '" + std::string(Symbol(op.operation)) + "' at character " + std::to_string(op.at) +
           " would give a value of 2^" + std::to_string(kMaxBits) + " or more";
}

[[noreturn]] void TooLarge(const Instruction& op) { Refuse(ErrorCode::Limit, TooLargeText(op)); }

// The exponent, where it fits 64 bits and is not negative.
std::optional<std::uint64_t> Exponent(const Ternary& right) {
    if (right.Sign() < 0 || right.BitLength() > 64) return std::nullopt;
    if (const std::optional<std::int64_t> small = right.ToInt64())
        return static_cast<std::uint64_t>(*small);
    return static_cast<std::uint64_t>(*(right - Ternary(std::uint64_t{1} << 63)).ToInt64()) +
           (std::uint64_t{1} << 63);
}

// What each operation costs in the work (its operands' bits and its result's, estimated) and
// how it is computed.
struct Evaluation {
    std::size_t (*resultBits)(const Ternary& left, const Ternary& right);
    Ternary (*apply)(const Ternary& left, const Ternary& right, const Instruction& op);
};

std::size_t SumBits(const Ternary& a, const Ternary& b) {
    return std::max(a.BitLength(), b.BitLength()) + 1;
}

Ternary Divided(const Ternary& left, const Ternary& right, const Instruction& op) {
    if (right.Sign() == 0)
        Refuse(ErrorCode::DivisionByZero, "division by zero at character " + std::to_string(op.at));
    return op.operation == Operation::Divide ? left / right : left % right;
}

Ternary Raised(const Ternary& left, const Ternary& right, const Instruction& op) {
    if (right.Sign() < 0)
        Refuse(ErrorCode::NegativeExponent,
               "negative exponent at character " + std::to_string(op.at));
    if (AtMostOne(left)) {  // 0, 1 or -1, whatever the exponent
        const bool odd = right % 2 != 0;
        return left.Pow(right.Sign() == 0 ? 0 : odd ? 1 : 2);
    }
    if (right > static_cast<std::int64_t>(kMaxBits)) TooLarge(op);
    const std::uint64_t exponent = *Exponent(right);
    // Beyond the limit by more than rounding could explain: refused without the work.
    if (Log2Magnitude(left) * static_cast<double>(exponent) > static_cast<double>(kMaxBits) + 1)
        TooLarge(op);
    return left.Pow(exponent);
}

constexpr std::size_t kOperations = 7;  // as many as Operation has

constexpr std::array<Evaluation, kOperations> kEvaluations = {{
    // Negate: counted apart, on its one operand.
    {[](const Ternary&, const Ternary& x) { return x.BitLength(); },
     [](const Ternary&, const Ternary& x, const Instruction&) { return -x; }},
    {SumBits, [](const Ternary& a, const Ternary& b, const Instruction&) { return a + b; }},
    {SumBits, [](const Ternary& a, const Ternary& b, const Instruction&) { return a - b; }},
    {[](const Ternary& a, const Ternary& b) { return a.BitLength() + b.BitLength(); },
     [](const Ternary& a, const Ternary& b, const Instruction&) { return a * b; }},
    {[](const Ternary& a, const Ternary& b) {
         return a.BitLength() > b.BitLength() ? a.BitLength() - b.BitLength() + 1 : 1;
     },
     Divided},
    {[](const Ternary&, const Ternary& b) { return b.BitLength(); }, Divided},
    {[](const Ternary& a, const Ternary& b) -> std::size_t {
         // The power's limit is checked apart; this one holds within it.
         const std::optional<std::uint64_t> e = Exponent(b);
         if (AtMostOne(a) || !e) return 0;
         return static_cast<std::size_t>(
             std::min(Log2Magnitude(a) * static_cast<double>(*e), static_cast<double>(kMaxBits)));
     },
     Raised},
}};

// Refuses, before any work, a program whose value or one of whose steps certainly passes the
// limit: a lower bound of each value's log2 magnitude is carried through (minus infinity where
// a sum or quotient may cancel), so that 3^3^3^3^3 and (10^999999)^999999 never start.
void RefuseCertainlyTooLarge(const std::vector<Instruction>& program) {
    struct Bound {
        double log2;    // |value| >= 2^log2
        bool positive;  // value > 0
    };
    constexpr double kUnknown = -std::numeric_limits<double>::infinity();
    std::vector<Bound> stack;
    for (const Instruction& op : program) {
        if (op.number) {
            if (op.tooLarge)
                stack.push_back({op.log2 * (1 - 1e-12), op.positive});
            else if (op.value.Sign() == 0)
                stack.push_back({kUnknown, false});
            else
                stack.push_back({Log2Magnitude(op.value) * (1 - 1e-12), op.value.Sign() > 0});
            continue;
        }
        if (op.operation == Operation::Negate) {
            stack.back().positive = false;
            continue;
        }
        const Bound right = stack.back();
        stack.pop_back();
        Bound& left = stack.back();
        switch (op.operation) {
            case Operation::Add:
                left = left.positive && right.positive
                           ? Bound{std::max(left.log2, right.log2), true}
                           : Bound{kUnknown, false};
                break;
            case Operation::Multiply:
                left = {left.log2 + right.log2, left.positive && right.positive};
                break;
            case Operation::Power:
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
        if (left.log2 > static_cast<double>(kMaxBits) + 1) TooLarge(op);
    }
}

}  // namespace

std::string_view Symbol(Operation operation) noexcept {
    constexpr std::array<std::string_view, kOperations> kSymbols = {"-", "+", "-", "*",
                                                                    "/", "%", "^"};
    const auto index = static_cast<std::size_t>(operation);
    return index < kSymbols.size() ? kSymbols[index] : std::string_view("?");
}

std::optional<Ternary> Calculate(std::string_view expression, const DigitSet& set,
                                 const StepSink& onStep) {
    detail::CheckSet(set);
    std::vector<Instruction> program = Parser(expression, set).Program();
    RefuseCertainlyTooLarge(program);
    std::vector<Ternary> stack;
    std::size_t work = 0;
    static_assert(kMaxCalcWorkBits == std::size_t{1} << 27, "the message names the limit");
    const auto count = [&work](std::size_t cost, const Instruction& op) {
        work += cost;
        if (work <= kMaxCalcWorkBits) return;
        Refuse(ErrorCode::Limit, "the '" + std::string(Symbol(op.operation)) + "' at character " +
                                     std::to_string(op.at) +
                                     " would take the expression past its work limit (2^27 "
                                     "bits of operands and results)");
    };
    Step step;
    for (Instruction& op : program) {
        if (op.number) {
            if (op.tooLarge)
                Refuse(ErrorCode::Limit, "the number at character " + std::to_string(op.at) +
                                             " is 2^" + std::to_string(kMaxBits) + " or more");
            stack.push_back(std::move(op.value));
            continue;
        }
        const Evaluation& evaluation = kEvaluations[static_cast<std::size_t>(op.operation)];
        const bool unary = op.operation == Operation::Negate;
        step.operands.clear();
        if (!unary) {
            step.operands.push_back(std::move(stack[stack.size() - 2]));
            step.operands.push_back(std::move(stack.back()));
            stack.pop_back();
        } else {
            step.operands.push_back(std::move(stack.back()));
        }
        const Ternary& left = step.operands.front();
        const Ternary& right = step.operands.back();
        count(unary ? 2 * right.BitLength()
                    : left.BitLength() + right.BitLength() + evaluation.resultBits(left, right),
              op);
        try {
            step.result = evaluation.apply(left, right, op);
        } catch (const Error& e) {
            if (e.Code() != ErrorCode::Limit) throw;
            TooLarge(op);  // in the words of the operation
        }
        step.operation = op.operation;
        step.at = op.at;
        if (!onStep(step)) return std::nullopt;
        stack.back() = std::move(step.result);
    }
    return std::move(stack.back());
}

Calculation Calculate(std::string_view expression, const DigitSet& set) {
    Calculation calculation;
    calculation.value = *Calculate(expression, set, [&](const Step& step) {
        calculation.steps.push_back(step);
        return true;
    });
    return calculation;
}

}  // namespace v1
}  // namespace morvane

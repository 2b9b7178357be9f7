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
#include "morvane/logic.hpp"

namespace morvane {
inline namespace v1 {

namespace {

// One instruction of the program: a number, `ans`, an operation on the numbers before it, or
// the end of one of the expressions that ';' parts.
enum class Kind : unsigned char { Number, Ans, Operation, End };

struct Instruction {
    Kind kind = Kind::Operation;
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
    std::string_view symbol;
    Operation operation;
};

// The binary operators by level, loosest first; all of them group from left to right. Unary
// signs come below them, and ^ below those.
constexpr BinaryOperator kComparisons[] = {{"<=>", Operation::Compare}};
constexpr BinaryOperator kShifts[] = {{"<<", Operation::ShiftLeft}, {">>", Operation::ShiftRight}};
constexpr BinaryOperator kSums[] = {{"+", Operation::Add}, {"-", Operation::Subtract}};
constexpr BinaryOperator kProducts[] = {
    {"*", Operation::Multiply}, {"/", Operation::Divide}, {"%", Operation::Remainder}};
constexpr std::array<std::span<const BinaryOperator>, 4> kLevels = {kComparisons, kShifts, kSums,
                                                                    kProducts};

struct Function {
    std::string_view name;
    Operation operation;
    std::size_t operands;
};

constexpr Function kFunctions[] = {
    {"abs", Operation::Abs, 1},
    {"min", Operation::Min, 2},
    {"max", Operation::Max, 2},
    {"gcd", Operation::Gcd, 2},
    {"lcm", Operation::Lcm, 2},
    {"isqrt", Operation::Isqrt, 1},
    {"powmod", Operation::Powmod, 3},
    {"tdiv", Operation::TruncatedDivide, 2},
    {"tmod", Operation::TruncatedRemainder, 2},
    {"rdiv", Operation::RoundedDivide, 2},
    {"rmod", Operation::RoundedRemainder, 2},
    {"not", Operation::Not, 1},
    {"and", Operation::And, 2},
    {"or", Operation::Or, 2},
    {"consensus", Operation::Consensus, 2},
};

const Function* FindFunction(Operation operation) {
    for (const Function& f : kFunctions)
        if (f.operation == operation) return &f;
    return nullptr;
}

// How many numbers the operation takes from the stack.
std::size_t Arity(Operation operation) {
    if (operation == Operation::Negate) return 1;
    const Function* f = FindFunction(operation);
    return f ? f->operands : 2;
}

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameCharacter(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

class Parser {
public:
    Parser(std::string_view text, const DigitSet& set) : text_(text), set_(set) {}

    // The expressions that ';' parts, each followed by its end; a last ';' may end the text.
    std::vector<Instruction> Program() {
        do {
            Expression(0);
            Instruction end;
            end.kind = Kind::End;
            program_.push_back(std::move(end));
        } while (Take(';') && (Skip(), at_ < text_.size()));
        Skip();
        if (at_ < text_.size()) Unexpected();
        return std::move(program_);
    }

private:
    // Blanks, tabs and a comment, which runs from '#' to the end.
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
        if (at_ < text_.size() && text_[at_] == '#') at_ = text_.size();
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
        op.kind = Kind::Operation;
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
                return text_.substr(at_).starts_with(o.symbol);
            };
            const auto found = std::find_if(kLevels[level].begin(), kLevels[level].end(), matches);
            if (found == kLevels[level].end()) return;
            at_ += found->symbol.size();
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
        // A minus directly before a number makes a negative number, not an operation.
        if (program_.size() == start + 1 && program_.back().kind == Kind::Number && bare_) {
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
            Close(open);
            bare_ = false;
            return;
        }
        if (at_ < text_.size() && IsNameStart(text_[at_])) return Name(depth);
        Number();
        bare_ = true;
    }
    void Close(std::size_t open) {
        if (Take(')')) return;
        if (at_ >= text_.size())
            Refuse(ErrorCode::Syntax,
                   "the '(' at character " + std::to_string(open) + " is never closed");
        Unexpected();
    }
    // `ans`, or a function and its operands.
    void Name(int depth) {
        const std::size_t at = at_ + 1;
        const std::string_view name = Run(IsNameCharacter);
        bare_ = false;
        if (name == "ans") {
            Instruction ans;
            ans.kind = Kind::Ans;
            ans.at = at;
            program_.push_back(std::move(ans));
            return;
        }
        const auto found = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                        [&](const Function& f) { return f.name == name; });
        if (found == std::end(kFunctions))
            Refuse(ErrorCode::Syntax,
                   "unknown name '" + std::string(name) + "' at character " + std::to_string(at));
        if (!Take('(')) Unexpected();
        Deeper(depth);
        const std::size_t open = at_;
        std::size_t count = 0;
        do {
            Expression(depth + 1);
            ++count;
        } while (Take(','));
        Close(open);
        if (count != found->operands)
            Refuse(ErrorCode::Syntax,
                   std::string(name) + " at character " + std::to_string(at) + " takes " +
                       std::to_string(found->operands) +
                       (found->operands == 1 ? " operand, not " : " operands, not ") +
                       std::to_string(count));
        Emit(found->operation, at);
    }

    // A run of the characters that `accept` takes, from `at_`; at least one.
    template <class Accept>
    std::string_view Run(Accept accept) {
        const std::size_t start = at_;
        while (at_ < text_.size() && accept(text_[at_])) ++at_;
        if (at_ == start) Unexpected();
        return text_.substr(start, at_ - start);
    }

    // A literal's digits after its prefix, which must be at least one.
    template <class Accept>
    std::string_view Digits(Accept accept, std::size_t literal) {
        if (at_ < text_.size() && accept(text_[at_])) return Run(accept);
        Refuse(ErrorCode::Syntax,
               "the literal at character " + std::to_string(literal) + " has no digits");
    }
    // Refuses the character at `at_` where it goes on a balanced-ternary literal without being
    // a digit of the set: one that cannot part the literal from what follows (a letter, a
    // figure) or, where the literal has no digits yet, any but a blank or a closing mark.
    void NotADigit(bool first) const {
        if (at_ >= text_.size()) return;
        const char c = text_[at_];
        const bool parts = first ? std::string_view(" \t),;#").find(c) != std::string_view::npos
                                 : !IsNameCharacter(c);
        if (parts || detail::WindowDigit(c, set_) != 0) return;
        Refuse(ErrorCode::InvalidDigit,
               "the '" + std::string(text_.substr(at_, CharacterLength())) + "' at character " +
                   std::to_string(at_ + 1) + " is not a digit of " +
                   std::string{set_.plus, set_.zero, set_.minus} + " (" + set_.plus + ", " +
                   set_.zero + ", " + set_.minus + ")");
    }

    void Number() {
        Instruction number;
        number.kind = Kind::Number;
        number.at = at_ + 1;
        const auto next = [&](std::size_t i) {
            return at_ + i < text_.size() ? text_[at_ + i] : 0;
        };
        detail::Mpz big;
        if (next(0) == '$' || (next(0) == '0' && (next(1) == 'x' || next(1) == 'X'))) {
            at_ += next(0) == '$' ? 1 : 2;
            detail::ReadDigits(big.get(), Digits(detail::IsHexDigit, number.at), 16);
        } else if (next(0) == '0' && next(1) == 't') {
            at_ += 2;
            const auto digit = [&](char c) { return detail::WindowDigit(c, set_) != 0; };
            NotADigit(true);
            std::string window(Digits(digit, number.at));
            NotADigit(false);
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
    bool bare_ = false;  // the last primary read was a number, without parentheses
    std::vector<Instruction> program_;
};

// Whether |v| <= 1.
bool AtMostOne(const Ternary& v) { return v.BitLength() <= 1; }

double Log2Magnitude(const Ternary& v) { return detail::Log2Magnitude(detail::MpzView(v).get()); }

std::string Where(const Instruction& op) { return " at character " + std::to_string(op.at); }

std::string TooLargeText(const Instruction& op) {
    return "the '" + std::string(Symbol(op.operation)) + "'" + Where(op) +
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

using Operands = std::span<const Ternary>;

// What each operation costs in the work beyond its operands' bits (its result's, estimated,
// and for powmod its squarings), and how it is computed. The cost comes first, so an operation
// whose operands it refuses (a shift count past the cap) is refused there.
struct Evaluation {
    std::size_t (*cost)(Operands x, const Instruction& op);
    Ternary (*apply)(Operands x, const Instruction& op);
};

std::size_t SumBits(Operands x, const Instruction&) {
    return std::max(x[0].BitLength(), x[1].BitLength()) + 1;
}
std::size_t QuotientBits(Operands x, const Instruction&) {
    const std::size_t a = x[0].BitLength(), b = x[1].BitLength();
    return a > b ? a - b + 1 : 1;
}
std::size_t DivisorBits(Operands x, const Instruction&) { return x[1].BitLength(); }
std::size_t FirstBits(Operands x, const Instruction&) { return x[0].BitLength(); }
std::size_t WiderBits(Operands x, const Instruction&) {
    return std::max(x[0].BitLength(), x[1].BitLength());
}
// A trit-wise result has at most one digit more than its wider operand: two bits more.
std::size_t TritwiseBits(Operands x, const Instruction&) {
    return std::max(x.front().BitLength(), x.back().BitLength()) + 2;
}

void NotByZero(const Ternary& divisor, const Instruction& op) {
    if (divisor.Sign() == 0) Refuse(ErrorCode::DivisionByZero, "division by zero" + Where(op));
}

// The floor, truncated and rounded quotients and remainders, all through GMP.
Ternary Divided(Operands x, const Instruction& op) {
    NotByZero(x[1], op);
    const detail::MpzView a(x[0]), b(x[1]);
    detail::Mpz q, r;
    switch (op.operation) {
        case Operation::Divide:
        case Operation::Remainder:
            mpz_fdiv_qr(q.get(), r.get(), a.get(), b.get());
            break;
        case Operation::TruncatedDivide:
        case Operation::TruncatedRemainder:
            mpz_tdiv_qr(q.get(), r.get(), a.get(), b.get());
            break;
        default: {
            // The balanced residue: r = ((a + h) mod |b|) - h with h = floor((|b| - 1) / 2),
            // so r lies in [-h, |b| - 1 - h]; then q = (a - r) / b exactly.
            detail::Mpz h;
            mpz_abs(h.get(), b.get());
            mpz_sub_ui(h.get(), h.get(), 1);
            mpz_fdiv_q_2exp(h.get(), h.get(), 1);
            mpz_add(r.get(), a.get(), h.get());
            mpz_fdiv_r(r.get(), r.get(), b.get());
            if (mpz_sgn(r.get()) < 0) mpz_sub(r.get(), r.get(), b.get());  // b < 0: into [0, |b|)
            mpz_sub(r.get(), r.get(), h.get());
            mpz_sub(q.get(), a.get(), r.get());
            mpz_divexact(q.get(), q.get(), b.get());
            break;
        }
    }
    const bool quotient = op.operation == Operation::Divide ||
                          op.operation == Operation::TruncatedDivide ||
                          op.operation == Operation::RoundedDivide;
    return detail::TernaryAccess::From(quotient ? q : r);
}

std::size_t PowerBits(Operands x, const Instruction&) {
    // The power's limit is checked apart; this one holds within it.
    const std::optional<std::uint64_t> e = Exponent(x[1]);
    if (AtMostOne(x[0]) || !e) return 0;
    return static_cast<std::size_t>(
        std::min(Log2Magnitude(x[0]) * static_cast<double>(*e), static_cast<double>(kMaxBits)));
}

Ternary Raised(Operands x, const Instruction& op) {
    const Ternary& left = x[0];
    const Ternary& right = x[1];
    if (right.Sign() < 0) Refuse(ErrorCode::NegativeExponent, "negative exponent" + Where(op));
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

// A shift's count, refused when negative or past kMaxCalcShift.
std::size_t ShiftCount(const Ternary& count, const Instruction& op) {
    if (count.Sign() < 0) Refuse(ErrorCode::NegativeExponent, "negative shift count" + Where(op));
    if (count > static_cast<std::int64_t>(kMaxCalcShift))
        Refuse(ErrorCode::Limit,
               "the shift count" + Where(op) + " is more than " + std::to_string(kMaxCalcShift));
    return static_cast<std::size_t>(*count.ToInt64());
}

constexpr double kLog2Of3 = 1.584962500721156;

std::size_t ShiftBits(Operands x, const Instruction& op) {
    const auto trits = static_cast<double>(ShiftCount(x[1], op));
    const auto bits = static_cast<double>(x[0].BitLength());
    if (x[0].Sign() == 0) return 0;
    if (op.operation == Operation::ShiftLeft) {
        // Beyond the limit by more than rounding could explain: refused without the work.
        if (bits - 1 + trits * kLog2Of3 > static_cast<double>(kMaxBits) + 1) TooLarge(op);
        return static_cast<std::size_t>(bits + trits * kLog2Of3) + 1;
    }
    // 3^k, unless it is far above the value, which leaves nothing; and the quotient.
    return static_cast<std::size_t>(std::min(trits * kLog2Of3, bits + 2)) + x[0].BitLength();
}

Ternary Shifted(Operands x, const Instruction& op) {
    const std::size_t trits = ShiftCount(x[1], op);
    return op.operation == Operation::ShiftLeft ? x[0] << trits : x[0] >> trits;
}

// powmod(a, b, m): a reduced mod m, then one squaring (and at most one product) a bit of b.
std::size_t PowmodBits(Operands x, const Instruction& op) {
    if (x[2].Sign() == 0)
        Refuse(ErrorCode::DivisionByZero, "powmod with a modulus of zero" + Where(op));
    if (x[1].Sign() < 0) Refuse(ErrorCode::NegativeExponent, "negative exponent" + Where(op));
    const std::size_t m = x[2].BitLength();
    return m + x[1].BitLength() * 2 * m;
}

// The result has the sign of m, as a ^ b % m would.
Ternary Powmod(Operands x, const Instruction&) {
    const detail::MpzView a(x[0]), b(x[1]), m(x[2]);
    detail::Mpz r;
    mpz_powm(r.get(), a.get(), b.get(), m.get());  // in [0, |m|)
    if (mpz_sgn(m.get()) < 0 && mpz_sgn(r.get()) != 0) mpz_add(r.get(), r.get(), m.get());
    return detail::TernaryAccess::From(r);
}

Ternary Isqrt(Operands x, const Instruction& op) {
    if (x[0].Sign() < 0) Refuse(ErrorCode::OutOfRange, "isqrt of a negative number" + Where(op));
    const detail::MpzView a(x[0]);
    detail::Mpz r;
    mpz_sqrt(r.get(), a.get());
    return detail::TernaryAccess::From(r);
}

// gcd and lcm, never negative.
Ternary Divisors(Operands x, const Instruction& op) {
    const detail::MpzView a(x[0]), b(x[1]);
    detail::Mpz r;
    (op.operation == Operation::Gcd ? mpz_gcd : mpz_lcm)(r.get(), a.get(), b.get());
    return detail::TernaryAccess::From(r);
}

struct OperationRow {
    std::string_view symbol;
    Evaluation evaluation;
};

// Every operation, in the order of Operation.
constexpr OperationRow kOperations[] = {
    {"-", {FirstBits, [](Operands x, const Instruction&) { return -x[0]; }}},
    {"+", {SumBits, [](Operands x, const Instruction&) { return x[0] + x[1]; }}},
    {"-", {SumBits, [](Operands x, const Instruction&) { return x[0] - x[1]; }}},
    {"*",
     {[](Operands x, const Instruction&) { return x[0].BitLength() + x[1].BitLength(); },
      [](Operands x, const Instruction&) { return x[0] * x[1]; }}},
    {"/", {QuotientBits, Divided}},
    {"%", {DivisorBits, Divided}},
    {"^", {PowerBits, Raised}},
    {"<=>",
     {[](Operands, const Instruction&) -> std::size_t { return 2; },
      [](Operands x, const Instruction&) -> Ternary {
          const std::strong_ordering order = x[0] <=> x[1];
          return order < 0 ? -1 : order > 0 ? 1 : 0;
      }}},
    {"<<", {ShiftBits, Shifted}},
    {">>", {ShiftBits, Shifted}},
    {"abs", {FirstBits, [](Operands x, const Instruction&) { return x[0].Abs(); }}},
    {"min", {WiderBits, [](Operands x, const Instruction&) { return std::min(x[0], x[1]); }}},
    {"max", {WiderBits, [](Operands x, const Instruction&) { return std::max(x[0], x[1]); }}},
    {"gcd",
     {[](Operands x, const Instruction&) { return std::min(x[0].BitLength(), x[1].BitLength()); },
      Divisors}},
    {"lcm",
     {[](Operands x, const Instruction&) { return x[0].BitLength() + x[1].BitLength(); },
      Divisors}},
    {"isqrt", {[](Operands x, const Instruction&) { return x[0].BitLength() / 2 + 1; }, Isqrt}},
    {"powmod", {PowmodBits, Powmod}},
    {"tdiv", {QuotientBits, Divided}},
    {"tmod", {DivisorBits, Divided}},
    {"rdiv", {QuotientBits, Divided}},
    {"rmod", {DivisorBits, Divided}},
    {"not", {TritwiseBits, [](Operands x, const Instruction&) { return Not(x[0]); }}},
    {"and", {TritwiseBits, [](Operands x, const Instruction&) { return And(x[0], x[1]); }}},
    {"or", {TritwiseBits, [](Operands x, const Instruction&) { return Or(x[0], x[1]); }}},
    {"consensus",
     {TritwiseBits, [](Operands x, const Instruction&) { return Consensus(x[0], x[1]); }}},
};
static_assert(std::size(kOperations) == static_cast<std::size_t>(Operation::Consensus) + 1,
              "a row for each operation");

// Refuses, before any work, a program whose value or one of whose steps certainly passes the
// limit: a lower bound of each value's log2 magnitude is carried through (minus infinity where
// a sum or quotient may cancel, and for `ans` and the operations not followed here), so that
// 3^3^3^3^3 and (10^999999)^999999 never start.
void RefuseCertainlyTooLarge(const std::vector<Instruction>& program) {
    struct Bound {
        double log2;    // |value| >= 2^log2
        bool positive;  // value > 0
    };
    constexpr double kUnknown = -std::numeric_limits<double>::infinity();
    std::vector<Bound> stack;
    for (const Instruction& op : program) {
        if (op.kind == Kind::Number) {
            if (op.tooLarge)
                stack.push_back({op.log2 * (1 - 1e-12), op.positive});
            else if (op.value.Sign() == 0)
                stack.push_back({kUnknown, false});
            else
                stack.push_back({Log2Magnitude(op.value) * (1 - 1e-12), op.value.Sign() > 0});
            continue;
        }
        if (op.kind == Kind::Ans) {
            stack.push_back({kUnknown, false});
            continue;
        }
        if (op.kind == Kind::End) {
            stack.pop_back();
            continue;
        }
        if (op.operation == Operation::Negate) {
            stack.back().positive = false;
            continue;
        }
        const Bound right = stack.back();
        stack.resize(stack.size() - (Arity(op.operation) - 1));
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
    const auto index = static_cast<std::size_t>(operation);
    return index < std::size(kOperations) ? kOperations[index].symbol : std::string_view("?");
}

bool IsFunction(Operation operation) noexcept { return FindFunction(operation) != nullptr; }

std::optional<Ternary> CalculateEntry(std::string_view expression, const CalcOptions& options,
                                      const StepSink& onStep, const ValueSink& onValue) {
    detail::CheckSet(options.set);
    std::vector<Instruction> program = Parser(expression, options.set).Program();
    RefuseCertainlyTooLarge(program);
    std::vector<Ternary> stack;
    Ternary ans = options.previous;
    std::size_t work = 0;
    static_assert(kMaxCalcWorkBits == std::size_t{1} << 27, "the message names the limit");
    const auto count = [&work](std::size_t cost, const Instruction& op) {
        work += cost;
        if (work <= kMaxCalcWorkBits) return;
        Refuse(ErrorCode::Limit, "the '" + std::string(Symbol(op.operation)) + "'" + Where(op) +
                                     " would take the expression past its work limit (2^27 "
                                     "bits of operands and results)");
    };
    Step step;
    for (Instruction& op : program) {
        switch (op.kind) {
            case Kind::Number:
                if (op.tooLarge)
                    Refuse(ErrorCode::Limit, "the number" + Where(op) + " is 2^" +
                                                 std::to_string(kMaxBits) + " or more");
                stack.push_back(std::move(op.value));
                continue;
            case Kind::Ans:
                stack.push_back(ans);
                continue;
            case Kind::End:
                ans = std::move(stack.back());
                stack.pop_back();
                if (onValue && !onValue(ans)) return std::nullopt;
                continue;
            case Kind::Operation:
                break;
        }
        const Evaluation& evaluation =
            kOperations[static_cast<std::size_t>(op.operation)].evaluation;
        const std::size_t arity = Arity(op.operation);
        step.operands.clear();
        for (std::size_t i = stack.size() - arity; i < stack.size(); ++i)
            step.operands.push_back(std::move(stack[i]));
        stack.resize(stack.size() - arity + 1);
        const Operands operands(step.operands);
        std::size_t bits = 0;
        for (const Ternary& x : operands) bits += x.BitLength();
        count(bits, op);
        try {
            count(evaluation.cost(operands, op), op);
            step.result = evaluation.apply(operands, op);
        } catch (const Error& e) {
            if (e.Code() != ErrorCode::Limit ||
                e.Message().find(" at character ") != std::string::npos)
                throw;
            TooLarge(op);  // in the words of the operation
        }
        step.operation = op.operation;
        step.at = op.at;
        if (!onStep(step)) return std::nullopt;
        stack.back() = std::move(step.result);
    }
    return ans;
}

std::optional<Ternary> Calculate(std::string_view expression, const DigitSet& set,
                                 const StepSink& onStep) {
    return CalculateEntry(expression, {set, 0}, onStep, {});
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

// A user of libmorvane: the library's case table, each answer printed and, where it can be,
// checked against another way to the same answer. Exits 1 when a check fails.

#include <cstdint>
#include <iostream>
#include <limits>
#include <morvane/morvane.hpp>
#include <string>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::cout << "CHECK FAILED: " << what << '\n';
    ++failures;
}

void Digits() {
    const morvane::Ternary hundred = 100;
    std::cout << "100 in balanced ternary: " << hundred.Digits() << " ("
              << hundred.Digits({'1', '0', 'T'}) << " in 10T)\n";
    Check(morvane::Ternary::FromDigits(hundred.Digits()) == 100, "100 comes back");

    const morvane::Ternary least = std::numeric_limits<std::int64_t>::min();
    std::cout << "-2^63: " << least.Digits() << '\n';
    Check(least == -morvane::Ternary(2).Pow(63), "-2^63 is -(2^63)");
    Check(morvane::Ternary::FromDigits(least.Digits()) == least, "-2^63 comes back");
}

void Window() {
    for (const morvane::Ternary& entry : {morvane::Ternary(morvane::kLargestWindowMagnitude),
                                          morvane::Ternary(morvane::kLargestWindowMagnitude) + 1}) {
        const morvane::SolveRecord r = morvane::Solve(entry.Decimal());
        std::cout << "SOLVE " << r.entry << ": ";
        if (r.Failed()) {
            std::cout << r.error << '\n';
            Check(r.code == morvane::ErrorCode::BeyondWindow, "the limit + 1 is beyond the window");
            continue;
        }
        std::cout << *r.result << ", " << r.working.size() - 1 << " terms\n";
        Check(*r.digits == entry.Digits(), "the window's digits are the value's");
    }
}

void BothWays() {
    const std::string tenTo1000 = "1" + std::string(1000, '0');
    const std::string digits = morvane::Ternary::Parse(tenTo1000).Digits();
    const std::string back = morvane::Ternary::FromDigits(digits).Decimal();
    std::cout << "10^1000: " << digits.size() << " balanced-ternary digits, "
              << digits.substr(0, 12)
              << "..., and back: " << (back == tenTo1000 ? "10^1000" : back.substr(0, 12)) << '\n';
    Check(back == tenTo1000, "10^1000 comes back");
}

void Calculation() {
    const std::string expression = "0t+-0++0+ * (-436 - 0t+-++-)";
    const morvane::Calculation c = morvane::Calculate(expression);
    std::cout << "Calculate " << expression << ":\n";
    for (const morvane::Step& s : c.steps)
        std::cout << "  " << s.operands.front() << ' ' << morvane::Symbol(s.operation) << ' '
                  << s.operands.back() << " = " << s.result << '\n';
    std::cout << "  value " << c.value << " (" << c.value.Digits() << ")\n";
    Check(c.value == morvane::Ternary(523) * (-436 - 65), "a * (b - c)");
}

template <morvane::Overflow Policy>
std::string PlusOne() {
    using Word = morvane::Word<6, Policy>;
    try {
        const Word w = Word::Max() + 1;
        return std::to_string(w.Value()) + " (" + w.Digits() + ")";
    } catch (const morvane::Error& e) {
        return std::string(morvane::Name(e.Code())) + ": " + e.what();
    }
}

void Words() {
    std::cout << "Word<6>::Max() + 1, " << morvane::Word<6>::Max().Value() << " + 1:\n"
              << "  Overflow::Error: " << PlusOne<morvane::Overflow::Error>() << '\n'
              << "  Overflow::Wrap: " << PlusOne<morvane::Overflow::Wrap>() << '\n'
              << "  Overflow::Saturate: " << PlusOne<morvane::Overflow::Saturate>() << '\n';
    Check(morvane::Word<6, morvane::Overflow::Wrap>::Max() + 1 ==
              morvane::Word<6, morvane::Overflow::Wrap>::Min(),
          "wrapping past the top gives the bottom");
}

char Letter(morvane::Trit t) {
    return t == morvane::Trit::Plus ? 'T' : t == morvane::Trit::Minus ? 'F' : 'U';
}

void LogicTables() {
    using morvane::Logic;
    using morvane::Trit;
    constexpr Trit kTrits[] = {Trit::Minus, Trit::Zero, Trit::Plus};
    std::cout << "Truth tables, rows a = F U T, columns b = F U T:\n";
    const std::pair<const char*, Logic> logics[] = {{"Kleene", Logic::Kleene},
                                                    {"Lukasiewicz", Logic::Lukasiewicz},
                                                    {"Bochvar", Logic::Bochvar},
                                                    {"Heyting", Logic::Heyting},
                                                    {"RM3", Logic::RM3}};
    using Operation = Trit (*)(Trit, Trit, Logic) noexcept;
    const std::pair<const char*, Operation> operations[] = {{"and", morvane::And},
                                                            {"or", morvane::Or},
                                                            {"xor", morvane::Xor},
                                                            {"implies", morvane::Implies}};
    for (const auto& [name, logic] : logics) {
        std::cout << "  " << name << ": not";
        for (const Trit a : kTrits) std::cout << ' ' << Letter(morvane::Not(a, logic));
        for (const auto& [op, f] : operations) {
            std::cout << ", " << op;
            for (const Trit a : kTrits) {
                std::cout << ' ';
                for (const Trit b : kTrits) std::cout << Letter(f(a, b, logic));
            }
        }
        std::cout << '\n';
    }
}

}  // namespace

int main() {
    std::cout << "libmorvane " << morvane::Version() << '\n';
    Digits();
    Window();
    BothWays();
    Calculation();
    Words();
    LogicTables();
    return failures == 0 ? 0 : 1;
}

#include "morvane/working.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "lib/src/Big.h"
#include "lib/src/Digits.h"
#include "lib/src/Mpz.h"
#include "lib/src/Powers.h"

namespace morvane {
inline namespace v1 {

namespace {

// Powers of three in decimal, from a given one down, written into one reused buffer. The
// power is divided down to each one asked for; past a long run of zero digits it is raised
// anew, which costs about as much as 100 divisions, where the run's divisions grow with its
// length (3^10000000 + 1 has one of 250,000).
class DecimalPowers {
public:
    explicit DecimalPowers(std::size_t k) : exponent_(k) {
        detail::PowerOfThree(power_.get(), k);
        text_.resize(mpz_sizeinbase(power_.get(), 10) + 2);
    }
    // Appends 3^k, for k at most the power's exponent so far.
    void AppendTo(std::string& out, std::size_t k) {
        constexpr std::size_t kStep = detail::kSmallPowers.size() - 1;  // 3^40, in 64 bits
        constexpr std::size_t kRaiseAfter = 100 * kStep;
        std::size_t pending = exponent_ - k;
        exponent_ = k;
        if (pending > kRaiseAfter) {
            detail::PowerOfThree(power_.get(), k);
            pending = 0;
        }
        for (std::size_t step; pending > 0; pending -= step) {
            step = std::min(pending, kStep);
            mpz_divexact_ui(power_.get(), power_.get(),
                            static_cast<unsigned long>(detail::SmallPower(step)));
        }
        out.append(mpz_get_str(text_.data(), 10, power_.get()));
    }

private:
    detail::Mpz power_;
    std::size_t exponent_;
    std::string text_;  // room for the largest power and a terminating null
};

std::string_view Prefix(Trit sign, bool powers) {
    if (powers) return sign == Trit::Plus ? " + 3^" : " - 3^";
    return sign == Trit::Plus ? " + " : " - ";
}

}  // namespace

Terms::Terms(const Ternary& value) : digits_(value.Digits()) {}

std::string Terms::Digits(const DigitSet& set) const {
    detail::CheckSet(set);
    std::string digits = digits_;
    detail::Respell(digits.data(), digits.data() + digits.size(), set);
    return digits;
}

std::vector<Term> Working(const Ternary& value) {
    const Terms terms(value);
    return {terms.begin(), terms.end()};
}

std::string WorkingLine(const Term& term) {
    std::string line(Prefix(term.sign, false));
    if (term.power < detail::kSmallPowers.size())
        line += detail::SmallPowerText(term.power);
    else
        DecimalPowers(term.power).AppendTo(line, term.power);
    return line;
}

std::string PowersLine(const Term& term) {
    return std::string(Prefix(term.sign, true)) + std::to_string(term.power);
}

struct WorkingRows::State {
    enum class Row { Header, Term, Zero, Done };

    State(std::string_view header, Terms terms, bool decimalPowers)
        : header(header), terms(std::move(terms)), decimalPowers(decimalPowers) {}

    void AppendPower(std::string& out, std::size_t k) {
        if (k < detail::kSmallPowers.size()) {
            out += detail::SmallPowerText(k);
            return;
        }
        if (!big) big.emplace(k);
        big->AppendTo(out, k);
    }

    std::string header;
    Terms terms;
    bool decimalPowers;
    Row row = Row::Header;
    Terms::Iterator at;
    std::optional<DecimalPowers> big;    // for the powers beyond 64 bits
    std::optional<std::string> highest;  // the first term's working line, made ahead
    std::optional<std::size_t> width;
};

WorkingRows::WorkingRows(std::string_view header, Terms terms, bool decimalPowers)
    : state_(std::make_unique<State>(header, std::move(terms), decimalPowers)) {}
WorkingRows::WorkingRows(WorkingRows&&) noexcept = default;
WorkingRows& WorkingRows::operator=(WorkingRows&&) noexcept = default;
WorkingRows::~WorkingRows() = default;

bool WorkingRows::Next(std::string& working, std::string& powers) {
    State& s = *state_;
    using Row = State::Row;
    switch (s.row) {
        case Row::Header:
            working.assign(s.header).append(kHeaderTail);
            powers.assign(working);
            s.at = s.terms.begin();
            s.row = s.terms.Zero() ? Row::Zero : Row::Term;
            return true;
        case Row::Zero:
            working.assign(kZeroWorkingText);
            powers.assign(kZeroPowersText);
            s.row = Row::Done;
            return true;
        case Row::Term: {
            if (s.at == s.terms.end()) break;
            const Term term = *s.at;
            if (s.highest) {
                working.swap(*s.highest);
                s.highest.reset();
            } else {
                working.assign(Prefix(term.sign, false));
                if (s.decimalPowers) s.AppendPower(working, term.power);
            }
            powers.assign(Prefix(term.sign, true)).append(std::to_string(term.power));
            ++s.at;
            return true;
        }
        case Row::Done:
            break;
    }
    s.row = Row::Done;
    return false;
}

std::size_t WorkingRows::WorkingWidth() {
    State& s = *state_;
    if (s.width) return *s.width;
    std::size_t width = s.header.size() + kHeaderTail.size();
    if (s.terms.Zero()) {
        width = std::max(width, kZeroWorkingText.size());
    } else {
        // The first term's line, of the highest power, is the widest; made before the rows
        // begin, it is kept for its own row.
        std::string line = WorkingLine(*s.terms.begin());
        width = std::max(width, line.size());
        if (s.decimalPowers && s.row == State::Row::Header) s.highest = std::move(line);
    }
    s.width = width;
    return width;
}

}  // namespace v1
}  // namespace morvane

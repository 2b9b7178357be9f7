#include "morvane/working.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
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
        // A term of a value below 2^kMaxBits: 3^k has at most a bit or two more.
        if (static_cast<double>(k) * 1.5849625007211562 > static_cast<double>(kMaxBits) + 2)
            detail::ThrowTooLarge();
        detail::PowerOfThree(power_.get(), k);
        text_.resize(mpz_sizeinbase(power_.get(), 10) + 2);
    }
    // Appends 3^k, for k at most the power's exponent so far.
    void AppendTo(std::string& out, std::size_t k) {
        // The largest power of three GMP divides by at once: in an unsigned long, which holds
        // 3^40 where it has 64 bits and 3^20 where it has 32 (WebAssembly).
        constexpr std::size_t kStep = ULONG_MAX >= detail::SmallPower(40) ? 40 : 20;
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

struct WorkingRows::BigPowers {
    explicit BigPowers(std::size_t k) : powers(k) {}
    DecimalPowers powers;
};

WorkingRows::WorkingRows(std::string_view header, const Terms& terms, bool decimalPowers)
    : header_(header), terms_(&terms), decimalPowers_(decimalPowers) {}
WorkingRows::WorkingRows(WorkingRows&&) noexcept = default;
WorkingRows& WorkingRows::operator=(WorkingRows&&) noexcept = default;
WorkingRows::~WorkingRows() = default;

void WorkingRows::AppendPower(std::string& out, std::size_t k) {
    if (k < detail::kSmallPowers.size()) {
        out += detail::SmallPowerText(k);
        return;
    }
    if (!big_) big_ = std::make_unique<BigPowers>(k);
    big_->powers.AppendTo(out, k);
}

bool WorkingRows::Next(std::string& working, std::string& powers) {
    std::string_view w, p;
    if (!Next(w, p)) return false;
    working.assign(w);
    powers.assign(p);
    return true;
}

bool WorkingRows::Next(std::string_view& workingLine, std::string_view& powersLine) {
    std::string& working = working_;
    std::string& powers = powers_;
    const auto give = [&] {
        workingLine = working;
        powersLine = powers;
        return true;
    };
    switch (row_) {
        case Row::Header:
            working.assign(header_).append(kHeaderTail);
            powers.assign(working);
            at_ = terms_->begin();
            row_ = terms_->Zero() ? Row::Zero : Row::Term;
            return give();
        case Row::Zero:
            workingLine = kZeroWorkingText;
            powersLine = kZeroPowersText;
            row_ = Row::Done;
            return true;
        case Row::Term: {
            if (at_ == terms_->end()) break;
            const Term term = *at_;
            ++at_;
            const std::size_t minus = term.sign == Trit::Minus ? 1 : 0;
            if (term.power < detail::kSmallPowers.size()) {
                // Within 64 bits both lines stand in a table.
                workingLine = decimalPowers_ ? detail::kTermLines.working[minus][term.power].View()
                                             : Prefix(term.sign, false);
                powersLine = detail::kTermLines.powers[minus][term.power].View();
                return true;
            }
            if (highestMade_) {
                working.swap(highest_);
                highestMade_ = false;
            } else {
                working.assign(Prefix(term.sign, false));
                if (decimalPowers_) AppendPower(working, term.power);
            }
            powers.assign(Prefix(term.sign, true)).append(std::to_string(term.power));
            return give();
        }
        case Row::Done:
            break;
    }
    row_ = Row::Done;
    return false;
}

std::size_t WorkingRows::WorkingWidth() {
    if (width_ != 0) return width_;
    std::size_t width = header_.size() + kHeaderTail.size();
    if (terms_->Zero()) {
        width = std::max(width, kZeroWorkingText.size());
    } else {
        // The first term's line, of the highest power, is the widest. Beyond 64 bits it is made
        // once: before the rows begin it is kept for its own row.
        const Term first = *terms_->begin();
        std::size_t line = 3;  // " + "
        if (first.power < detail::kSmallPowers.size()) {
            line += detail::SmallPowerText(first.power).size();
        } else if (decimalPowers_ && row_ == Row::Header) {
            highest_ = WorkingLine(first);
            highestMade_ = true;
            line = highest_.size();
        } else {
            line = WorkingLine(first).size();
        }
        width = std::max(width, line);
    }
    return width_ = width;
}

}  // namespace v1
}  // namespace morvane

#pragma once

/// @file
/// The working of a conversion as data: the terms ±3^k of a value in the window's order, kept
/// whole or streamed, and the window's two column texts made from them.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/export.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// One term of the working: `sign` × 3^`power`, where `sign` is Trit::Plus or Trit::Minus.
struct Term {
    Trit sign = Trit::Plus;  ///< Trit::Plus or Trit::Minus
    std::size_t power = 0;   ///< k
    /// The same sign and power.
    friend constexpr bool operator==(const Term&, const Term&) = default;
};

/// The terms of `value` in the order in which the window finds them: from the highest power
/// down, one for each digit that is not zero; none for zero. They add up to `value`.
MORVANE_API std::vector<Term> Working(const Ternary& value);

/// The same terms, streamed for a value of any size: held as its digits, a byte each, and
/// given one at a time, so that no list of terms is ever built.
class MORVANE_API Terms {
public:
    /// The terms of `value`.
    explicit Terms(const Ternary& value);

    /// Walks the terms, highest first: an input iterator whose elements are made as they are
    /// read.
    class Iterator {
    public:
        ///@{
        /// What an input iterator names.
        using iterator_category = std::input_iterator_tag;
        using value_type = Term;
        using difference_type = std::ptrdiff_t;
        using pointer = const Term*;
        using reference = Term;
        ///@}

        ///@{
        /// As an input iterator does.
        Iterator() = default;
        Term operator*() const {
            return {(*digits_)[at_] == '+' ? Trit::Plus : Trit::Minus, digits_->size() - 1 - at_};
        }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
        ///@}

    private:
        friend class Terms;
        Iterator(const std::string* digits, std::size_t at) : digits_(digits), at_(at) { Skip(); }
        void Skip() {
            while (at_ < digits_->size() && (*digits_)[at_] == '0') ++at_;
        }
        const std::string* digits_ = nullptr;
        std::size_t at_ = 0;
    };

    ///@{
    /// The terms, as a range; they live as long as this object.
    Iterator begin() const { return {&digits_, 0}; }
    Iterator end() const { return {&digits_, digits_.size()}; }
    ///@}

    /// The value's digits in the window's set ('+', '0', '-'), as Ternary::Digits() gives them.
    const std::string& Digits() const noexcept { return digits_; }
    /// The same digits in `set`.
    std::string Digits(const DigitSet& set) const;
    /// Whether the value is zero, which has no terms.
    bool Zero() const noexcept { return digits_ == "0"; }

private:
    std::string digits_;
};

/// The first row's text after the entry: "100" gives the header "100 =".
inline constexpr std::string_view kHeaderTail = " =";
///@{
/// The one row the window writes below the header for zero, in its two columns.
inline constexpr std::string_view kZeroWorkingText = "0";
inline constexpr std::string_view kZeroPowersText = "???";
///@}

/// A term's line in the working column, its power in decimal (" + 81").
MORVANE_API std::string WorkingLine(const Term& term);
/// A term's line in the powers column (" + 3^4").
MORVANE_API std::string PowersLine(const Term& term);

/// The window's two columns for a value, row by row: the header, then a row for each term (or
/// the row of zero). Each power in decimal is made from the one before it, so that the rows of
/// a value of millions of digits stream in the memory of its digits and one power; powers that
/// fit 64 bits come from a table, without allocating.
class MORVANE_API WorkingRows {
public:
    /// `header` is what the first row shows before " =": the entry as typed, or the value in
    /// decimal. With `decimalPowers` false the working lines leave the powers out (" + "), for
    /// a caller that reads only the powers column. The rows read `header` and `terms`, which
    /// must outlive them.
    WorkingRows(std::string_view header, const Terms& terms, bool decimalPowers = true);
    ///@{
    /// Moved, not copied.
    WorkingRows(WorkingRows&&) noexcept;
    WorkingRows& operator=(WorkingRows&&) noexcept;
    ~WorkingRows();
    ///@}

    /// The next row's two lines, in place of what `working` and `powers` held; false, with
    /// them left as they were, once every row has been given.
    bool Next(std::string& working, std::string& powers);
    /// The same as views of the rows' own texts, which hold until the next call.
    bool Next(std::string_view& working, std::string_view& powers);
    /// The length of the widest line of the working column, to set the powers column beside it.
    std::size_t WorkingWidth();

private:
    struct BigPowers;
    void AppendPower(std::string& out, std::size_t k);

    std::string_view header_;
    const Terms* terms_;
    bool decimalPowers_;
    enum class Row : unsigned char { Header, Term, Zero, Done } row_ = Row::Header;
    Terms::Iterator at_;
    std::unique_ptr<BigPowers> big_;  // the powers beyond 64 bits
    std::string working_, powers_;    // the row last given
    std::string highest_;             // the first term's working line, when it was made ahead
    bool highestMade_ = false;
    std::size_t width_ = 0;  // 0 until it is known
};

}  // namespace v1
}  // namespace morvane

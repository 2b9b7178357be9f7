#pragma once

/// @file
/// morvane::Ternary, an exact integer of any size, with its balanced-ternary digits; the digit
/// sets they are spelled in; and the window's reading of an entry.

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morvane/error.hpp"
#include "morvane/export.h"

namespace morvane {
inline namespace v1 {

/// One balanced-ternary digit, worth −1, 0 or +1. As a truth value (logic.hpp) Minus is false,
/// Zero unknown and Plus true.
enum class Trit : signed char { Minus = -1, Zero = 0, Plus = 1 };

/// The three characters that stand for the digits +1, 0 and −1. A letter of a set is also read
/// in lower case ("1t0" in the set 10T).
///
/// Any three printable ASCII characters (not the space) make a set, so long as no two of them
/// stand for the same character when read; a function given another set throws
/// ErrorCode::InvalidDigit.
struct DigitSet {
    char plus = '+';   ///< the digit +1
    char zero = '0';   ///< the digit 0
    char minus = '-';  ///< the digit −1
    /// The same three characters.
    friend constexpr bool operator==(const DigitSet&, const DigitSet&) = default;
};

/// The named sets, the window's own first: "+0-", "10T", "10i" and "10Z", as morvane-solve's
/// --symbols names them.
inline constexpr std::array<DigitSet, 4> kDigitSets{
    {{'+', '0', '-'}, {'1', '0', 'T'}, {'1', '0', 'i'}, {'1', '0', 'Z'}}};

/// The named set that `name` spells ("10T"), or nothing.
MORVANE_API std::optional<DigitSet> FindDigitSet(std::string_view name) noexcept;

/// Whether `set` is one that the functions here take.
MORVANE_API bool IsValid(const DigitSet& set) noexcept;

/// Every value the library makes lies below 2^kMaxBits in magnitude (4,816,480 decimal digits);
/// an operation that would reach it throws ErrorCode::Limit: before the work where its size can
/// be told from its operands (*, Pow, shifts, Parse of a long text), otherwise once the result
/// is made (+ and −, which can pass the cap by one bit at most).
inline constexpr std::size_t kMaxBits = 16'000'000;

/// The order of the bytes that Ternary::FromBytes reads and Ternary::ToBytes writes: the least
/// significant first, or the most significant first.
enum class ByteOrder : unsigned char {
    LittleEndian,  ///< the least significant byte first
    BigEndian,     ///< the most significant byte first
};

namespace detail {
struct TernaryAccess;
}

/// An exact integer of any size (below 2^kMaxBits), and its balanced-ternary digits: the digit
/// at place k stands for +3^k, nothing or −3^k.
///
/// Values that fit 64 bits are held without allocating. Every operation is re-entrant: a value
/// may be read from several threads at once.
class MORVANE_API Ternary {
public:
    ///@{
    /// Zero by default; the value of any integer type, unsigned 64-bit values above the signed
    /// range included. A copy holds its own value; a moved-from value is some valid value.
    constexpr Ternary() noexcept = default;
    template <std::signed_integral I>
    requires(sizeof(I) <= sizeof(std::int64_t)) constexpr Ternary(I value) noexcept
        : small_(value) {}
    template <std::unsigned_integral I>
    requires(!std::same_as<I, bool> && sizeof(I) <= sizeof(std::uint64_t)) Ternary(I value) {
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            small_ = static_cast<std::int64_t>(value);
        else
            SetUnsigned(value);
    }
    Ternary(const Ternary& other) : small_(other.small_) {
        if (other.big_) big_ = Copy(*other.big_);
    }
    Ternary(Ternary&& other) noexcept
        : small_(std::exchange(other.small_, 0)), big_(std::exchange(other.big_, nullptr)) {}
    Ternary& operator=(const Ternary& other) {
        if (this != &other) *this = Ternary(other);
        return *this;
    }
    Ternary& operator=(Ternary&& other) noexcept {
        std::swap(small_, other.small_);
        std::swap(big_, other.big_);
        return *this;
    }
    ~Ternary() {
        if (big_) Free(big_);
    }
    ///@}

    /// Reads a number as morvane-solve --calc reads an operand, with an optional sign first:
    /// decimal ("-42"), hexadecimal after "$", "0x" or "0X" (always a magnitude: "$FF" is 255)
    /// or balanced ternary after "0t" in the digits of `set` ("0t+-0" is 6). Nothing may stand
    /// before or after it, not even a blank. Throws ErrorCode::NotANumber ("'12a' is not a valid
    /// integer value."), ErrorCode::InvalidDigit for a set that is not one, or
    /// ErrorCode::Limit.
    static Ternary Parse(std::string_view text, const DigitSet& set = {});

    /// The value of balanced-ternary digits of `set`, most significant first, of any length;
    /// leading zeros are allowed, and in the window's set its zero "???" reads as 0. Throws
    /// ErrorCode::InvalidDigit ("'+x' is not a valid balanced-ternary number.") or
    /// ErrorCode::Limit.
    static Ternary FromDigits(std::string_view digits, const DigitSet& set = {});

    /// The integer that `bytes` hold, read as Python's int.from_bytes reads them: in `order`,
    /// in two's complement when `isSigned` (the highest bit is the sign), otherwise unsigned; no
    /// bytes are zero. A value of 2^kMaxBits or more throws ErrorCode::Limit before any room is
    /// taken for it. Bytes are what a binding's own big integers export fastest: one linear
    /// pass each way, where text takes a conversion.
    static Ternary FromBytes(std::span<const std::byte> bytes,
                             ByteOrder order = ByteOrder::LittleEndian, bool isSigned = false);

    /// The balanced-ternary digits in `set`, most significant first, without leading zeros
    /// ("0" for zero). With a `width`, exactly that many digits, padded with zeros on the left;
    /// a value that needs more throws ErrorCode::Width, and a width above kMaxBits, more than
    /// any value needs, ErrorCode::Limit.
    std::string Digits(const DigitSet& set = {}, std::size_t width = 0) const;
    /// Digits(set) appended to `out`.
    void AppendDigits(std::string& out, const DigitSet& set = {}) const;
    /// The value in decimal: "-" and the digits of the magnitude, no leading zeros.
    std::string Decimal() const;
    /// How many bytes ToBytes writes at the least: those of the magnitude, or when `isSigned`
    /// those of the two's complement with its sign bit; 0 for zero.
    std::size_t ByteCount(bool isSigned = false) const noexcept;
    /// The value in all of `out`, as Python's int.to_bytes writes it: in `order`, in two's
    /// complement when `isSigned`, padded with zero bytes (all-one bytes below zero). Throws
    /// ErrorCode::OutOfRange when it needs more than out.size() bytes, or when it is negative
    /// and `isSigned` is false.
    void ToBytes(std::span<std::byte> out, ByteOrder order = ByteOrder::LittleEndian,
                 bool isSigned = false) const;
    /// The same in ByteCount(isSigned) bytes.
    std::vector<std::byte> ToBytes(ByteOrder order = ByteOrder::LittleEndian,
                                   bool isSigned = false) const;
    /// The value, when it fits 64 bits.
    std::optional<std::int64_t> ToInt64() const noexcept {
        if (big_) return std::nullopt;
        return small_;
    }

    /// The digit at place k (of 3^k); Trit::Zero beyond the highest digit.
    Trit TritAt(std::size_t k) const;
    /// How many digits Digits() gives: 1 for zero.
    std::size_t TritCount() const;
    /// How many bits the magnitude takes: 0 for zero.
    std::size_t BitLength() const noexcept;
    /// −1, 0 or +1.
    int Sign() const noexcept;
    /// The magnitude.
    Ternary Abs() const;
    /// The value to the power `exponent`; 0^0 is 1.
    Ternary Pow(std::uint64_t exponent) const;

    ///@{
    /// Exact, as long as the result stays below 2^kMaxBits (ErrorCode::Limit). Division rounds
    /// toward minus infinity, as Python's // does, and the remainder has the divisor's sign
    /// (Python's
    /// %); by zero either throws ErrorCode::DivisionByZero. `<<` multiplies by 3^trits; `>>`
    /// drops the lowest trits, which rounds to the nearest whole number.
    Ternary& operator+=(const Ternary& other);
    Ternary& operator-=(const Ternary& other);
    Ternary& operator*=(const Ternary& other);
    Ternary& operator/=(const Ternary& other);
    Ternary& operator%=(const Ternary& other);
    Ternary& operator<<=(std::size_t trits);
    Ternary& operator>>=(std::size_t trits);
    void Negate();

    friend Ternary operator+(Ternary a, const Ternary& b) { return a += b; }
    friend Ternary operator-(Ternary a, const Ternary& b) { return a -= b; }
    friend Ternary operator*(Ternary a, const Ternary& b) { return a *= b; }
    friend Ternary operator/(Ternary a, const Ternary& b) { return a /= b; }
    friend Ternary operator%(Ternary a, const Ternary& b) { return a %= b; }
    friend Ternary operator<<(Ternary a, std::size_t trits) { return a <<= trits; }
    friend Ternary operator>>(Ternary a, std::size_t trits) { return a >>= trits; }
    friend Ternary operator-(Ternary a) {
        a.Negate();
        return a;
    }
    friend Ternary operator+(Ternary a) noexcept { return a; }
    ///@}

    ///@{
    /// By value, a value of any size with any other.
    friend bool operator==(const Ternary& a, const Ternary& b) noexcept {
        if (!a.big_ && !b.big_) return a.small_ == b.small_;
        return Compare(a, b) == 0;
    }
    friend std::strong_ordering operator<=>(const Ternary& a, const Ternary& b) noexcept {
        if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
        return Compare(a, b) <=> 0;
    }
    ///@}

    /// The same for equal values.
    std::size_t Hash() const noexcept;

private:
    struct Big;
    friend struct detail::TernaryAccess;

    static int Compare(const Ternary& a, const Ternary& b) noexcept;
    static Big* Copy(const Big& big);
    static void Free(Big* big) noexcept;
    void SetUnsigned(std::uint64_t value);

    std::int64_t small_ = 0;  // the value, while big_ is null
    Big* big_ = nullptr;      // a value beyond 64 bits
};

/// Writes the value in decimal, as a stream writes an integer.
MORVANE_API std::ostream& operator<<(std::ostream& out, const Ternary& value);

/// The largest magnitude the window converts, 4052555153018976512: its double lies within the
/// window's 3^39, and the next magnitude's beyond it.
inline constexpr std::int64_t kLargestWindowMagnitude = 4052555153018976512;

/// Whether the window converts `value` itself: a magnitude up to kLargestWindowMagnitude.
MORVANE_API bool WithinWindow(const Ternary& value) noexcept;

/// The window's reading of an entry: leading spaces, at most one sign, then decimal digits, or
/// hexadecimal after "$", "0x" or "0X" read as a 64-bit pattern ("$FFFFFFFFFFFFFFFF" is −1);
/// nothing after the digits. The number, within the 64-bit range, or ErrorCode::NotANumber
/// with the window's text ("'12a' is not a valid integer value.").
MORVANE_API std::int64_t ReadWindowEntry(std::string_view entry);

/// The same reading without the 64-bit limit, as morvane-solve --any-size reads an entry:
/// hexadecimal that fits 64 bits is still a bit pattern, longer hexadecimal a magnitude, and a
/// sign negates the value exactly ("-$8000000000000000" is 2^63, where the window's negation
/// modulo 2^64 leaves -2^63). Throws ErrorCode::NotANumber with the window's text, or
/// ErrorCode::Limit.
MORVANE_API Ternary ReadEntry(std::string_view entry);

}  // namespace v1
}  // namespace morvane

/// @cond
// Ternary::Hash() for the unordered containers.
template <>
struct std::hash<morvane::Ternary> {
    std::size_t operator()(const morvane::Ternary& value) const noexcept { return value.Hash(); }
};
/// @endcond

#pragma once

/// @file
/// The one exception the library throws, and the kinds of failure it tells apart.

#include <stdexcept>
#include <string>

#include "morvane/export.h"

namespace morvane {
inline namespace v1 {

/// What went wrong. Each kind has its own text, the one morvane-solve shows for it.
enum class ErrorCode {
    NotANumber,        ///< text that is not a number of the form read
    BeyondWindow,      ///< a number beyond the largest magnitude the window converts
    Width,             ///< digits that need more places than the width asked for
    InvalidDigit,      ///< a character that is not a digit of the set, or a set that is not one
    DivisionByZero,    ///< a division or remainder by zero, or a modulus of zero
    Limit,             ///< a value, a nesting or an amount of work past the library's caps
    Syntax,            ///< an expression that does not read
    NegativeExponent,  ///< a power or trit shift with an exponent or count below zero
    /// a value a fixed-width word (under Overflow::Error) or bytes cannot hold; an operand out
    /// of a function's domain (isqrt of a negative number)
    OutOfRange,
};

/// The name of a code as written here ("NotANumber").
MORVANE_API const char* Name(ErrorCode code) noexcept;

/// Every failure the library reports: a code and the text morvane-solve shows.
///
/// what() stops at the first NUL character that a quoted entry may hold; Message() is the
/// whole text.
class MORVANE_API Error : public std::runtime_error {
public:
    ///@{
    /// An error of `code` whose text is `message`; copied as any exception is.
    Error(ErrorCode code, const std::string& message);
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    ~Error() override;
    ///@}

    /// The kind of failure.
    ErrorCode Code() const noexcept { return code_; }
    /// The whole text, NUL characters and all.
    const std::string& Message() const noexcept { return message_; }

private:
    ErrorCode code_;
    std::string message_;
};

}  // namespace v1
}  // namespace morvane

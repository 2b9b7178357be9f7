#pragma once

#include <stdexcept>
#include <string>

namespace morvane {

// Every failure the system reports is one of these: a message and nothing else.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    // The whole message; what() would stop at the first NUL an entry text may hold.
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// The entry text is not a whole number the reading rule accepts.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An extended-precision operation had no valid result (in practice: rounding to a 64-bit
// integer outside its range).
class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// The unit's other two unmasked exceptions. Nothing in the conversion comes near them; the
// model raises them so that it never silently produces a value the real unit would not.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

// The text the error report shows: the message, with a '.' added when its last character's
// code is above that of '.'.
inline std::string ReportText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

}  // namespace morvane

/*
 * Maps error codes to fixed names, defines the exception that carries a code with its message, and
 * returns the library's version string.
 */
#include "morvane/error.hpp"

#include <cstddef>
#include <iterator>

#include "morvane/version.hpp"

namespace morvane {
inline namespace v1 {

const char* Name(ErrorCode code) noexcept {
    // In the order of the enumeration.
    constexpr const char* kNames[] = {"NotANumber",   "BeyondWindow",     "Width",
                                      "InvalidDigit", "DivisionByZero",   "Limit",
                                      "Syntax",       "NegativeExponent", "OutOfRange"};
    const auto index = static_cast<std::size_t>(code);
    // A value cast from outside the enumeration gives "unknown" instead of a read past the table.
    return index < std::size(kNames) ? kNames[index] : "unknown";
}

Error::Error(ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code), message_(message) {}

Error::~Error() = default;

const char* Version() noexcept { return MORVANE_VERSION_STRING; }

}  // namespace v1
}  // namespace morvane

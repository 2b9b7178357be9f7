// The C interface: each call catches whatever the library throws, so that no exception
// crosses into C, and hands its strings over in memory from malloc.

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "morvane/morvane.h"
#include "morvane/morvane.hpp"

namespace {

char* Copied(const std::string& text) noexcept {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Sets the caller's error, where it asked for one; without memory for the text, to NULL.
void Report(char** error, const std::string& text) noexcept {
    if (error) *error = Copied(text);
}

template <class Convert>
char* Guarded(const char* text, char** error, Convert convert) noexcept {
    if (error) *error = nullptr;
    try {
        if (!text) {
            Report(error, "no text: a null pointer");
            return nullptr;
        }
        char* result = Copied(convert(text));
        if (!result) Report(error, "out of memory");
        return result;
    } catch (const morvane::Error& e) {
        Report(error, e.Message());
    } catch (const std::bad_alloc&) {
        Report(error, "out of memory");
    } catch (...) {
        Report(error, "unknown error");
    }
    return nullptr;
}

}  // namespace

extern "C" char* morvane_digits(const char* number, char** error) {
    return Guarded(number, error,
                   [](const char* n) { return morvane::Ternary::Parse(n).Digits(); });
}

extern "C" char* morvane_decimal(const char* digits, char** error) {
    return Guarded(digits, error,
                   [](const char* d) { return morvane::Ternary::FromDigits(d).Decimal(); });
}

extern "C" void morvane_free(char* text) { std::free(text); }

extern "C" const char* morvane_version(void) { return morvane::Version(); }

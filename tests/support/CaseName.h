#pragma once

// Readable names for table rows keyed by an entry text, so that a failing row is named by what
// it reads ("ReadingRule/ValidEntry.Reads/minus_dollar_10") instead of by its position.

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace morvane::test {

inline std::string CaseName(std::string_view text) {
    std::string name;
    bool lastWasWord = false;  // a spelled-out character, which the next part is set off from
    auto separate = [&] {
        if (!name.empty()) name += '_';
    };
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            if (lastWasWord) separate();
            name += c;
            lastWasWord = false;
            continue;
        }
        const char* word = nullptr;
        switch (c) {
            case '+':
                word = "plus";
                break;
            case '-':
                word = "minus";
                break;
            case '$':
                word = "dollar";
                break;
            case ' ':
                word = "space";
                break;
            case '\t':
                word = "tab";
                break;
            case '\n':
                word = "newline";
                break;
            case '\0':
                word = "nul";
                break;
            case '.':
                word = "dot";
                break;
            case ',':
                word = "comma";
                break;
            case '%':
                word = "percent";
                break;
            case '?':
                word = "query";
                break;
            default:
                break;
        }
        char code[8];
        if (word == nullptr) {
            std::snprintf(code, sizeof code, "x%02X", u);
            word = code;
        }
        separate();
        name += word;
        lastWasWord = true;
    }
    if (name.empty()) return "empty";
    // A name of digits alone would read as the row's index.
    if (name.find_first_not_of("0123456789") == std::string::npos) return "decimal_" + name;
    return name;
}

}  // namespace morvane::test

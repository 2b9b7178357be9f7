#pragma once

// How a function's step reads in either half of a --calc line, shared by morvane-solve and the
// workbench.

#include <cstddef>
#include <morvane/morvane.hpp>
#include <string>

namespace morvane::cli {

// "gcd(++0, +-00) = +-0" in the digits of `set`, or "gcd(12, 18) = 6" where `set` is null.
inline void AppendFunctionStep(std::string& out, const Step& step, const DigitSet* set) {
    const auto append = [&](const Ternary& value) {
        if (set)
            value.AppendDigits(out, *set);
        else
            out += value.Decimal();
    };
    out += Symbol(step.operation);
    out += '(';
    for (std::size_t i = 0; i < step.operands.size(); ++i) {
        if (i > 0) out += ", ";
        append(step.operands[i]);
    }
    out += ") = ";
    append(step.result);
}

}  // namespace morvane::cli

#pragma once

// What the library's tests share: values at the edges of its representations, random ones,
// and the error a call throws.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <morvane/morvane.hpp>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
inline namespace v1 {
// How a failing check names a code.
inline void PrintTo(ErrorCode code, std::ostream* out) { *out << Name(code); }
}  // namespace v1
}  // namespace morvane

namespace morvane::test {

// What `f` throws: its code and text; the test fails when it throws nothing.
template <class F>
std::pair<ErrorCode, std::string> Thrown(F f) {
    try {
        f();
    } catch (const Error& e) {
        return {e.Code(), e.Message()};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

// A value of a random bit length and sign.
inline std::int64_t RandomValue(std::mt19937_64& random) {
    const auto v = static_cast<std::int64_t>(random() >> (random() % 64));
    return random() % 2 ? v : ~v;
}

inline std::string PowerOfTen(int n) { return "1" + std::string(static_cast<std::size_t>(n), '0'); }

// Values at the edges of the representations: around 64 bits, 3^40 and far beyond.
inline std::vector<Ternary> EdgeValues() {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::vector<Ternary> values = {0, 1, -1, 2, 13, 100, -100, kMax, kMin, kMax - 1, kMin + 1};
    const Ternary twoTo63 = Ternary(std::uint64_t{1} << 63);
    for (const Ternary& v : {twoTo63, Ternary(3).Pow(40), Ternary::Parse(PowerOfTen(1000))}) {
        for (const Ternary& d : {Ternary(-1), Ternary(0), Ternary(1)}) {
            values.push_back(v + d);
            values.push_back(-(v + d));
        }
    }
    return values;
}

}  // namespace morvane::test

// The library against its floors, each pair in alternating rounds timed by the thread's own
// processor time: Ternary(int64).Digits() against the plain integer floor that
// morvane-solve --digits is held to, Parse + Digits and FromDigits + Decimal at a million
// digits against GMP's own conversions, and Solve against the engine's own Solve. Each
// comparison first checks that both sides give the same answer. Prints one JSON line a
// comparison (bench/Alternate.h).

#include <gmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <morvane/morvane.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/Alternate.h"
#include "bench/DigitsFloor.h"
#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"

namespace {

using morvane::bench::Alternate;
using morvane::bench::Print;

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "lib_bench: %s\n", what);
    std::exit(1);
}

// GMP's conversion of `text` from `from` to `to`, its digits written out.
std::string GmpConverted(const std::string& text, int from, int to) {
    mpz_t value;
    mpz_init(value);
    mpz_set_str(value, text.c_str(), from);
    std::string out(mpz_sizeinbase(value, to) + 2, '\0');
    mpz_get_str(out.data(), to, value);
    out.resize(std::strlen(out.c_str()));
    mpz_clear(value);
    return out;
}

// Balanced digits from standard ternary ones, the linear pass, for the check alone.
std::string Balanced(const std::string& standard) {
    std::string out(standard.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = standard.size(); i-- > 0;) {
        const int d = standard[i] - '0' + carry;
        carry = d >= 2;
        out[i + 1] = "0+-0"[d];
    }
    if (carry) out[0] = '+';
    return out.substr(out.find_first_not_of('0'));
}

void DigitsOfInt64(std::mt19937_64& random) {
    std::uniform_int_distribution<std::int64_t> range(-morvane::kLargestWindowMagnitude,
                                                      morvane::kLargestWindowMagnitude);
    std::vector<std::int64_t> values(1'000'000);
    for (std::int64_t& v : values) v = range(random);
    std::string ours, floor;
    const auto library = [&] {
        ours.clear();
        for (const std::int64_t v : values) {
            ours += morvane::Ternary(v).Digits();
            ours += '\n';
        }
    };
    const auto plain = [&] {
        floor.clear();
        for (const std::int64_t v : values) morvane::bench::AppendDigitsFloor(v, floor);
    };
    library();
    plain();
    Require(ours == floor, "Ternary(int64).Digits() and the integer floor disagree");
    Print("Digits/int64", Alternate(library, 1, plain, 1, 21));
}

void MillionDigits(std::mt19937_64& random) {
    std::string decimal(1'000'000, '0');
    for (char& c : decimal) c = static_cast<char>('0' + random() % 10);
    decimal[0] = '7';
    const std::string balanced = morvane::Ternary::Parse(decimal).Digits();
    Require(balanced == Balanced(GmpConverted(decimal, 10, 3)), "Parse + Digits disagree with GMP");
    Require(morvane::Ternary::FromDigits(balanced).Decimal() == decimal,
            "FromDigits + Decimal do not give the number back");
    // The floor of the way back reads standard ternary digits as many as the balanced ones.
    std::string standard(balanced.size(), '0');
    for (char& c : standard) c = static_cast<char>('0' + random() % 3);
    standard[0] = '1';

    std::size_t sink = 0;
    const auto parse = [&] { sink += morvane::Ternary::Parse(decimal).Digits().size(); };
    const auto gmpToTernary = [&] { sink += GmpConverted(decimal, 10, 3).size(); };
    Print("ParseDigits/1000000", Alternate(parse, 1, gmpToTernary, 1, 7));
    const auto back = [&] { sink += morvane::Ternary::FromDigits(balanced).Decimal().size(); };
    const auto gmpToDecimal = [&] { sink += GmpConverted(standard, 3, 10).size(); };
    Print("FromDigitsDecimal/1000000", Alternate(back, 1, gmpToDecimal, 1, 7));
    Require(sink != 0, "nothing converted");
}

void Solves() {
    for (const char* entry : {"8338590849833284", "9007199254740992", "-9007199254740992", "100"}) {
        morvane::MemoryForm form(entry);
        const auto engine = [&] {
            form.ClearOutput();
            morvane::Solve();
        };
        std::size_t lines = 0;
        const auto library = [&] { lines += morvane::Solve(entry).working.size(); };
        morvane::SolveRecord reused;
        const auto intoRecord = [&] {
            morvane::Solve(entry, reused);
            lines += reused.working.size();
        };
        engine();
        const morvane::SolveRecord record = morvane::Solve(entry);
        Require(record.working == form.working && record.powers == form.powers &&
                    record.result == form.result,
                "the library's Solve and the engine's disagree");
        Print(std::string("Solve/") + entry, Alternate(library, 500, engine, 500, 41));
        Print(std::string("SolveInto/") + entry, Alternate(intoRecord, 500, engine, 500, 41));
        Require(lines != 0, "nothing solved");
    }
}

}  // namespace

int main() {
    std::mt19937_64 random(20261228);
    DigitsOfInt64(random);
    MillionDigits(random);
    Solves();
    return 0;
}

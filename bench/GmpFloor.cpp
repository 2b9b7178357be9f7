// The floor of morvane-solve --any-size: GMP's own conversions of one whole number, read from
// standard input and written to standard output. "to-ternary" reads decimal and writes
// standard ternary (digits 0, 1, 2); "from-ternary" reads standard ternary and writes decimal.
// Balanced ternary is one linear pass from either; no checks beyond that.

#include <gmp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const bool toTernary = std::strcmp(argv[1], "to-ternary") == 0;
    std::string text;
    char block[1 << 16];
    for (ssize_t got; (got = ::read(STDIN_FILENO, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    mpz_t value;
    mpz_init(value);
    if (mpz_set_str(value, text.c_str(), toTernary ? 10 : 3) != 0) return 1;
    const int base = toTernary ? 3 : 10;
    std::string out(mpz_sizeinbase(value, base) + 3, '\0');
    mpz_get_str(out.data(), base, value);
    out.resize(std::strlen(out.c_str()));
    out += '\n';
    const bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    mpz_clear(value);
    return ok && std::fflush(stdout) == 0 ? 0 : 1;
}

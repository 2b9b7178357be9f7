// A module of the web build's GMP alone, for gmp-check.mjs: which GMP it is, and its
// conversions between bases.

#include <emscripten/emscripten.h>
#include <gmp.h>

extern "C" {

// The number that `text` writes in base `from`, written in base `to`, in memory from GMP's
// allocator (for free()); null when `text` is no number in base `from`.
EMSCRIPTEN_KEEPALIVE char* GmpConvert(const char* text, int from, int to) {
    mpz_t number;
    mpz_init(number);
    char* converted =
        mpz_set_str(number, text, from) == 0 ? mpz_get_str(nullptr, to, number) : nullptr;
    mpz_clear(number);
    return converted;
}

// The library's own version, and the flags that its gmp.h says it was compiled with.
EMSCRIPTEN_KEEPALIVE const char* GmpVersion() { return gmp_version; }
EMSCRIPTEN_KEEPALIVE const char* GmpCompileFlags() { return __GMP_CFLAGS; }
}

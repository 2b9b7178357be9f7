/* The library's C interface, for C programs and for bindings: conversions both ways at any
   size, in the default digits "+0-". Nothing here throws or aborts: a failure is a null
   result with its text. */
#ifndef MORVANE_H
#define MORVANE_H

/** @file
    The C interface: morvane_digits(), morvane_decimal() and morvane_free(). */

#include "morvane/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The balanced-ternary digits of `number`, most significant first, without leading zeros
    ("0" for zero): "100" gives "++-0+". `number` is decimal with an optional sign ("-42"), or
    hexadecimal after "$", "0x" or "0X" (a magnitude: "$FF" is 255), or balanced ternary after
    "0t", of any size below 2^16,000,000, with nothing before or after it.

    Returns a string for morvane_free(), or NULL on failure; `error`, unless it is NULL, then
    receives the text of the failure ("'12a' is not a valid integer value."), also for
    morvane_free(), and NULL on success. */
MORVANE_API char* morvane_digits(const char* number, char** error);

/** The decimal value of balanced-ternary digits "+", "0" and "-" of any length: "++-0+"
    gives "100". Failures as morvane_digits() has them
    ("'+x' is not a valid balanced-ternary number."). */
MORVANE_API char* morvane_decimal(const char* digits, char** error);

/** Frees a string that this interface returned; NULL is allowed. */
MORVANE_API void morvane_free(char* text);

/** The library's version, "1.0.0"; a static string, not to be freed. */
MORVANE_API const char* morvane_version(void);

#ifdef __cplusplus
}
#endif

#endif

/* The C interface from C: conversions both ways at any size, failures as a NULL result with
   their text, NULL arguments, and the version. Exits 1 with what differed. */

#include <morvane/morvane.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The checks add to one counter instead of stopping at the first mismatch, so a single run prints
   them to stderr and main turns a nonzero count into exit status 1. Digits and Decimal each make
   one library call and hand both strings to Check, which compares and then frees them. The 10^1000
   round trip calls the library directly, so main frees those two strings itself. */
static int failures = 0;

/* Checks one call's result and error against what is wanted (NULL for none). */
static void Check(const char* what, char* result, char* error, const char* wantResult,
                  const char* wantError) {
    /* Where no text is wanted, the pointer itself must be NULL; an empty string would not do.
       Testing the pointer first keeps strcmp away from NULL. */
    const int resultOk = wantResult ? result && strcmp(result, wantResult) == 0 : !result;
    const int errorOk = wantError ? error && strcmp(error, wantError) == 0 : !error;
    if (!resultOk || !errorOk) {
        fprintf(stderr, "%s: got \"%s\" and error \"%s\", want \"%s\" and error \"%s\"\n", what,
                result ? result : "(null)", error ? error : "(null)",
                wantResult ? wantResult : "(null)", wantError ? wantError : "(null)");
        ++failures;
    }
    /* Check takes ownership of both strings, so a caller must not use them afterwards. A wanted
       outcome leaves one of the two NULL, so morvane_free has to accept that. */
    morvane_free(result);
    morvane_free(error);
}

static void Digits(const char* number, const char* want, const char* wantError) {
    /* Starting from a non-null pointer proves that a successful call sets the error to NULL: one
       that left it alone would fail Check. */
    char* error = (char*)"untouched";
    char* result = morvane_digits(number, &error);
    Check(number ? number : "NULL", result, error, want, wantError);
}

static void Decimal(const char* digits, const char* want, const char* wantError) {
    char* error = (char*)"untouched";
    char* result = morvane_decimal(digits, &error);
    Check(digits ? digits : "NULL", result, error, want, wantError);
}

int main(void) {
    Digits("100", "++-0+", NULL);
    Digits("-100", "--+0-", NULL);
    Digits("0", "0", NULL);
    Digits("$FF", "+00++0", NULL);
    Digits("-0x10", "-++-", NULL);
    /* The lowest signed 64-bit value, whose magnitude does not fit the same type. */
    Digits("-9223372036854775808", "-+-+---00---00+-0-++--+0-0-0+0+0--+0+-00+", NULL);
    Digits("12a", NULL, "'12a' is not a valid integer value.");
    Digits(" 5", NULL, "' 5' is not a valid integer value.");
    Digits(NULL, NULL, "no text: a null pointer");
    Decimal("++-0+", "100", NULL);
    Decimal("???", "0", NULL);
    Decimal("+x", NULL, "'+x' is not a valid balanced-ternary number.");
    Decimal("", NULL, "'' is not a valid balanced-ternary number.");
    Decimal(NULL, NULL, "no text: a null pointer");

    /* 10^1000 both ways. */
    char number[1002] = "1";
    /* The '1', 1000 zeros at indexes 1 to 1000 and the terminator at 1001 fill the 1002 bytes
       exactly. */
    memset(number + 1, '0', 1000);
    number[1001] = '\0';
    char* digits = morvane_digits(number, NULL);
    char* back = digits ? morvane_decimal(digits, NULL) : NULL;
    if (!back || strcmp(back, number) != 0) {
        fprintf(stderr, "10^1000 does not come back: %.40s...\n", back ? back : "(null)");
        ++failures;
    }
    morvane_free(digits);
    morvane_free(back);

    /* No error asked for. */
    char* nothing = morvane_digits("x", NULL);
    if (nothing) {
        fprintf(stderr, "\"x\" gave \"%s\"\n", nothing);
        ++failures;
    }
    morvane_free(NULL);
    if (strcmp(morvane_version(), "1.0.0") != 0) {
        fprintf(stderr, "version %s\n", morvane_version());
        ++failures;
    }
    if (failures) return 1;
    puts("the C interface gives every answer wanted");
    return 0;
}

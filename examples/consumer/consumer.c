/* A C user of libmorvane: both ways through the C interface, and a refusal. */

#include <morvane/morvane.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    char* error = NULL;
    char* digits = morvane_digits("-100", &error);
    char* decimal = digits ? morvane_decimal(digits, &error) : NULL;
    printf("-100 -> %s -> %s\n", digits ? digits : "(none)", decimal ? decimal : "(none)");
    const int ok = decimal && strcmp(decimal, "-100") == 0;
    morvane_free(digits);
    morvane_free(decimal);
    char* none = morvane_digits("12a", &error);
    printf("12a -> %s: %s\n", none ? none : "(none)", error ? error : "(no error)");
    const int refused = !none && error;
    morvane_free(none);
    morvane_free(error);
    return ok && refused ? 0 : 1;
}

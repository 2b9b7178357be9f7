/*
 * Holds the command line's help text and the plain data that parsing argv yields. ParseOptions
 * hands back one ParsedOptions, whose action tells the caller which of its other parts matters:
 * the options for a conversion, the error text for a usage error. The options carry the output
 * format, the mode flags and the entries themselves. Two constexpr searches run over the help text
 * at compile time, so the build stops once that text no longer agrees with the library's limit or
 * digit sets.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <morvane/morvane.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Output.h"

namespace morvane::cli {

// Being constexpr lets the static_asserts below read this text. They cover just the window's limit
// and the digit sets; other numbers in it, such as 4000000 and 10100000, are plain text and must
// be changed by hand along with the limits they describe.
inline constexpr std::string_view kUsage =
    "Usage: morvane-solve [OPTION]... [--] [ENTRY]...\n"
    "Converts whole numbers, decimal or hexadecimal ($1F, 0x1F), into balanced\n"
    "ternary and shows the working. With no ENTRY, reads one entry per line from\n"
    "standard input.\n"
    "\n"
    "  --json          print one JSON object per entry (JSON Lines)\n"
    "  --digits        print only the digits, one line per entry; with\n"
    "                  --from-ternary, only the decimal value\n"
    "  --from-ternary  read each entry as balanced-ternary digits (at most 40) and\n"
    "                  convert it to decimal; \"?\?\?\" is zero\n"
    "  --symbols=SET   the digits for +1, 0 and -1, in output and in --from-ternary\n"
    "                  entries: +0- (the default), 10T, 10i or 10Z; t and z are\n"
    "                  read as T and Z\n"
    "  --any-size      convert entries of any size exactly, up to 4000000 characters\n"
    "                  (with --from-ternary, 10100000 digits); what the window\n"
    "                  converts comes out as it does without the option\n"
    "  --width=N       print exactly N balanced-ternary digits (--digits, JSON\n"
    "                  digits), padded with zeros, N at most 10100000; a longer\n"
    "                  value is an error\n"
    "  --calc          read each entry as an expression and show each operation:\n"
    "                  + - * / % ^ << >> <=> and ( ), on decimal, $hex, 0xhex and\n"
    "                  0t+-0 (balanced ternary in the set's digits); / and %\n"
    "                  round down; the functions abs, min, max, gcd, lcm, isqrt,\n"
    "                  powmod, tdiv, tmod, rdiv, rmod, not, and, or, consensus;\n"
    "                  ';' between expressions, ans for the last value, # a comment\n"
    "  --explain       with --calc, set out each operation by place under its line:\n"
    "                  carries, partial products, long division (JSON: \"explain\")\n"
    "  --full-working  show every term of the working, however long; past 4000000\n"
    "                  bytes it is shortened to its count and its first and last\n"
    "                  terms\n"
    "  --previous=N    with --calc, the value of ans until the first entry's value\n"
    "                  (0 by default)\n"
    "  -f, --file=FILE read the entries from FILE, one a line (- for standard\n"
    "                  input); with --calc, blank lines and # comments are skipped\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "  --              treat every later argument as an entry\n"
    "\n"
    "A long option may be shortened to any prefix that names only it (--js).\n"
    "Hexadecimal is read as a 64-bit bit pattern: $FFFFFFFFFFFFFFFF is -1 (with\n"
    "--any-size, longer hexadecimal is a magnitude; in --calc, all of it is). The\n"
    "largest magnitude converted without --any-size is 4052555153018976512.\n"
    "Arguments such as -5, -$10 and -0x1F are entries; digits that begin with \"--\"\n"
    "come after \"--\". An entry may be at most 4096 characters long, 4000000 with\n"
    "--any-size or --calc, 10100000 with --from-ternary --any-size.\n"
    "\n"
    "Exit status: 0 if every conversion succeeded, 1 if any failed, 2 for a usage\n"
    "error or trouble reading or writing.\n";

// Whether `text` holds the decimal digits of `n`.
constexpr bool HoldsNumber(std::string_view text, std::uint64_t n) {
    // Twenty places are enough for the largest 64-bit value, 18446744073709551615.
    char digits[20]{};
    std::size_t first = sizeof digits;
    // Digits come out lowest first, so they are stored from the end backwards: 40 puts '0' at
    // index 19, then '4' at 18, and first ends at 18. Testing after the body gives 0 its one
    // digit.
    do {
        digits[--first] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // The view takes just the filled tail, two characters for 40, as the array has no terminator.
    return text.find(std::string_view(digits + first, sizeof digits - first)) !=
           std::string_view::npos;
}
static_assert(HoldsNumber(kUsage, kLargestWindowMagnitude), "the usage states the window's limit");

// Looks for each set as three adjacent characters in the order plus, zero, minus, as in "+0-"; the
// same digits in another order do not count.
constexpr bool NamesEveryDigitSet(std::string_view text) {
    for (const DigitSet& set : kDigitSets) {
        bool named = false;
        // The bound is written as i + 3 because size() - 3 would wrap round for a text shorter
        // than three characters; here such a text just ends the loop.
        for (std::size_t i = 0; !named && i + 3 <= text.size(); ++i)
            named = text[i] == set.plus && text[i + 1] == set.zero && text[i + 2] == set.minus;
        if (!named) return false;
    }
    return true;
}
static_assert(NamesEveryDigitSet(kUsage), "the usage names every digit set");

struct Entry {
    std::string text;
    // The default 0 lies outside the count, so it marks an entry not yet numbered.
    std::size_t number = 0;  // its place among the entries, from 1
    bool tooLong = false;    // refused without being kept
};

// The defaults describe a run with no options given. The fields are independent data: setting calc
// here does not itself set anySize, so code that fills this in must set both.
struct Options {
    Format format = Format::Human;
    bool fromTernary = false;
    DigitSet symbols;
    bool anySize = false;
    bool calc = false;      // implies anySize
    bool explain = false;   // --calc's column working
    std::size_t width = 0;  // 0 for none
    bool fullWorking = false;
    // Empty means that no value was given, which stays distinct from a given 0.
    std::optional<Ternary> previous;  // --calc's `ans` until the first entry's value
    std::optional<std::string> file;  // entries one a line from this file ("-": standard input)
    std::vector<Entry> entries;
    // The longest entry taken.
    std::size_t MaxEntryLength() const;
};

enum class Action { Convert, Usage, Version, UsageError };

struct ParsedOptions {
    Action action = Action::Convert;
    Options options;
    std::string error;  // for UsageError
};

ParsedOptions ParseOptions(int argc, const char* const argv[]);

}  // namespace morvane::cli

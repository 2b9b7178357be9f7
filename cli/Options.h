#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Output.h"

namespace morvane::cli {

inline constexpr std::string_view kUsage =
    "Usage: morvane-solve [OPTION]... [--] [ENTRY]...\n"
    "Converts whole numbers, decimal or hexadecimal ($1F, 0x1F), into balanced ternary and\n"
    "shows the working. With no ENTRY, reads one entry per line from standard input.\n"
    "\n"
    "  --json          print one JSON object per entry (JSON Lines)\n"
    "  --digits        print only the balanced-ternary digits, one line per entry\n"
    "  --from-ternary  read each entry as balanced-ternary digits (+, 0, -; at most 40)\n"
    "                  and convert it to decimal; \"?\?\?\" is zero\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "  --              treat every later argument as an entry\n"
    "\n"
    "Hexadecimal is read as a 64-bit bit pattern: $FFFFFFFFFFFFFFFF is -1. Arguments such as\n"
    "-5, -$10 and -0x1F are entries; digits that begin with \"--\" come after \"--\". An entry\n"
    "may be at most 4096 characters long.\n"
    "\n"
    "Exit status: 0 if every conversion succeeded, 1 if any failed, 2 for a usage error or\n"
    "trouble reading or writing.\n";

struct Entry {
    std::string text;
    std::size_t argumentNumber = 0;
    bool tooLong = false;  // refused without being kept
};

struct Options {
    Format format = Format::Human;
    bool fromTernary = false;
    std::vector<Entry> entries;
};

enum class Action { Convert, Usage, Version, UsageError };

struct ParsedOptions {
    Action action = Action::Convert;
    Options options;
    std::string error;  // for UsageError
};

ParsedOptions ParseOptions(int argc, const char* const argv[]);

}  // namespace morvane::cli

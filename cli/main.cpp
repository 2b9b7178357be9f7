// morvane-solve: the conversion engine for scripts and batch work. Each entry runs one
// conversion exactly as the window's SOLVE command does.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "Json.h"
#include "MemoryForm.h"
#include "morvaneunit.h"

namespace {

using morvane::cli::JsonString;

constexpr std::string_view kProgram = "morvane-solve";

constexpr std::string_view kUsage =
    "Usage: morvane-solve [--json] [--] [ENTRY...]\n"
    "Converts whole numbers, decimal or hexadecimal ($1F, 0x1F), into balanced ternary and\n"
    "shows the working. With no ENTRY, reads one entry per line from standard input.\n"
    "\n"
    "  --json     print one JSON object per entry (JSON Lines)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         treat every later argument as an entry\n"
    "\n"
    "Every other argument is an entry, so -5 and -$10 are entries.\n"
    "Exit status: 0 if every conversion succeeded, 1 if any failed.\n";

struct Conversion {
    std::string entry;
    std::vector<std::string> working;
    std::vector<std::string> powers;
    std::optional<std::string> result;
    std::optional<std::string> error;  // the error report's text
};

Conversion Convert(std::string entry) {
    morvane::MemoryForm form(entry);
    Conversion c{std::move(entry), {}, {}, {}, {}};
    if (!c.entry.empty()) {  // the SOLVE command does nothing for an empty entry
        try {
            morvane::Solve();
        } catch (const morvane::Exception& e) {
            c.error = morvane::ReportText(e.Message());
        }
    }
    c.working = std::move(form.working);
    c.powers = std::move(form.powers);
    c.result = std::move(form.result);
    return c;
}

void WriteJsonList(std::ostream& out, const std::vector<std::string>& lines) {
    out << '[';
    for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(lines[i]);
    out << ']';
}

void WriteJsonOrNull(std::ostream& out, const std::optional<std::string>& text) {
    if (text)
        out << JsonString(*text);
    else
        out << "null";
}

void WriteJson(const Conversion& c) {
    std::cout << "{\"entry\": " << JsonString(c.entry) << ", \"working\": ";
    WriteJsonList(std::cout, c.working);
    std::cout << ", \"powers\": ";
    WriteJsonList(std::cout, c.powers);
    std::cout << ", \"result\": ";
    WriteJsonOrNull(std::cout, c.result);
    std::cout << ", \"error\": ";
    WriteJsonOrNull(std::cout, c.error);
    std::cout << "}\n";
}

// The two lists side by side, then the result; an error goes to standard error.
void WriteForPeople(const Conversion& c, bool& first) {
    if (c.entry.empty()) return;
    if (!first) std::cout << '\n';
    first = false;
    std::size_t width = 0;
    for (const std::string& line : c.working) width = std::max(width, line.size());
    const std::size_t rows = std::max(c.working.size(), c.powers.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::string left = i < c.working.size() ? c.working[i] : std::string();
        std::string line = left + std::string(width - left.size() + 4, ' ');
        if (i < c.powers.size()) line += c.powers[i];
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << '\n';
    }
    if (c.result) std::cout << "Result: " << *c.result << '\n';
    if (c.error) {
        std::cout.flush();
        std::cerr << kProgram << ": " << *c.error << '\n';
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    bool json = false;
    bool optionsEnded = false;
    std::vector<std::string> entries;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--json") {
                json = true;
                continue;
            }
            if (arg == "--help") {
                std::cout << kUsage;
                return 0;
            }
            if (arg == "--version") {
                std::cout << kProgram << ' ' << MORVANE_VERSION << '\n';
                return 0;
            }
        }
        entries.emplace_back(arg);
    }

    bool anyFailed = false;
    bool first = true;
    const auto run = [&](std::string entry) {
        const Conversion c = Convert(std::move(entry));
        anyFailed = anyFailed || c.error.has_value();
        if (json)
            WriteJson(c);
        else
            WriteForPeople(c, first);
    };

    if (!entries.empty()) {
        for (std::string& entry : entries) run(std::move(entry));
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            // A line ends in "\n" or "\r\n"; a lone '\r' before the end of input is content.
            if (!std::cin.eof() && !line.empty() && line.back() == '\r') line.pop_back();
            run(std::move(line));
        }
    }
    std::cout.flush();
    return anyFailed ? 1 : 0;
}

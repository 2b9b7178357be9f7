#include "cli/Options.h"

#include "cli/LineReader.h"

namespace morvane::cli {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "-5", "-$10", "-0x1F" and "- 5" are negative entries; "-x" and "--jsn" are options.
bool LooksLikeOption(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || IsLetter(arg[1]));
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const argv[]) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    bool formatChosen = false;
    const auto chooseFormat = [&](Format format) {
        if (formatChosen && o.format != format) {
            parsed.action = Action::UsageError;
            parsed.error = "--json and --digits cannot be used together";
            return false;
        }
        formatChosen = true;
        o.format = format;
        return true;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && LooksLikeOption(arg)) {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--json") {
                if (!chooseFormat(Format::Json)) return parsed;
            } else if (arg == "--digits") {
                if (!chooseFormat(Format::Digits)) return parsed;
            } else if (arg == "--from-ternary") {
                o.fromTernary = true;
            } else if (arg == "--help" || arg == "-h") {
                parsed.action = Action::Usage;
                return parsed;
            } else if (arg == "--version") {
                parsed.action = Action::Version;
                return parsed;
            } else {
                parsed.action = Action::UsageError;
                parsed.error = "unknown option '" + std::string(arg.substr(0, 64)) + "'";
                return parsed;
            }
            continue;
        }
        Entry entry;
        entry.argumentNumber = static_cast<std::size_t>(i);
        if (arg.size() > kMaxEntryLength)
            entry.tooLong = true;
        else
            entry.text = arg;
        o.entries.push_back(std::move(entry));
    }
    return parsed;
}

}  // namespace morvane::cli

/*
 * Parses the command line into an action, a usage error where there is one, and the options with
 * their entries. A single pass takes the arguments in order, so the first mistake or request for
 * help or version ends it. Rules that involve two options, and the length limit on entries, wait
 * until the pass is over, because options may come in any order and also after entries. A file's
 * path is only stored here, not opened.
 */
#include "cli/Options.h"

#include <optional>

#include "cli/LineReader.h"

namespace morvane::cli {

namespace {

// ASCII letters only, whatever the locale, so '-' followed by any other byte but '-' leaves the
// argument an entry.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "-5", "-$10", "-0x1F" and "- 5" are negative entries; "-x" and "--jsn" are options.
bool LooksLikeOption(std::string_view arg) {
    // The size test comes first because arg[1] is read next; it also makes a lone "-" an entry.
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == '-' || IsLetter(arg[1]));
}

// Links a row of kLongOptions to its case in ParseOptions; a new option needs an enumerator, a row
// and a case.
enum class Name {
    Json,
    Digits,
    FromTernary,
    Symbols,
    AnySize,
    Width,
    Calc,
    Explain,
    FullWorking,
    Previous,
    File,
    Help,
    Version
};

struct LongOption {
    std::string_view name;
    Name id;
    // Whether the option takes the next argument when no '=' follows its name.
    bool takesValue;
};

// The order of the rows matters only for the list of candidates in the ambiguity error.
constexpr LongOption kLongOptions[] = {
    {"json", Name::Json, false},
    {"digits", Name::Digits, false},
    {"from-ternary", Name::FromTernary, false},
    {"symbols", Name::Symbols, true},
    {"any-size", Name::AnySize, false},
    {"width", Name::Width, true},
    {"calc", Name::Calc, false},
    {"explain", Name::Explain, false},
    {"full-working", Name::FullWorking, false},
    {"previous", Name::Previous, true},
    {"file", Name::File, true},
    {"help", Name::Help, false},
    {"version", Name::Version, false},
};

// "+0-, 10T, 10i or 10Z"
std::string DigitSetChoices() {
    std::string list;
    for (std::size_t i = 0; i < kDigitSets.size(); ++i) {
        // For four sets, the second and third follow ", " and the last follows " or ".
        if (i != 0) list += i + 1 == kDigitSets.size() ? " or " : ", ";
        // The braces append three characters; joining them with + would add their codes as
        // integers.
        list += {kDigitSets[i].plus, kDigitSets[i].zero, kDigitSets[i].minus};
    }
    return list;
}

// Shows at most the first 64 bytes, so a huge argument still gives a short message.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text.substr(0, 64));
    quoted += '\'';
    return quoted;
}

// The long option that `name` spells out or begins, as getopt_long reads one; otherwise the
// usage error says why not, quoting the whole argument `arg` when no option matches.
const LongOption* FindLongOption(std::string_view name, std::string_view arg, std::string& error) {
    const LongOption* found = nullptr;
    int matches = 0;
    std::string candidates;
    for (const LongOption& o : kLongOptions) {
        // An exact name wins at once, even if earlier rows have already matched as longer names.
        if (o.name == name) return &o;
        // An empty name, as in "--=x", would begin every option, so it is left to count as
        // unknown. "--j" finds json alone, while "--f" begins from-ternary, full-working and file
        // and is ambiguous.
        if (!name.empty() && o.name.starts_with(name)) {
            found = &o;
            ++matches;
            candidates += " '--" + std::string(o.name) + "'";
        }
    }
    if (matches == 1) return found;
    error = matches == 0 ? "unknown option " + Quoted(arg)
                         : "option " + Quoted("--" + std::string(name)) +
                               " is ambiguous; possibilities:" + candidates;
    return nullptr;
}

// A --width: a whole number of places from 1 to the longest entry.
std::optional<std::size_t> ReadWidth(std::string_view text) {
    std::size_t width = 0;
    // Eight characters are enough for the largest width, 10100000, and keep the sum below 10^8, so
    // it cannot overflow. Leading zeros count towards the eight.
    if (text.empty() || text.size() > 8) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        width = width * 10 + static_cast<std::size_t>(c - '0');
    }
    if (width == 0 || width > kAnySizeTernaryMaxLength) return std::nullopt;
    return width;
}

}  // namespace

// Depends on several options together, so it is final only after all arguments are parsed. With
// --from-ternary alone the ordinary limit holds.
std::size_t Options::MaxEntryLength() const {
    if (anySize && fromTernary) return kAnySizeTernaryMaxLength;
    return anySize || calc ? kAnySizeMaxLength : kMaxEntryLength;
}

ParsedOptions ParseOptions(int argc, const char* const argv[]) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Tells a format that was asked for from the default one; without it, the first --json or
    // --digits would look like a conflict with Human.
    bool formatChosen = false;
    const auto fail = [&](std::string error) {
        parsed.action = Action::UsageError;
        parsed.error = std::move(error);
        return parsed;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && LooksLikeOption(arg)) {
            // Tested before the long options, where it would be an option with an empty name.
            // After it, even "-x" is an entry.
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "-h") {
                parsed.action = Action::Usage;
                return parsed;
            }
            // "--file" does not match here, as its second character is '-'.
            if (arg.starts_with("-f")) {  // -f FILE or -fFILE, as --file
                if (arg.size() > 2) {
                    o.file = std::string(arg.substr(2));
                } else {
                    if (i + 1 == argc) return fail("option '-f' needs a value");
                    // Takes the next argument as it stands, even one that looks like an option; a
                    // later file replaces an earlier one.
                    o.file = argv[++i];
                }
                continue;
            }
            if (arg[1] != '-') return fail("unknown option " + Quoted(arg));
            const std::string_view body = arg.substr(2);
            const std::size_t equals = body.find('=');
            std::string error;
            // Without '=', `equals` is npos and substr gives the whole body as the name.
            const LongOption* option = FindLongOption(body.substr(0, equals), arg, error);
            if (!option) return fail(error);
            // Messages name the option in full even where it was abbreviated.
            const std::string full = "--" + std::string(option->name);
            std::optional<std::string_view> value;
            // "--width=" gives an empty value, not a missing one, so the next argument is not
            // consumed and ReadWidth refuses the empty text.
            if (equals != std::string_view::npos) value = body.substr(equals + 1);
            if (value && !option->takesValue)
                return fail("option " + Quoted(full) + " takes no value");
            if (!value && option->takesValue) {
                if (i + 1 == argc) return fail("option " + Quoted(full) + " needs a value");
                value = argv[++i];
            }
            // From here `value` is set exactly when the option's row has takesValue, which the
            // cases that dereference it rely on.
            switch (option->id) {
                case Name::Json:
                case Name::Digits: {
                    const Format format = option->id == Name::Json ? Format::Json : Format::Digits;
                    // Repeating the same format is accepted; only two different ones conflict.
                    if (formatChosen && o.format != format)
                        return fail("--json and --digits cannot be used together");
                    formatChosen = true;
                    o.format = format;
                    break;
                }
                case Name::FromTernary:
                    o.fromTernary = true;
                    break;
                case Name::Symbols: {
                    const std::optional<DigitSet> set = FindDigitSet(*value);
                    if (!set)
                        return fail("unknown digit set " + Quoted(*value) + " (choose " +
                                    DigitSetChoices() + ")");
                    o.symbols = *set;
                    break;
                }
                case Name::AnySize:
                    o.anySize = true;
                    break;
                case Name::Calc:
                    o.calc = true;
                    break;
                case Name::Explain:
                    o.explain = true;
                    break;
                case Name::Width: {
                    const std::optional<std::size_t> width = ReadWidth(*value);
                    if (!width)
                        return fail("invalid width " + Quoted(*value) +
                                    " (a whole number from 1 to " +
                                    std::to_string(kAnySizeTernaryMaxLength) + ")");
                    o.width = *width;
                    break;
                }
                case Name::FullWorking:
                    o.fullWorking = true;
                    break;
                case Name::Previous:
                    try {
                        // Parsed at once, so that a bad number is a usage error before any entry
                        // is computed.
                        o.previous = Ternary::Parse(*value);
                    } catch (const Error&) {
                        return fail("invalid value " + Quoted(*value) + " of " + Quoted(full) +
                                    " (a number, as --calc reads one)");
                    }
                    break;
                case Name::File:
                    o.file = std::string(*value);
                    break;
                case Name::Help:
                    parsed.action = Action::Usage;
                    // Returns past the checks below, so a conflict such as --calc with
                    // --from-ternary does not hinder --help.
                    return parsed;
                case Name::Version:
                    parsed.action = Action::Version;
                    return parsed;
            }
            continue;
        }
        Entry entry;
        // Counts entries only, from 1: in "--json 5 7" the 7 is number 2.
        entry.number = o.entries.size() + 1;
        entry.text = arg;
        o.entries.push_back(std::move(entry));
    }
    if (o.file && !o.entries.empty()) return fail("--file and entries cannot be used together");
    if (o.calc && o.fromTernary) return fail("--calc and --from-ternary cannot be used together");
    if (o.explain && !o.calc) return fail("--explain sets out the operations of --calc");
    if (o.previous && !o.calc) return fail("--previous sets the first ans of --calc");
    if (o.explain && o.format == Format::Digits)
        return fail("--explain needs the human format or --json");
    // Human is also the format when none was chosen, so --width alone is refused.
    if (o.width != 0 && o.format == Format::Human) return fail("--width needs --digits or --json");
    if (o.width != 0 && o.fromTernary && o.format == Format::Digits)
        return fail("--width counts balanced-ternary digits, not --from-ternary --digits' values");
    // Options may follow the entries, and --any-size takes longer ones.
    for (Entry& entry : o.entries) {
        if (entry.text.size() > o.MaxEntryLength()) {
            entry.tooLong = true;
            // Swapping with an empty temporary releases the long text's storage, which clear()
            // need not do. The entry keeps its number and its place in the list.
            std::string().swap(entry.text);
        }
    }
    return parsed;
}

}  // namespace morvane::cli

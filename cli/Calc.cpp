#include "cli/Calc.h"

#include "cli/Conversion.h"

namespace morvane::cli {

namespace {

// Whether the entry is a comment alone, nothing to compute as an empty entry is.
bool CommentAlone(std::string_view entry) {
    const std::size_t start = entry.find_first_not_of(" \t");
    return start != std::string_view::npos && entry[start] == '#';
}

}  // namespace

bool WriteCalculation(RecordWriter& writer, const Display& show, const std::string& entry,
                      std::optional<std::string>& failure) {
    Ternary last;
    return WriteCalculation(writer, show, entry, failure, last);
}

bool WriteCalculation(RecordWriter& writer, const Display& show, const std::string& entry,
                      std::optional<std::string>& failure, Ternary& last) {
    failure.reset();
    writer.BeginCalculation(entry, show.explain);
    std::optional<Ternary> value;
    // An empty entry is nothing to compute, as SOLVE converts nothing for it.
    if (!entry.empty() && !CommentAlone(entry)) {
        // An expression's value is written once the next one goes on: the last one's is the
        // entry's, which its conversion shows.
        std::optional<Ternary> before;
        const auto written = [&] {
            const bool ok = !before || writer.WriteValue(*before, show.set);
            before.reset();
            return ok;
        };
        try {
            value = CalculateEntry(
                entry, {show.set, last},
                [&](const Step& step) { return written() && writer.WriteStep(step, show.set); },
                [&](const Ternary& v) {
                    if (!written()) return false;
                    before = v;
                    return true;
                });
            if (!value) return false;  // a write failed, which stopped the work
            last = *value;
        } catch (const Error& e) {
            failure = e.Message();
            if (!written()) return false;  // the value of the expressions before it stands
        }
    }
    if (!writer.EndCalculation(value)) return false;
    Conversion c;
    c.entry = entry;
    if (!value) {
        c.error = failure;
        return writer.Write(c);
    }
    const std::string decimal = value->Decimal();
    if (!WithinWindow(*value)) {
        c = ConvertBeyondWindow(entry, decimal, *value, show.set, false,
                                show.format != Format::Digits);
    } else {
        // The window converts the value itself, as it would the entry of its decimal.
        c = show.format == Format::Digits ? ConvertDigitsOnly(decimal, show.set)
                                          : Convert(decimal, show.set);
        c.entry = entry;  // what its --width error names, as every error of --calc does
    }
    ApplyWidth(c, show.width, show.set);
    failure = c.error;
    return writer.Write(c);
}

}  // namespace morvane::cli

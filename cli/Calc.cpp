#include "cli/Calc.h"

#include "cli/Conversion.h"

namespace morvane::cli {

bool CommentAlone(std::string_view entry) {
    const std::size_t start = entry.find_first_not_of(" \t");
    return start != std::string_view::npos && entry[start] == '#';
}

std::optional<Ternary> CalculateWithValueLines(std::string_view entry, const CalcOptions& options,
                                               const StepSink& onStep,
                                               const ValueSink& onValueLine) {
    // An expression's value is given once the next one goes on.
    std::optional<Ternary> before;
    const auto given = [&] {
        const bool ok = !before || onValueLine(*before);
        before.reset();
        return ok;
    };
    try {
        return CalculateEntry(
            entry, options, [&](const Step& step) { return given() && onStep(step); },
            [&](const Ternary& v) {
                if (!given()) return false;
                before = v;
                return true;
            });
    } catch (const Error&) {
        if (!given()) return std::nullopt;  // the values of the expressions before it stand
        throw;
    }
}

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
        // The last value is the entry's, which its conversion shows.
        try {
            value = CalculateWithValueLines(
                entry, {show.set, last},
                [&](const Step& step) { return writer.WriteStep(step, show.set); },
                [&](const Ternary& v) { return writer.WriteValue(v, show.set); });
            if (!value) return false;  // a write failed, which stopped the work
            last = *value;
        } catch (const Error& e) {
            failure = e.Message();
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

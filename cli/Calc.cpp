#include "cli/Calc.h"

#include "cli/Conversion.h"

namespace morvane::cli {

bool WriteCalculation(RecordWriter& writer, const Display& show, const std::string& entry,
                      std::optional<std::string>& failure) {
    failure.reset();
    writer.BeginCalculation(entry);
    std::optional<Ternary> value;
    // An empty entry is nothing to compute, as SOLVE converts nothing for it.
    if (!entry.empty()) {
        try {
            std::optional<Explainer> explainer;
            if (show.explain) explainer.emplace(show.set);
            value = Calculate(entry, show.set, [&](const Step& step) {
                if (!explainer) return writer.WriteStep(step, show.set);
                const std::vector<ExplainRow> rows = explainer->Rows(step);
                return writer.WriteStep(step, show.set, &rows);
            });
            if (!value) return false;  // a write failed, which stopped the work
        } catch (const Error& e) {
            failure = e.Message();
        }
    }
    writer.EndCalculation(value);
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

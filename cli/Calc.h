#pragma once

// --calc: each entry is an integer expression, computed by the library step by step and shown
// with its working.

#include <cstddef>
#include <morvane/morvane.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Output.h"

namespace morvane::cli {

// How an entry of --calc or --any-size is shown.
struct Display {
    Format format = Format::Human;
    DigitSet set;
    std::size_t width = 0;     // --width, 0 for none
    bool fromTernary = false;  // the result and --digits show the decimal value
    bool explain = false;      // --calc sets out each operation by place
};

// Whether the entry is a comment alone: nothing to compute, as an empty entry is not.
bool CommentAlone(std::string_view entry);

// CalculateEntry, the value of each expression that another follows given to `onValueLine`
// before the next one's first step, or before the error that stops it is thrown: the values
// that the "ans = ..." lines show. The last value, or nothing once a sink has stopped it.
std::optional<Ternary> CalculateWithValueLines(std::string_view entry, const CalcOptions& options,
                                               const StepSink& onStep,
                                               const ValueSink& onValueLine);

// Writes the calculation of `entry` as `show` asks: the human format lists each operation,
// JSON adds "operations" and "value" (and "values", one for each expression, where ';'
// parts several); then the value's conversion. `failure` receives what
// went wrong. False once a write has failed.
bool WriteCalculation(RecordWriter& writer, const Display& show, const std::string& entry,
                      std::optional<std::string>& failure);
// The same with `ans` standing first for `last`, which then takes the entry's value, where it
// has one: the last value across the entries of one run.
bool WriteCalculation(RecordWriter& writer, const Display& show, const std::string& entry,
                      std::optional<std::string>& failure, Ternary& last);

}  // namespace morvane::cli

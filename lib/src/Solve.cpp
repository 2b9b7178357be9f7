#include "morvane/solve.hpp"

#include <mutex>

#include "engine/MemoryForm.h"
#include "engine/SolveCommand.h"
#include "engine/morvaneunit.h"
#include "lib/src/Digits.h"

namespace morvane {
inline namespace v1 {

namespace {

static_assert(kLargestWindowMagnitude == ::morvane::kLargestMagnitude,
              "the library states the engine's limit");

// The result's digits without its leading zeros, in `set`: "0" for zero.
std::string SignificantDigits(const std::string& result, const DigitSet& set) {
    const std::size_t first = result.find_first_not_of('0');
    if (result == kZeroResult || first == std::string::npos) return std::string(1, set.zero);
    std::string digits = result.substr(first);
    detail::Respell(digits.data(), digits.data() + digits.size(), set);
    return digits;
}

}  // namespace

SolveRecord Solve(std::string_view entry, const DigitSet& set) {
    detail::CheckSet(set);
    SolveRecord record;
    record.entry = entry;
    SolveReport report;
    {
        // The engine's variables, and Form1, are one for the process.
        static std::mutex engine;
        const std::lock_guard<std::mutex> turn(engine);
        MemoryForm form(record.entry);
        report = RunSolveCommand();
        record.working = std::move(form.working);
        record.powers = std::move(form.powers);
        record.result = std::move(form.result);
    }
    if (report.failed()) {
        record.error = std::move(report.error);
        record.code = report.refusal == SolveReport::Refusal::NotANumber ? ErrorCode::NotANumber
                                                                         : ErrorCode::BeyondWindow;
    }
    if (record.result) record.digits = SignificantDigits(*record.result, set);
    return record;
}

}  // namespace v1
}  // namespace morvane

#include "morvane/solve.hpp"

#include <mutex>

#include "engine/MainFormView.h"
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

// The window the engine writes to while a Solve runs: the record itself, so that its lines are
// made once, where they stay.
class RecordForm final : public MainFormView {
public:
    explicit RecordForm(SolveRecord& record) : record_(record), previous_(Form1) {
        record.working.reserve(kMostLinesPerList);  // so that no conversion moves its lines
        record.powers.reserve(kMostLinesPerList);
        Form1 = this;  // last: a constructor that throws leaves no window behind
    }
    ~RecordForm() override { Form1 = previous_; }
    RecordForm(const RecordForm&) = delete;
    RecordForm& operator=(const RecordForm&) = delete;

    std::string EntryText() const override { return record_.entry; }
    void AppendWorkingLine(std::string_view line) override { record_.working.emplace_back(line); }
    void AppendPowersLine(std::string_view line) override { record_.powers.emplace_back(line); }
    void SetResultText(std::string_view text) override { record_.result.emplace(text); }

private:
    SolveRecord& record_;
    MainFormView* previous_;
};

}  // namespace

void Solve(std::string_view entry, SolveRecord& record, const DigitSet& set) {
    detail::CheckSet(set);
    record.entry.assign(entry);
    record.working.clear();
    record.powers.clear();
    record.result.reset();
    record.digits.reset();
    record.error.clear();
    record.code.reset();
    if (entry.empty()) return;  // SOLVE does nothing
    SolveReport report;
    {
        // The engine's variables, and Form1, are one for the process.
        static std::mutex engine;
        const std::lock_guard<std::mutex> turn(engine);
        RecordForm form(record);
        report = RunSolve();
    }
    if (report.failed()) {
        record.error = std::move(report.error);
        record.code = report.refusal == SolveReport::Refusal::NotANumber ? ErrorCode::NotANumber
                                                                         : ErrorCode::BeyondWindow;
    }
    if (record.result) record.digits = SignificantDigits(*record.result, set);
}

SolveRecord Solve(std::string_view entry, const DigitSet& set) {
    SolveRecord record;
    Solve(entry, record, set);
    return record;
}

}  // namespace v1
}  // namespace morvane

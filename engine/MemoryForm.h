#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/MainFormView.h"
#include "engine/morvaneunit.h"

namespace morvane {

// A main window held in memory, for conversions without a screen. While it lives the engine
// writes to it; the window it replaced is restored afterwards.
class MemoryForm final : public MainFormView {
public:
    explicit MemoryForm(std::string entry = {}) : entry_(std::move(entry)), previous_(Form1) {
        Form1 = this;
        working.reserve(kMostLinesPerList);  // so that no conversion moves its lines
        powers.reserve(kMostLinesPerList);
    }
    ~MemoryForm() override { Form1 = previous_; }
    MemoryForm(const MemoryForm&) = delete;
    MemoryForm& operator=(const MemoryForm&) = delete;

    std::string EntryText() const override { return entry_; }
    void AppendWorkingLine(std::string_view line) override { working.emplace_back(line); }
    void AppendPowersLine(std::string_view line) override { powers.emplace_back(line); }
    void SetResultText(std::string_view text) override { result.emplace(text); }

    void SetEntry(std::string entry) { entry_ = std::move(entry); }
    // What the Solve command empties before each conversion.
    void ClearOutput() {
        working.clear();
        powers.clear();
        result.reset();
    }

    std::vector<std::string> working;
    std::vector<std::string> powers;
    std::optional<std::string> result;  // empty until the engine sets it

private:
    std::string entry_;
    MainFormView* previous_;
};

}  // namespace morvane

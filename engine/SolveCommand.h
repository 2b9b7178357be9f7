#pragma once

#include <string>

namespace morvane {

// How a SOLVE command ended, and the error report's text when it failed.
struct SolveReport {
    enum class Refusal { None, NotANumber, BeyondLargest, Other };
    Refusal refusal = Refusal::None;
    std::string error;
    bool skipped = false;  // an empty entry: the command did nothing at all
    bool failed() const { return refusal != Refusal::None; }
};

// The SOLVE command of the windows held in memory (the library's and the page's) on the entry
// that Form1 holds: nothing for an empty entry, otherwise Solve, with what it raised as the
// error report would show it. The window's SolveButtonClick works on its own widgets.
SolveReport RunSolveCommand();

// Solve on the entry Form1 holds, which is not empty, with what it raised as the error report
// would show it: the command without its test of the entry.
SolveReport RunSolve();

}  // namespace morvane

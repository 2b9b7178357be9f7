/*
 * Turns what Solve raises into a returned report, so callers test a value and catch nothing.
 */
#include "engine/SolveCommand.h"

#include "engine/Errors.h"
#include "engine/MainFormView.h"
#include "engine/morvaneunit.h"

namespace morvane {

SolveReport RunSolveCommand() {
    if (!Form1->EntryText().empty()) return RunSolve();
    SolveReport report;
    report.skipped = true;
    return report;
}

SolveReport RunSolve() {
    SolveReport report;
    try {
        Solve();
    } catch (const EConvertError& e) {
        // The derived types come before Exception, which would otherwise take them and report
        // Other.
        report = {SolveReport::Refusal::NotANumber, ReportText(e.Message())};
    } catch (const EInvalidOp& e) {
        // PowerOfThree(40) raises this after both header lines are written, and they stay in the
        // lists.
        report = {SolveReport::Refusal::BeyondLargest, ReportText(e.Message())};
    } catch (const Exception& e) {
        report = {SolveReport::Refusal::Other, ReportText(e.Message())};
    }
    return report;
}

}  // namespace morvane

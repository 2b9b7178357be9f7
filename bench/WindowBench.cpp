// The SOLVE command end to end in the real main window, under the offscreen platform.

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTest>

#include "platform/Application.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

namespace {

void SolveCommand(benchmark::State& state, const char* entry) {
    Form1->Edit1->setText(QString::fromLatin1(entry));
    for (auto _ : state) {
        QTest::mouseClick(Form1->SolveButton, Qt::LeftButton);
        benchmark::DoNotOptimize(Form1->Edit2->text());
    }
    if (Form1->Edit2->text().size() != 40) state.SkipWithError("no result");
}
BENCHMARK_CAPTURE(SolveCommand, 8338590849833284, "8338590849833284")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveCommand, 9007199254740992, "9007199254740992")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SolveCommand, 100, "100")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argv[0]);
    StartUp();
    Form1->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

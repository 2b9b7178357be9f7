// The engine's costs: one power of three in the software model beside the same steps on the
// hardware unit, and whole conversions through an in-memory window.

#include <benchmark/benchmark.h>

#include "bench/HardwarePower.h"
#include "cli/Conversion.h"
#include "cli/Output.h"
#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/PowerOfThree.h"
#include "engine/morvaneunit.h"

namespace {

// Both the argument and the result pass through DoNotOptimize on each pass, so the compiler can
// neither work the power out once for a known n nor drop the call.
void SoftwarePowerOfThree(benchmark::State& state) {
    auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(morvane::PowerOfThree(n));
    }
}
BENCHMARK(SoftwarePowerOfThree)->Arg(1)->Arg(20)->Arg(34)->Arg(39);

#ifdef MORVANE_HAVE_X87
void X87PowerOfThree(benchmark::State& state) {
    std::int64_t n = state.range(0);
    // Compared once, before the timed loop. Above 35 a difference is accepted, so the run for 39
    // is timed whether or not the two agree.
    if (::HardwarePowerOfThree(n) != morvane::PowerOfThree(static_cast<int>(n)) && n <= 35)
        state.SkipWithError("the hardware steps disagree with the model within the exact range");
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(::HardwarePowerOfThree(n));
    }
}
BENCHMARK(X87PowerOfThree)->Arg(1)->Arg(20)->Arg(34)->Arg(39);
#endif

// Solve takes no argument and returns nothing here, so the form is made before the loop and must
// outlive it. Clearing the output is part of the time measured, and for a refused entry so are the
// throw and the catch. An EInvalidOp on an entry not marked as refused turns the run into an
// error.
void Solve(benchmark::State& state, const char* entry, bool refused) {
    morvane::MemoryForm form(entry);
    for (auto _ : state) {
        form.ClearOutput();
        try {
            morvane::Solve();
        } catch (const morvane::EInvalidOp&) {
            if (!refused) state.SkipWithError("refused");
        }
    }
}
BENCHMARK_CAPTURE(Solve, 8338590849833284, "8338590849833284", false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, 9007199254740992, "9007199254740992", false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, -9007199254740992, "-9007199254740992", false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, refused 9223372036854775807, "9223372036854775807", true)
    ->Unit(benchmark::kMicrosecond);

// A conversion and its record as morvane-solve --json writes it.
void Record(benchmark::State& state, const char* entry) {
    morvane::cli::Sink out(-1);  // never written: the buffer is emptied before it fills
    morvane::cli::RecordWriter writer(out, morvane::cli::Format::Json, false);
    for (auto _ : state) {
        out.Buffer().clear();
        writer.Write(morvane::cli::Convert(entry));
        benchmark::DoNotOptimize(out.Buffer().data());
    }
}
BENCHMARK_CAPTURE(Record, 8338590849833284, "8338590849833284")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

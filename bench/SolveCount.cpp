// Runs Solve on ENTRY COUNT times through an in-memory window: for instruction counts under
// callgrind, where the difference between two counts is the cost of the conversions alone,
// and with --time for the CPU time a conversion takes in nanoseconds, printed. The timed
// conversions come after one more, which works out the powers the entry needs, as a page that
// has converted once already has them.
// Usage: solve_count ENTRY COUNT [--time]

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/Alternate.h"
#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) return 2;
    const bool timed = argc == 4 && std::strcmp(argv[3], "--time") == 0;
    morvane::MemoryForm form(argv[1]);
    const auto solve = [&] {
        form.ClearOutput();
        morvane::Solve();
    };
    const long count = std::strtol(argv[2], nullptr, 10);
    if (timed) solve();
    const double start = morvane::bench::ThreadNanoseconds();
    for (long i = 0; i < count; ++i) solve();
    if (timed)
        std::printf("%.1f\n",
                    (morvane::bench::ThreadNanoseconds() - start) / static_cast<double>(count));
    return form.result ? 0 : 1;
}

// Runs Solve on ENTRY COUNT times through an in-memory window: for instruction counts under
// callgrind, where the difference between two counts is the cost of the conversions alone,
// and with --time for the nanoseconds a conversion takes, printed.
// Usage: solve_count ENTRY COUNT [--time]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) return 2;
    morvane::MemoryForm form(argv[1]);
    const long count = std::strtol(argv[2], nullptr, 10);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        form.ClearOutput();
        morvane::Solve();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    if (argc == 4 && std::strcmp(argv[3], "--time") == 0)
        std::printf("%.1f\n", elapsed.count() / static_cast<double>(count));
    return form.result ? 0 : 1;
}

// The software power against the same steps on the x87, timed in alternating rounds so that the
// machine's drift touches both alike. Prints one JSON object per exponent.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/HardwarePower.h"
#include "engine/PowerOfThree.h"

namespace {

// Reads the clock only around the whole batch, so the cost of the two readings is spread over all
// the calls. The loop's own cost stays in the figure.
template <class F>
double NanosecondsPerCall(F f, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
}

// Sorts its own copy, leaving the caller's rounds in order. It needs at least one value; with 41,
// index 20 has twenty on either side.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
#ifdef MORVANE_HAVE_X87
    constexpr int kRounds = 41, kCalls = 20000;
    for (const std::int64_t n : {1, 20, 34, 39}) {
        // Read afresh on every call because it is volatile, so the power cannot be computed ahead;
        // the volatile sink likewise keeps each result's store.
        volatile int exponent = static_cast<int>(n);
        volatile std::int64_t sink = 0;
        volatile std::int64_t argument = n;
        std::vector<double> software, hardware, ratio;
        for (int round = 0; round < kRounds; ++round) {
            const double s =
                NanosecondsPerCall([&] { sink = morvane::PowerOfThree(exponent); }, kCalls);
            const double h =
                NanosecondsPerCall([&] { sink = HardwarePowerOfThree(argument); }, kCalls);
            software.push_back(s);
            hardware.push_back(h);
            // Taken within the round, so the median printed is that of the ratios, not the ratio
            // of the two medians.
            ratio.push_back(s / h);
        }
        std::printf("{\"n\": %lld, \"software_ns\": %.1f, \"x87_ns\": %.1f, \"ratio\": %.3f}\n",
                    static_cast<long long>(n), Median(software), Median(hardware), Median(ratio));
    }
#endif
    return 0;
}

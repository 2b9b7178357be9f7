#pragma once

// Two things timed in alternating rounds, so that whatever the shared machine does at the
// time falls on both alike; the ratio is taken round by round. The time is the calling
// thread's CPU time, which a busy machine's other work does not add to: while the thread waits
// for a core, its clock stands still. Results as one JSON line.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace morvane::bench {

struct Spread {
    double median = 0, low = 0, high = 0;  // the middle and the quartiles
};

inline Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {v[n / 2], v[n / 4], v[(3 * n) / 4]};
}

// The calling thread's CPU time in nanoseconds.
inline double ThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

template <class F>
double NanosecondsPerCall(F& f, int calls) {
    const double start = ThreadNanoseconds();
    for (int i = 0; i < calls; ++i) f();
    return (ThreadNanoseconds() - start) / calls;
}

struct Comparison {
    Spread ours, floor, ratio;  // nanoseconds a call, and ours / floor
};

// `rounds` rounds of `oursCalls` calls of `ours` and `floorCalls` of `floor`, after one round
// of each to warm up.
template <class Ours, class Floor>
Comparison Alternate(Ours ours, int oursCalls, Floor floor, int floorCalls, int rounds) {
    NanosecondsPerCall(ours, oursCalls);
    NanosecondsPerCall(floor, floorCalls);
    std::vector<double> a, b, ratio;
    for (int round = 0; round < rounds; ++round) {
        a.push_back(NanosecondsPerCall(ours, oursCalls));
        b.push_back(NanosecondsPerCall(floor, floorCalls));
        ratio.push_back(a.back() / b.back());
    }
    return {SpreadOf(a), SpreadOf(b), SpreadOf(ratio)};
}

inline void PrintSpread(const char* key, const Spread& s) {
    std::printf("\"%s\": [%.3f, %.3f, %.3f]", key, s.median, s.low, s.high);
}

// {"name": ..., "ours_ns": [median, q1, q3], "floor_ns": [...], "ratio": [...]}
inline void Print(const std::string& name, const Comparison& c) {
    std::printf("{\"name\": \"%s\", ", name.c_str());
    PrintSpread("ours_ns", c.ours);
    std::printf(", ");
    PrintSpread("floor_ns", c.floor);
    std::printf(", ");
    PrintSpread("ratio", c.ratio);
    std::printf("}\n");
    std::fflush(stdout);
}

}  // namespace morvane::bench

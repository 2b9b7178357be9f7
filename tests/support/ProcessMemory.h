#pragma once

// The test process's own memory, as Linux reports it: what the memory tests measure.

#include <fstream>
#include <string>

// A field of /proc/self/status that counts kB ("VmRSS", "VmHWM"), or -1.
inline long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    return -1;
}

// The peak resident set since the start or the last reset, in kB.
inline long PeakRssKb() { return StatusKb("VmHWM"); }

// Makes the peak the present resident set, so that what follows is measured alone.
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

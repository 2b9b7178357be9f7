#pragma once

// Every file the test process opens, whoever opens it: Qt, the code under test or a library.
// open(), openat() and their 64-bit and fortified forms are taken over for the whole process.

#include <string>
#include <vector>

struct OpenSeen {
    std::string path;  // as the kernel resolved it (the target of any symlink)
    int flags = 0;
    bool refused = false;  // an open that would have waited on a FIFO, refused with ENXIO
};

// Records the opens made from Start() until Stop(), which returns them. An open without
// O_NONBLOCK of a FIFO fails at once instead of waiting for a writer that never comes, and is
// recorded as refused: a test sees it rather than hangs.
namespace OpenLog {
void Start();
std::vector<OpenSeen> Stop();
}  // namespace OpenLog

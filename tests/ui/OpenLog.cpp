// These definitions replace the C library's for the whole process: the program's own calls and
// Qt's reach them first, and each hands on to the C library's through dlsym(RTLD_NEXT).
#undef _FORTIFY_SOURCE

#include "tests/ui/OpenLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Constant-initialized to false, so opens made before main, while other libraries load, pass
// through without touching the list.
std::atomic<bool> recording{false};
std::mutex lock;
std::vector<OpenSeen> seen;

// Follows symlinks to an absolute path; when realpath fails, for instance because the file is
// gone, the path comes back as given.
std::string Resolved(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

// Asks the kernel through the descriptor's link in /proc, so the answer holds whatever path or
// symlink the caller used. readlink writes no terminating zero, hence the string is built from the
// length n. Empty on failure.
std::string PathOfDescriptor(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// For a refused open, which has no descriptor to ask. realpath itself starts a relative path at
// the working directory; for another dirfd its directory goes in front: "a/b" under a descriptor
// of /tmp becomes "/tmp/a/b".
std::string PathNamed(int dirfd, const char* path) {
    if (path[0] == '/' || dirfd == AT_FDCWD) return Resolved(path);
    return Resolved(PathOfDescriptor(dirfd) + "/" + path);
}

void Record(OpenSeen open) {
    const std::lock_guard<std::mutex> guard(lock);
    seen.push_back(std::move(open));
}

// O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared: a plain O_DIRECTORY open
// passes no mode, and reading one would be undefined.
bool NeedsMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

template <class Real>
Real Next(const char* name) {
    // RTLD_NEXT searches after the object holding this code, so a wrapper does not find itself and
    // recurse.
    return reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
}

// What every open comes to: refused when it would wait on a FIFO, recorded when it succeeds.
template <class Open>
int Observed(int dirfd, const char* path, int flags, Open&& open) {
    // A null path goes straight to the real call, since PathNamed would read its first character.
    if (path == nullptr) return open();
    struct stat info {};
    // Flags of 0 make fstatat follow symlinks, so a link to a FIFO counts as one. If fstatat
    // fails, the real open reports the error.
    if ((flags & (O_NONBLOCK | O_PATH | O_CREAT)) == 0 && ::fstatat(dirfd, path, &info, 0) == 0 &&
        S_ISFIFO(info.st_mode)) {
        if (recording.load()) Record({PathNamed(dirfd, path), flags, true});
        // Set after Record, whose path lookup may change errno. The refusal applies whether or not
        // recording is on.
        errno = ENXIO;
        return -1;
    }
    const int fd = open();
    if (fd >= 0 && recording.load()) {
        // The readlink and the allocations may change errno; the caller gets it as the real open
        // left it.
        const int saved = errno;
        Record({PathOfDescriptor(fd), flags, false});
        errno = saved;
    }
    return fd;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using Open2Fn = int (*)(const char*, int);
using OpenAt2Fn = int (*)(int, const char*, int);

}  // namespace

namespace OpenLog {

void Start() {
    const std::lock_guard<std::mutex> guard(lock);
    seen.clear();
    recording = true;
}

std::vector<OpenSeen> Stop() {
    recording = false;
    const std::lock_guard<std::mutex> guard(lock);
    // The move leaves the list in an unspecified state; Start clears it before the next recording.
    return std::move(seen);
}

}  // namespace OpenLog

// The mode that follows `flags` when they create a file.
#define MORVANE_MODE(flags)                                 \
    mode_t mode = 0;                                        \
    if (NeedsMode(flags)) {                                 \
        va_list arguments;                                  \
        va_start(arguments, flags);                         \
        mode = static_cast<mode_t>(va_arg(arguments, int)); \
        va_end(arguments);                                  \
    }
// The real function is looked up once, at the first call.
#define MORVANE_OPEN(name)                                                               \
    extern "C" int name(const char* path, int flags, ...) {                              \
        static const auto real = Next<OpenFn>(#name);                                    \
        MORVANE_MODE(flags)                                                              \
        return Observed(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); }); \
    }
#define MORVANE_OPENAT(name)                                                                 \
    extern "C" int name(int dirfd, const char* path, int flags, ...) {                       \
        static const auto real = Next<OpenAtFn>(#name);                                      \
        MORVANE_MODE(flags)                                                                  \
        return Observed(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); }); \
    }
#define MORVANE_OPEN_2(name)                                                       \
    extern "C" int name(const char* path, int flags) {                             \
        static const auto real = Next<Open2Fn>(#name);                             \
        return Observed(AT_FDCWD, path, flags, [&] { return real(path, flags); }); \
    }
#define MORVANE_OPENAT_2(name)                                                         \
    extern "C" int name(int dirfd, const char* path, int flags) {                      \
        static const auto real = Next<OpenAt2Fn>(#name);                               \
        return Observed(dirfd, path, flags, [&] { return real(dirfd, path, flags); }); \
    }

MORVANE_OPEN(open)
MORVANE_OPEN(open64)
MORVANE_OPENAT(openat)
MORVANE_OPENAT(openat64)
MORVANE_OPEN_2(__open_2)
MORVANE_OPEN_2(__open64_2)
MORVANE_OPENAT_2(__openat_2)
MORVANE_OPENAT_2(__openat64_2)

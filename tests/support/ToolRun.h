#pragma once

// morvane-solve run as a script runs it, without a shell: arguments, standard input, where its
// output goes, and how it ended. The test target defines MORVANE_SOLVE, the program's path.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"

namespace morvane::test {

namespace fs = std::filesystem;

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or -1 when a signal ended the program
    int signal = 0;
    long maxRssKb = 0;
    // With Stdout::SlowPipe: how often the program waited in poll on a pipe it had filled.
    int fullPipeWaits = 0;
};

// Where the program's standard output goes.
// SlowPipe: a non-blocking pipe whose reader starts late, so that writes meet a full pipe.
enum class Stdout { File, Full, Closed, BrokenPipe, SlowPipe, Discarded };

struct ToolRun {
    std::vector<std::string> arguments;
    std::string input;
    std::optional<fs::path> stdinPath;  // instead of `input`
    Stdout stdoutTo = Stdout::File;
};

inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether the child `pid` has ended, leaving it to be waited for.
inline bool Ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Whether the child `pid` is inside poll(2) now, as /proc/PID/syscall tells. The program calls
// poll only once a non-blocking read or write has met EAGAIN, so this proves that it did;
// a process merely asleep, or busy, is not in it.
inline bool InPoll(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(in >> number)) return false;
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

// Waits until the child `pid` waits in poll, or has ended; true for the first. The wait has no
// deadline of its own: a program that never polls fails by ctest's timeout.
inline bool WaitUntilPolling(pid_t pid) {
    for (;;) {
        if (Ended(pid)) return false;
        if (InPoll(pid)) return true;
        ::usleep(200);
    }
}

inline Outcome RunTool(const ToolRun& run) {
    const TemporaryFolder dir;
    const fs::path in = run.stdinPath.value_or(dir.path() / "in");
    if (!run.stdinPath) std::ofstream(in, std::ios::binary) << run.input;
    const fs::path out = dir.path() / "out";
    const fs::path err = dir.path() / "err";

    std::vector<char*> argv{const_cast<char*>(MORVANE_SOLVE)};
    for (const std::string& a : run.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    const bool piped = run.stdoutTo == Stdout::BrokenPipe || run.stdoutTo == Stdout::SlowPipe;
    if (piped && ::pipe(pipeEnds) != 0) return {};
    if (run.stdoutTo == Stdout::SlowPipe && ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(inFd, STDIN_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        switch (run.stdoutTo) {
            case Stdout::File:
                ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
                break;
            case Stdout::Full:
                ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
                break;
            case Stdout::Discarded:
                ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
                break;
            case Stdout::Closed:
                ::close(STDOUT_FILENO);
                break;
            case Stdout::BrokenPipe:
            case Stdout::SlowPipe:
                ::close(pipeEnds[0]);
                ::dup2(pipeEnds[1], STDOUT_FILENO);
                break;
        }
        ::signal(SIGPIPE, SIG_IGN);  // the program must not rely on what it inherits
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (run.stdoutTo == Stdout::BrokenPipe) {
        ::close(pipeEnds[0]);  // no reader, ever
        ::close(pipeEnds[1]);
    }
    std::string pipedOut;
    int fullPipeWaits = 0;
    if (run.stdoutTo == Stdout::SlowPipe) {
        ::close(pipeEnds[1]);
        const int capacity = ::fcntl(pipeEnds[0], F_GETPIPE_SZ);
        // Read only while the program waits in poll on the pipe, all of it: nearly every write
        // meets it full.
        char block[4096];
        for (bool ended = false; !ended;) {
            ended = !WaitUntilPolling(pid);
            int held = std::numeric_limits<int>::max();  // once it has ended, all there is
            if (!ended && ::ioctl(pipeEnds[0], FIONREAD, &held) != 0) break;
            if (!ended && held >= capacity) ++fullPipeWaits;
            for (ssize_t got; held > 0 && (got = ::read(pipeEnds[0], block, sizeof block)) != 0;) {
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) break;
                pipedOut.append(block, static_cast<std::size_t>(got));
                held -= static_cast<int>(got);
            }
        }
        ::close(pipeEnds[0]);
    }
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    Outcome o;
    o.out = run.stdoutTo == Stdout::SlowPipe ? pipedOut
            : fs::exists(out)                ? Slurp(out)
                                             : std::string();
    o.err = Slurp(err);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    o.maxRssKb = usage.ru_maxrss;
    o.fullPipeWaits = fullPipeWaits;
    return o;
}

inline Outcome RunTool(std::vector<std::string> arguments, std::string input = "") {
    return RunTool(ToolRun{std::move(arguments), std::move(input), {}, Stdout::File});
}

}  // namespace morvane::test

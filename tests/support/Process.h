#pragma once

// Runs a program of the build without a shell, for the tests that check generated files.

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace morvane::test {

// The program's exit status, or -1 when it did not exit normally.
inline int Run(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace morvane::test

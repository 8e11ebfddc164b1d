// Runs bindertool, the client a user runs, as a test peer.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <testing/BoardRoot.h>

namespace binder_test {

// Starts the tool in a child process, collects its standard output through a pipe and returns that
// with the raw wait status, which exitCode() decodes. A status of -1, left when no pipe could be
// made, decodes to -1 as well.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs bindertool with `args`, output bounded to what it prints within `ms`.
inline ToolRun tool(const std::vector<std::string>& args, int ms = 10000) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const std::string bin = testing_support::binDir() + "/bindertool";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        close(pipefd[0]);
        std::vector<char*> argv{const_cast<char*>("bindertool")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    // With this copy open, read would never report the end of output after the child exits.
    close(pipefd[1]);
    ToolRun r;
    char buf[256];
    pollfd p{pipefd[0], POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
        const ssize_t n = read(pipefd[0], buf, sizeof(buf));
        if (n <= 0) break;
        r.out.append(buf, static_cast<size_t>(n));
    }
    close(pipefd[0]);
    // Ends a child that outlived the wait; one that has already exited keeps its exit status.
    kill(pid, SIGKILL);
    waitpid(pid, &r.status, 0);
    return r;
}

inline int exitCode(const ToolRun& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

}  // namespace binder_test

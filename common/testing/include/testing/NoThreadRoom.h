// Runs code in a forked child whose address space has no room for another thread's stack, so
// that every thread start there fails as it does on a board out of memory or tasks.
#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

// A sanitizer's own thread set-up does not fail as the C library's does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadStartsCanFail = false;
#else
inline constexpr bool kThreadStartsCanFail = true;
#endif

// The child's exit status, or 128 + the signal that ended it.
inline int runWithoutThreadRoom(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        long kb = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmSize:", 0) == 0) kb = std::stol(line.substr(7));
        }
        // Every new thread asks for a 1 GB stack, while only 256 MB more may be mapped: the
        // code's own allocations still succeed, thread starts do not.
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, size_t{1} << 30);
        rlim_t limit = static_cast<rlim_t>(kb + 256 * 1024) * 1024;
        struct rlimit r = {limit, limit};
        if (kb == 0 || pthread_setattr_default_np(&attr) != 0 || setrlimit(RLIMIT_AS, &r) != 0) _exit(99);
        int rc = body();
        fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support

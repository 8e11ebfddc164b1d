// A full disk for tests of writers that must keep the old file when a write fails.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/OwnProcess.h"

namespace testing_support {

// Runs `body` with every write past `bytes` of a file failing (EFBIG), as on a full disk; needs
// no privilege. The limit is lifted again afterwards.
template <class Body>
void withFileSizeLimit(rlim_t bytes, Body&& body) {
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit limited = old;
    limited.rlim_cur = bytes;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &before, nullptr);
}

// Whether a tmpfs can be mounted in a private mount namespace here (root with the capability).
inline bool tmpfsAvailable() {
    if (geteuid() != 0) return false;
    char dir[] = "/tmp/tmpfsprobe.XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", dir, "tmpfs", 0, "size=64k") == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    bool ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    rmdir(dir);
    return ok;
}

// Fills the filesystem of `dir` until no byte more fits (the filler stays).
inline void fillUp(const std::string& dir) {
    FILE* f = fopen((dir + "/.filler").c_str(), "w");
    ASSERT_NE(nullptr, f);
    setvbuf(f, nullptr, _IONBF, 0);
    char block[512] = {};
    while (fwrite(block, 1, sizeof(block), f) == sizeof(block)) {}
    while (fwrite(block, 1, 1, f) == 1) {}
    fclose(f);
}

// Runs `body` in a process of its own in which `dir` (created when missing) is a small tmpfs of
// `kib` KiB, private to that process. Skip the test first when tmpfsAvailable() is false.
template <class Body>
void onSmallTmpfs(const std::string& dir, unsigned kib, Body&& body) {
    inOwnProcess([&] {
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(0, unshare(CLONE_NEWNS)) << errno;
        ASSERT_EQ(0, mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) << errno;
        std::string size = "size=" + std::to_string(kib) + "k";
        ASSERT_EQ(0, mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str())) << errno;
        body();
    });
}

}  // namespace testing_support

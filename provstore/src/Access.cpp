#include "Access.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace provstore {

void runSync() {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return;
    // The child starts with default dispositions and nothing blocked, whatever the JVM set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char sh[] = "sh", dashC[] = "-c", cmd[] = "sync";
    char* argv[] = {sh, dashC, cmd, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ) == 0) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawnattr_destroy(&attr);
}

// Installed as soon as the library is loaded, before any native can touch the partition.
const bool kSyncInstalled = (factorydata::setSync(runSync), true);

}  // namespace provstore

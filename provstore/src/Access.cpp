#include "Access.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "factorydata/Layout.h"

extern char** environ;

namespace provstore {

namespace {

bool inUsedArea(unsigned offset, size_t len) {
    return offset <= factorydata::kUsedSize && len <= factorydata::kUsedSize - offset;
}

int openAt(unsigned offset, IoStatus* status) {
    // Read-write, never created or truncated: a missing partition is an error.
    int fd = open(factorydata::partitionPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *status = IoStatus::OpenFailed;
        return -1;
    }
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
        close(fd);
        *status = IoStatus::SeekFailed;
        return -1;
    }
    *status = IoStatus::Ok;
    return fd;
}

}  // namespace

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

IoResult readAt(unsigned offset, void* buf, size_t len) {
    if (!inUsedArea(offset, len)) return {IoStatus::OutOfRange, 0};
    IoResult result{IoStatus::Ok, 0};
    int fd = openAt(offset, &result.status);
    if (fd >= 0) {
        auto* p = static_cast<unsigned char*>(buf);
        while (result.count < len) {
            ssize_t n = read(fd, p + result.count, len - result.count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.count += static_cast<size_t>(n);
        }
        if (result.count != len) result.status = IoStatus::ShortTransfer;
        close(fd);
    }
    runSync();
    return result;
}

IoResult writeAt(unsigned offset, const void* data, size_t len) {
    if (!inUsedArea(offset, len)) return {IoStatus::OutOfRange, 0};
    IoResult result{IoStatus::Ok, 0};
    int fd = openAt(offset, &result.status);
    if (fd >= 0) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (result.count < len) {
            ssize_t n = write(fd, p + result.count, len - result.count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.count += static_cast<size_t>(n);
        }
        if (result.count != len) result.status = IoStatus::ShortTransfer;
        if (close(fd) != 0 && result.status == IoStatus::Ok) result.status = IoStatus::ShortTransfer;
    }
    runSync();
    return result;
}

}  // namespace provstore

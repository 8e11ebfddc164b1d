#include "factorydata/Partition.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/BoardPath.h"
#include "factorydata/Layout.h"

namespace factorydata {

namespace {

bool inUsedArea(unsigned offset, size_t len) {
    return offset <= kUsedSize && len <= kUsedSize - offset;
}

// Set while this thread holds a PartitionLock: its accesses need no lock of their own (a second
// flock on another descriptor of the same file would wait for the first).
thread_local int tLockDepth = 0;

int lockFd(int fd, int how) {
    int rc;
    while ((rc = flock(fd, how)) != 0 && errno == EINTR) {
    }
    return rc;
}

// Open, lock, check the end (writes) and seek; on failure the descriptor is closed and `status`
// says why.
int openAt(unsigned offset, size_t len, bool writing, IoStatus* status) {
    int fd = open(partitionPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *status = IoStatus::OpenFailed;
        return -1;
    }
    if (tLockDepth == 0 && lockFd(fd, writing ? LOCK_EX : LOCK_SH) != 0) {
        close(fd);
        *status = IoStatus::OpenFailed;
        return -1;
    }
    if (writing) {
        // A plain file would grow; the partition is a device of fixed size, which refuses.
        off_t end = lseek(fd, 0, SEEK_END);
        if (end < 0 || static_cast<unsigned long long>(end) < static_cast<unsigned long long>(offset) + len) {
            close(fd);
            *status = end < 0 ? IoStatus::SeekFailed : IoStatus::BeyondEnd;
            return -1;
        }
    }
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
        close(fd);
        *status = IoStatus::SeekFailed;
        return -1;
    }
    *status = IoStatus::Ok;
    return fd;
}

std::atomic<SyncFn> gSync{runSync};

void syncAfterAccess() { gSync.load()(); }

// One whole access: `step(fd, done, left)` moves bytes until all `len` are through or it stops.
// A write also counts a failed close as short: the data may never have reached the partition.
template <typename Step>
IoResult transfer(unsigned offset, size_t len, bool writing, Step step) {
    if (!inUsedArea(offset, len)) return {IoStatus::OutOfRange, 0};
    IoResult result{IoStatus::Ok, 0};
    const bool checkClose = writing;
    int fd = openAt(offset, len, writing, &result.status);
    if (fd >= 0) {
        while (result.count < len) {
            ssize_t n = step(fd, result.count, len - result.count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.count += static_cast<size_t>(n);
        }
        if (result.count != len) result.status = IoStatus::ShortTransfer;
        if (close(fd) != 0 && checkClose && result.status == IoStatus::Ok) result.status = IoStatus::ShortTransfer;
    }
    syncAfterAccess();
    return result;
}

}  // namespace

void setSync(SyncFn fn) { gSync.store(fn != nullptr ? fn : runSync); }

PartitionLock::PartitionLock() {
    if (tLockDepth++ > 0) return;
    mFd = open(partitionPath().c_str(), O_RDWR | O_CLOEXEC);
    if (mFd >= 0 && lockFd(mFd, LOCK_EX) != 0) {
        close(mFd);
        mFd = -1;
    }
}

PartitionLock::~PartitionLock() {
    if (mFd >= 0) close(mFd);  // releases the lock
    --tLockDepth;
}

std::string partitionPath() { return board::path(kPartitionPath); }

void runSync() {
    // The board runs the outside command; its result is not looked at.
    int rc = system("sync");
    (void)rc;
}

IoResult readAt(unsigned offset, void* buf, size_t len) {
    auto* p = static_cast<unsigned char*>(buf);
    return transfer(offset, len, false, [p](int fd, size_t done, size_t left) { return read(fd, p + done, left); });
}

IoResult writeAt(unsigned offset, const void* data, size_t len) {
    const auto* p = static_cast<const unsigned char*>(data);
    return transfer(offset, len, true, [p](int fd, size_t done, size_t left) { return write(fd, p + done, left); });
}

}  // namespace factorydata

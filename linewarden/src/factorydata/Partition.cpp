#include "factorydata/Partition.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "common/BoardPath.h"
#include "factorydata/Layout.h"

namespace factorydata {

namespace {

bool inUsedArea(unsigned offset, size_t len) {
    return offset <= kUsedSize && len <= kUsedSize - offset;
}

// Open and seek; on failure the descriptor is closed and `status` says why.
int openAt(unsigned offset, IoStatus* status) {
    int fd = open(partitionPath().c_str(), O_RDWR | O_CLOEXEC);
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

std::atomic<SyncFn> gSync{runSync};

void syncAfterAccess() { gSync.load()(); }

}  // namespace

void setSync(SyncFn fn) { gSync.store(fn != nullptr ? fn : runSync); }

std::string partitionPath() { return board::path(kPartitionPath); }

void runSync() {
    // The board runs the outside command; its result is not looked at.
    int rc = system("sync");
    (void)rc;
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
    syncAfterAccess();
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
    syncAfterAccess();
    return result;
}

}  // namespace factorydata

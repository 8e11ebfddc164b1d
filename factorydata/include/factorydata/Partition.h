// Access to the factory-data partition. Every call is one whole access: open (read-write, never
// created or truncated), seek, transfer, close, then the outside `sync`. Nothing is cached.
// linewarden and libprovstore both use the partition: each access holds an advisory lock on it
// (flock: shared to read, exclusive to write), and a PartitionLock keeps a record of several
// accesses whole against the other process.
#pragma once

#include <cstddef>
#include <string>

namespace factorydata {

enum class IoStatus {
    Ok,
    OutOfRange,     // the span leaves the used part of the partition; nothing was opened
    OpenFailed,     // the partition is missing or cannot be opened
    SeekFailed,
    ShortTransfer,  // fewer bytes than asked were read or written (count says how many)
    BeyondEnd,      // a write past the partition's end (a device refuses it): nothing written
};

struct IoResult {
    IoStatus status;
    size_t count;  // bytes really read or written
    bool ok() const { return status == IoStatus::Ok; }
};

// Host path of the partition (the board path under BOARD_ROOT).
std::string partitionPath();

IoResult readAt(unsigned offset, void* buf, size_t len);
IoResult writeAt(unsigned offset, const void* data, size_t len);

// Holds the partition's exclusive lock for its lifetime: the accesses of this thread meanwhile
// run inside it, other threads and processes wait. Holds nothing when the partition is missing
// (the accesses then fail on their own).
class PartitionLock {
public:
    PartitionLock();
    ~PartitionLock();
    PartitionLock(const PartitionLock&) = delete;
    PartitionLock& operator=(const PartitionLock&) = delete;

private:
    int mFd = -1;
};

// The outside `sync`, run through the shell after every access.
void runSync();

// Replaces how the `sync` after each access is run (nullptr: back to runSync). A library loaded
// into a JVM must not use system(), which changes the whole process's signal handling meanwhile.
using SyncFn = void (*)();
void setSync(SyncFn fn);

}  // namespace factorydata

// Access to the factory-data partition. Every call is one whole access: open (read-write, never
// created or truncated), seek, transfer, close, then the outside `sync`. Nothing is cached and
// nothing is locked: another process may use the partition between two calls.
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

// The outside `sync`, run through the shell after every access.
void runSync();

// Replaces how the `sync` after each access is run (nullptr: back to runSync). A library loaded
// into a JVM must not use system(), which changes the whole process's signal handling meanwhile.
using SyncFn = void (*)();
void setSync(SyncFn fn);

}  // namespace factorydata

// How binder messages travel between processes of one board root.
//
// Every process that uses binder listens on one Unix stream socket under
// $BOARD_ROOT/dev/binder/ (folder mode 0700): "servicemanager" for the context manager, the
// process id in decimal for every other process. A connection is accepted only from the same
// uid or root (SO_PEERCRED), and the connecting side checks the listener the same way.
//
// Every message is a MsgHeader (little-endian, 48 bytes), then `dataSize` data bytes, then
// `objCount` uint64 offsets of the binder objects inside the data (ascending, 4-aligned, not
// overlapping, each a 24-byte flat_binder_object: type, flags, owner pid, object id).
// The first message on a connection is HELLO, whose `arg` names the connection's use:
//  - kControlChannel: one per pair of processes, either way round. Carries the reference
//    counts (ACQUIRE / ACQUIRE_DONE / RELEASE). Its end is the death of the peer.
//  - kCallChannel: one per calling thread and peer. The caller sends TRANSACTION and reads
//    REPLY; while it waits, the callee may send TRANSACTION back on it (a call-back made while
//    serving that call), which the waiting thread serves. A REPLY, or a one-way TRANSACTION,
//    that carries binder objects is answered with ACK once the receiver holds them.
// A message whose data and offsets exceed kMaxPayload is never sent (FAILED_TRANSACTION) and,
// when received, ends the connection.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>

namespace android {
namespace wire {

constexpr uint32_t kMagic = 0x52444248;  // "HBDR"
constexpr size_t kMaxPayload = 1024 * 1024 - 8 * 1024;

enum Kind : uint32_t {
    HELLO = 1,
    TRANSACTION = 2,
    REPLY = 3,
    ACK = 4,
    ACQUIRE = 5,       // target: sequence number, arg: object id of the receiver
    ACQUIRE_DONE = 6,  // target: sequence number, status: NO_ERROR or DEAD_OBJECT
    RELEASE = 7,       // target: count, arg: object id of the receiver
};

enum : uint64_t { kControlChannel = 1, kCallChannel = 2 };

struct MsgHeader {
    uint32_t magic;
    uint32_t kind;
    uint32_t code;
    uint32_t flags;
    int32_t status;
    uint32_t dataSize;
    uint32_t objCount;
    uint32_t reserved;
    uint64_t target;
    uint64_t arg;
};
static_assert(sizeof(MsgHeader) == 48, "wire header");

// Every header the runtime sends starts here; the sender adds code, flags, status and sizes.
inline MsgHeader header(uint32_t kind, uint64_t target = 0, uint64_t arg = 0) {
    MsgHeader h{};
    h.magic = kMagic;
    h.kind = kind;
    h.target = target;
    h.arg = arg;
    return h;
}

// The folder of the endpoints, and the endpoint of `name` in it.
std::string endpointDir();
std::string endpointPath(const std::string& name);

// Unix-socket helpers; paths too long for sockaddr_un go through /proc/self/fd.
int listenAt(const std::string& path);
int connectTo(const std::string& path);

// Same uid or root.
bool peerAllowed(int fd, pid_t* pid, uid_t* uid);

// Connects to `path` and, once the listener passes peerAllowed (and is process `expectPid`
// unless that is 0), opens the connection as channel `use` with HELLO. The socket, or -1.
int openChannel(const std::string& path, uint64_t use, pid_t expectPid, pid_t* pid, uid_t* uid);

// Whole-buffer I/O; false on EOF or error.
bool sendAll(int fd, const void* a, size_t na, const void* b = nullptr, size_t nb = 0,
             const void* c = nullptr, size_t nc = 0);
// Waits on through a socket's receive timeout (see waitOnCall).
bool recvAll(int fd, void* buf, size_t n);

// Reads all `n` bytes, giving up only when none arrived within the socket's receive timeout:
// 1 read, 0 nothing came in time, -1 EOF or error.
int recvWithin(int fd, void* buf, size_t n);

// A receive timeout of 5 ms on a call channel: a pool thread that waits on it for the caller's
// next call goes back to the pool in time when the caller stays quiet.
void waitOnCall(int fd);

// Sends all `n` bytes at once without waiting; false when the socket would block (or did not
// take them all) or failed.
bool sendNow(int fd, const void* buf, size_t n);

// Writes on `fd` wait at most a moment for a peer that does not read (then they fail).
void limitSendWait(int fd);

}  // namespace wire
}  // namespace android

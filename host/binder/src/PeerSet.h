// The other processes this one knows (peers), the control channels to them and the reference
// requests in flight on those channels.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <utils/Errors.h>

#include "LockOrder.h"
#include "Wire.h"

namespace android {

// Another process of the board root, as this process knows it: its endpoint and the control
// channels to it (the I/O thread reads them; writers take turns).
class Peer {
public:
    Peer(pid_t pid, std::string path) : mPid(pid), mPath(std::move(path)) {}
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    pid_t pid() const { return mPid; }
    const std::string& path() const { return mPath; }
    bool dead() const { return mDead.load(); }

    // Alive, and without a control channel yet.
    bool needsControl();
    // A channel this process opened: 1 taken, 0 another was first, -1 the peer died meanwhile
    // (the fd is closed unless taken).
    int adoptControl(int fd);
    // A channel the peer opened to this process.
    void addControl(int fd);
    // A channel ends: closed here (no writer may use the number once another file gets it).
    // True when it was the last.
    bool dropControl(int fd);
    // One message on a control channel, waiting at most a moment for a peer that does not read;
    // a channel that takes part of it cannot be used again.
    bool send(const wire::MsgHeader& h);
    // The first time: the peer is dead from now on and its channels are shut down (the I/O
    // thread sees them end and closes them). False when it was dead already.
    bool markDead();

private:
    const pid_t mPid;
    const std::string mPath;
    std::atomic<bool> mDead{false};
    Mutex mWriteLock;              // Rank::PeerWrite: one writer at a time
    std::vector<int> mControlFds;  // under mWriteLock
};

class PeerSet {
public:
    // The known peer of `pid`, or a new one.
    std::shared_ptr<Peer> peerFor(pid_t pid);
    // A process opened a control channel: its live peer, or a new one (a new process under the
    // pid of a dead one).
    std::shared_ptr<Peer> liveOrNew(pid_t pid);
    // `peer` is the service manager from now on.
    void setContext(const std::shared_ptr<Peer>& peer);
    // `peer` is gone: forgotten, unless another process of its pid replaced it meanwhile.
    void forget(const std::shared_ptr<Peer>& peer);

    // Reference requests: one begun before it is sent, then waited for and ended. An answer
    // counts only from the peer it was sent to.
    uint64_t beginAcquire(const Peer* peer);
    // The answer's status; DEAD_OBJECT when none came within the limit (`answered` false).
    status_t waitAcquire(uint64_t seq, bool* answered);
    void endAcquire(uint64_t seq);
    void acquireDone(uint64_t seq, const Peer* from, status_t status);
    // Requests sent to `peer` fail (it died).
    void failAcquires(const Peer* peer);

private:
    std::shared_ptr<Peer> make(pid_t pid);  // under mLock; replaces any of that pid

    struct AcquireWait {
        const Peer* peer;
        bool done = false;
        status_t status = NO_ERROR;
    };

    Mutex mLock;  // Rank::Peers
    std::unordered_map<pid_t, std::shared_ptr<Peer>> mPeers;
    pid_t mContextPid = -1;

    std::mutex mAcquireLock;  // Rank::Acquire
    std::condition_variable mAcquireCond;
    std::unordered_map<uint64_t, AcquireWait> mAcquires;
    uint64_t mNextSeq = 1;
};

}  // namespace android

// Peers: the other processes this one knows, their control channels and the reference requests
// sent on them.
#include "PeerSet.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace android {

// ---- Peer

bool Peer::needsControl() {
    Lock l(mWriteLock, Rank::PeerWrite);
    return !mDead.load() && mControlFds.empty();
}

int Peer::adoptControl(int fd) {
    Lock l(mWriteLock, Rank::PeerWrite);
    if (mDead.load() || !mControlFds.empty()) {
        close(fd);
        return mDead.load() ? -1 : 0;
    }
    mControlFds.push_back(fd);
    return 1;
}

void Peer::addControl(int fd) {
    Lock l(mWriteLock, Rank::PeerWrite);
    mControlFds.push_back(fd);
}

bool Peer::dropControl(int fd) {
    Lock l(mWriteLock, Rank::PeerWrite);
    mControlFds.erase(std::remove(mControlFds.begin(), mControlFds.end(), fd), mControlFds.end());
    close(fd);
    return mControlFds.empty();
}

bool Peer::send(const wire::MsgHeader& h) {
    TimedLock l(mWriteLock, Rank::PeerWrite);
    if (mDead.load() || mControlFds.empty()) return false;
    const int fd = mControlFds.front();
    if (wire::sendAll(fd, &h, sizeof(h))) return true;
    // Not read for a while, or a part sent.
    shutdown(fd, SHUT_RDWR);
    return false;
}

bool Peer::markDead() {
    Lock l(mWriteLock, Rank::PeerWrite);
    if (mDead.exchange(true)) return false;
    for (int fd : mControlFds) shutdown(fd, SHUT_RDWR);
    return true;
}

// ---- PeerSet

std::shared_ptr<Peer> PeerSet::make(pid_t pid) {
    auto peer = std::make_shared<Peer>(
            pid, wire::endpointPath(pid == mContextPid ? "servicemanager" : std::to_string(pid)));
    mPeers[pid] = peer;
    return peer;
}

std::shared_ptr<Peer> PeerSet::peerFor(pid_t pid) {
    Lock l(mLock, Rank::Peers);
    auto it = mPeers.find(pid);
    if (it != mPeers.end()) return it->second;
    return make(pid);
}

std::shared_ptr<Peer> PeerSet::liveOrNew(pid_t pid) {
    Lock l(mLock, Rank::Peers);
    auto it = mPeers.find(pid);
    if (it != mPeers.end() && !it->second->dead()) return it->second;
    return make(pid);
}

void PeerSet::setContext(const std::shared_ptr<Peer>& peer) {
    Lock l(mLock, Rank::Peers);
    mContextPid = peer->pid();
    mPeers[peer->pid()] = peer;
}

void PeerSet::forget(const std::shared_ptr<Peer>& peer) {
    Lock l(mLock, Rank::Peers);
    auto it = mPeers.find(peer->pid());
    if (it != mPeers.end() && it->second == peer) mPeers.erase(it);
}

uint64_t PeerSet::beginAcquire(const Peer* peer) {
    lockorder::Held order(Rank::Acquire);
    std::lock_guard<std::mutex> l(mAcquireLock);
    const uint64_t seq = mNextSeq++;
    mAcquires.emplace(seq, AcquireWait{peer});
    return seq;
}

status_t PeerSet::waitAcquire(uint64_t seq, bool* answered) {
    // The owner's I/O thread answers at once; one that never does is taken as gone rather than
    // holding this thread forever.
    lockorder::Held order(Rank::Acquire);
    std::unique_lock<std::mutex> l(mAcquireLock);
    *answered = mAcquireCond.wait_for(l, std::chrono::seconds(10),
                                      [&] { return mAcquires[seq].done; });
    return *answered ? mAcquires[seq].status : DEAD_OBJECT;
}

void PeerSet::endAcquire(uint64_t seq) {
    lockorder::Held order(Rank::Acquire);
    std::lock_guard<std::mutex> l(mAcquireLock);
    mAcquires.erase(seq);
}

void PeerSet::acquireDone(uint64_t seq, const Peer* from, status_t status) {
    lockorder::Held order(Rank::Acquire);
    std::lock_guard<std::mutex> l(mAcquireLock);
    auto it = mAcquires.find(seq);
    if (it != mAcquires.end() && it->second.peer == from) {
        it->second.done = true;
        it->second.status = status;
        mAcquireCond.notify_all();
    }
}

void PeerSet::failAcquires(const Peer* peer) {
    lockorder::Held order(Rank::Acquire);
    std::lock_guard<std::mutex> l(mAcquireLock);
    for (auto& a : mAcquires) {
        if (a.second.peer == peer && !a.second.done) {
            a.second.done = true;
            a.second.status = DEAD_OBJECT;
        }
    }
    mAcquireCond.notify_all();
}

}  // namespace android

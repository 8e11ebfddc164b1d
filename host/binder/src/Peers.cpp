// Peers: the other processes this one knows, the control channels to them, the reference
// requests sent on them, and what a peer's death does.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <log/log.h>

#include "BinderRuntime.h"
#include "ObjectTable.h"
#include "ProcessImpl.h"
#include "Runtime.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using Impl = ProcessState::Impl;
using wire::MsgHeader;

std::shared_ptr<Peer> Impl::peerFor(pid_t pid) {
    Lock l(peerLock, Rank::Peers);
    auto it = peers.find(pid);
    if (it != peers.end()) return it->second;
    return newPeer(pid);
}

std::shared_ptr<Peer> Impl::newPeer(pid_t pid) {
    auto peer = std::make_shared<Peer>();
    peer->pid = pid;
    peer->path = wire::endpointPath(pid == contextPid ? "servicemanager" : std::to_string(pid));
    peers[pid] = peer;
    return peer;
}

std::shared_ptr<Peer> Impl::contextPeer() {
    // The service manager of the board root in force; a dead one, or one of another root, is
    // replaced by whichever listens there now.
    const std::string path = wire::endpointPath("servicemanager");
    std::shared_ptr<Peer> old;
    {
        Lock l(handleLock, Rank::Handles);
        old = handles[0].peer;
        if (old != nullptr && !old->dead.load() && old->path == path) return old;
    }
    if (!ensureEndpoint()) return nullptr;
    pid_t pid = 0;
    const int fd = wire::openChannel(path, wire::kControlChannel, 0, &pid, nullptr);
    if (fd < 0) return nullptr;  // not running (yet): later calls try again
    wire::limitSendWait(fd);
    auto peer = std::make_shared<Peer>();
    peer->pid = pid;
    peer->path = path;
    peer->controlFds.push_back(fd);
    {
        Lock l(handleLock, Rank::Handles);
        HandleEntry& e = handles[0];
        if (e.peer != old) {
            close(fd);  // another thread was first
            return e.peer;
        }
        e.peer = peer;
        e.owner = pid;
        e.id = 0;
        if (e.dead) {
            // Proxies of the old one stay dead; the next lookup makes a live one.
            e.dead = false;
            e.raw = nullptr;
            e.proxy.clear();
        }
    }
    {
        Lock l(peerLock, Rank::Peers);
        contextPid = pid;
        peers[pid] = peer;
    }
    watch(IoItem{IoItem::CONTROL, fd, pid, 0, peer});
    // One of another board root that still runs: this process no longer uses it.
    if (old != nullptr) runtime::peerDied(old);
    return peer;
}

bool Impl::ensureControl(const std::shared_ptr<Peer>& peer) {
    if (!ensureEndpoint()) return false;
    {
        Lock l(peer->writeLock, Rank::PeerWrite);
        if (peer->dead.load()) return false;
        if (!peer->controlFds.empty()) return true;
    }
    // Connected outside the lock, which the I/O thread takes too: connecting may wait.
    const int fd = wire::openChannel(peer->path, wire::kControlChannel, peer->pid, nullptr, nullptr);
    if (fd >= 0) {
        wire::limitSendWait(fd);
        Lock l(peer->writeLock, Rank::PeerWrite);
        if (peer->dead.load() || !peer->controlFds.empty()) {
            close(fd);  // gone meanwhile, or another thread was first
            return !peer->dead.load();
        }
        peer->controlFds.push_back(fd);
        watch(IoItem{IoItem::CONTROL, fd, peer->pid, 0, peer});
        return true;
    }
    // Nobody listens there any more: the process is gone.
    runtime::peerDied(peer);
    return false;
}

bool Impl::sendControl(const std::shared_ptr<Peer>& peer, uint32_t kind, uint64_t target,
                       uint64_t arg) {
    if (!ensureControl(peer)) return false;
    MsgHeader h{};
    h.magic = wire::kMagic;
    h.kind = kind;
    h.target = target;
    h.arg = arg;
    Lock l(peer->writeLock, Rank::PeerWrite);
    if (peer->dead.load() || peer->controlFds.empty()) return false;
    const int fd = peer->controlFds.front();
    if (wire::sendAll(fd, &h, sizeof(h))) return true;
    // Not read for a while, or a part sent: the channel cannot be used again.
    shutdown(fd, SHUT_RDWR);
    return false;
}

status_t Impl::acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id) {
    uint64_t seq;
    {
        lockorder::Held order(Rank::Acquire);
        std::lock_guard<std::mutex> l(acquireLock);
        seq = nextSeq++;
        acquires.emplace(seq, AcquireWait{peer.get()});
    }
    status_t result = DEAD_OBJECT;
    if (sendControl(peer, wire::ACQUIRE, seq, id)) {
        // The owner's I/O thread answers at once; one that never does is taken as gone
        // rather than holding this thread forever.
        lockorder::Held order(Rank::Acquire);
        std::unique_lock<std::mutex> l(acquireLock);
        if (acquireCond.wait_for(l, std::chrono::seconds(10), [&] { return acquires[seq].done; })) {
            result = acquires[seq].status;
        } else {
            ALOGW("process %d does not answer a reference request", peer->pid);
        }
    }
    lockorder::Held order(Rank::Acquire);
    std::lock_guard<std::mutex> l(acquireLock);
    acquires.erase(seq);
    return result;
}

namespace runtime {

void peerDied(const std::shared_ptr<Peer>& peer) {
    if (peer == nullptr) return;
    Impl* p = process();
    {
        Lock l(peer->writeLock, Rank::PeerWrite);
        if (peer->dead.exchange(true)) return;
        // The I/O thread sees the end and closes them.
        for (int fd : peer->controlFds) shutdown(fd, SHUT_RDWR);
    }
    ALOGV("process %d died", peer->pid);
    {
        lockorder::Held order(Rank::Acquire);
        std::lock_guard<std::mutex> l(p->acquireLock);
        for (auto& a : p->acquires) {
            if (a.second.peer == peer.get() && !a.second.done) {
                a.second.done = true;
                a.second.status = DEAD_OBJECT;
            }
        }
        p->acquireCond.notify_all();
    }
    std::vector<sp<BpBinder>> dead;
    std::vector<sp<BBinder>> drop;
    forgetPeer(p, peer, &dead, &drop);
    {
        Lock l(p->peerLock, Rank::Peers);
        auto it = p->peers.find(peer->pid);
        if (it != p->peers.end() && it->second == peer) p->peers.erase(it);
    }
    for (const sp<BpBinder>& b : dead) {
        BinderRuntime::markDead(b.get());
        p->queueWork([b] { b->sendObituary(); });
    }
    // `dead` and `drop` are released here, outside every lock.
}

}  // namespace runtime
}  // namespace android

// The operations of the process state that go through more than one of its objects: finding
// the service manager, making proxies, control messages and what a peer's death does.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Decode.h"
#include "ProcessImpl.h"
#include "Runtime.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using Impl = ProcessState::Impl;
using wire::MsgHeader;

std::shared_ptr<Peer> Impl::contextPeer() {
    const std::string path = wire::endpointPath("servicemanager");
    const std::shared_ptr<Peer> old = mObjects.contextPeer();
    if (old != nullptr && !old->dead() && old->path() == path) return old;
    if (!ensureEndpoint()) return nullptr;
    pid_t pid = 0;
    const int fd = wire::openChannel(path, wire::kControlChannel, 0, &pid, nullptr);
    if (fd < 0) return nullptr;  // not running (yet): later calls try again
    wire::limitSendWait(fd);
    auto peer = std::make_shared<Peer>(pid, path);
    peer->addControl(fd);
    const std::shared_ptr<Peer> current = mObjects.replaceContext(old, peer);
    if (current != peer) {
        peer->dropControl(fd);  // another thread was first
        return current;
    }
    mPeers.setContext(peer);
    mEndpoint.watchControl(fd, peer);
    // One of another board root that still runs: this process no longer uses it.
    if (old != nullptr) peerDied(old);
    return peer;
}

sp<IBinder> Impl::proxyFor(pid_t owner, uint64_t id, status_t* err) {
    *err = NO_ERROR;
    sp<BpBinder> known = mObjects.knownProxy(owner, id);
    if (known != nullptr) return known;
    std::shared_ptr<Peer> peer = mPeers.peerFor(owner);
    const status_t st = acquireRemote(peer, id);
    if (st == NAME_NOT_FOUND) {
        *err = BAD_VALUE;
        return nullptr;
    }
    bool extraRef = false;
    sp<BpBinder> result = mObjects.addProxy(owner, id, peer, st, &extraRef);
    if (extraRef) sendControl(peer, wire::header(wire::RELEASE, 1, id));
    return result;
}

bool Impl::ensureControl(const std::shared_ptr<Peer>& peer) {
    if (!ensureEndpoint()) return false;
    if (peer->dead()) return false;
    if (!peer->needsControl()) return true;
    // Connected outside the peer's lock, which the I/O thread takes too: connecting may wait.
    const int fd =
            wire::openChannel(peer->path(), wire::kControlChannel, peer->pid(), nullptr, nullptr);
    if (fd >= 0) {
        wire::limitSendWait(fd);
        const int taken = peer->adoptControl(fd);
        if (taken > 0) mEndpoint.watchControl(fd, peer);
        return taken >= 0;
    }
    // Nobody listens there any more: the process is gone.
    peerDied(peer);
    return false;
}

bool Impl::sendControl(const std::shared_ptr<Peer>& peer, const MsgHeader& h) {
    return ensureControl(peer) && peer->send(h);
}

status_t Impl::acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id) {
    const uint64_t seq = mPeers.beginAcquire(peer.get());
    status_t result = DEAD_OBJECT;
    if (sendControl(peer, wire::header(wire::ACQUIRE, seq, id))) {
        bool answered = false;
        result = mPeers.waitAcquire(seq, &answered);
        if (!answered) ALOGW("process %d does not answer a reference request", peer->pid());
    }
    mPeers.endAcquire(seq);
    return result;
}

bool Impl::handleControl(const MsgHeader& h, Peer* peer, int fd) {
    if (h.dataSize != 0 || h.objCount != 0) return false;
    const pid_t from = peer != nullptr ? peer->pid() : 0;
    switch (h.kind) {
        case wire::ACQUIRE: {
            MsgHeader r = wire::header(wire::ACQUIRE_DONE, h.target);
            r.status = mObjects.acquireLocal(h.arg, from);
            if (fd < 0 || peer == nullptr) break;
            // Without the peer's write lock, whose holder may wait on a full socket: the I/O
            // thread is the one that closes control channels, and one header-sized send never
            // interleaves with another writer's. Never waits: a peer that does not read its
            // answers is dropped.
            if (!peer->dead() && !wire::sendNow(fd, &r, sizeof(r))) shutdown(fd, SHUT_RDWR);
            break;
        }
        case wire::ACQUIRE_DONE:
            mPeers.acquireDone(h.target, peer, h.status);
            break;
        case wire::RELEASE:
            mObjects.releaseLocal(h.arg, from, static_cast<int64_t>(h.target));
            break;
        default:
            break;
    }
    return true;
}

void Impl::peerDied(const std::shared_ptr<Peer>& peer) {
    if (peer == nullptr || !peer->markDead()) return;
    ALOGV("process %d died", peer->pid());
    mPeers.failAcquires(peer.get());
    const bool wasContext = mObjects.contextPeer() == peer;
    std::vector<sp<BpBinder>> dead;
    std::vector<sp<BBinder>> drop;
    mObjects.forgetPeer(peer, &dead, &drop);
    mPeers.forget(peer);
    for (const sp<BpBinder>& b : dead) {
        BinderRuntime::markDead(b.get());
        mPool.queueWork([b] { b->sendObituary(); });
    }
    if (wasContext) runtime::serviceManagerDied();
    // `dead` and `drop` are released here, outside every lock.
}

namespace runtime {

void peerDied(const std::shared_ptr<Peer>& peer) { process()->peerDied(peer); }

bool controlBytes(const uint8_t* bytes, size_t n, pid_t from, int replyFd) {
    Impl* p = process();
    std::shared_ptr<Peer> peer = p->peers().peerFor(from);
    for (size_t at = 0; n - at >= sizeof(MsgHeader); at += sizeof(MsgHeader)) {
        MsgHeader h;
        if (!decodeHeader(bytes + at, sizeof(h), &h)) return false;
        if (!p->handleControl(h, peer.get(), replyFd)) return false;
    }
    return true;
}

}  // namespace runtime
}  // namespace android

// The process state's internals: the objects of the runtime, each owning its data and its
// locks, and the few operations that go through more than one of them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <memory>

#include <binder/BpBinder.h>
#include <binder/ProcessState.h>

#include "Endpoint.h"
#include "ObjectTable.h"
#include "PeerSet.h"
#include "ThreadPool.h"
#include "Wire.h"

namespace android {

// Who calls whom (and so the lock order): the endpoint's I/O thread hands channels to the pool
// and control messages to this class, which turns them into object-table and peer-set
// changes; none of the four calls another while it holds its own lock.
class ProcessState::Impl final : private EndpointEvents {
public:
    Impl() : mEndpoint(mSelf, this), mObjects(mSelf) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    pid_t selfPid() const { return mSelf; }
    Endpoint& endpoint() { return mEndpoint; }
    ObjectTable& objects() { return mObjects; }
    PeerSet& peers() { return mPeers; }
    ThreadPool& pool() { return mPool; }

    bool ensureEndpoint() { return mEndpoint.ensure(); }

    // The service manager of the board root in force; a dead one, or one of another root, is
    // replaced by whichever listens there now. Null while none runs.
    std::shared_ptr<Peer> contextPeer();
    // The proxy of `owner`'s object `id`, taking a reference on it; BAD_VALUE in *err when the
    // owner lives but has no such object (a forged reference).
    sp<IBinder> proxyFor(pid_t owner, uint64_t id, status_t* err);
    // One control message to `peer`, opening the control channel first if need be.
    bool sendControl(const std::shared_ptr<Peer>& peer, const wire::MsgHeader& h);
    // `peer` is gone: pending requests fail, its proxies die (obituaries go out on the pool),
    // the references it held are dropped. Once per peer.
    void peerDied(const std::shared_ptr<Peer>& peer);
    // Control messages as the I/O thread reads them (also fed by the fuzz entry points).
    bool handleControl(const wire::MsgHeader& h, Peer* peer, int fd);

private:
    bool ensureControl(const std::shared_ptr<Peer>& peer);
    status_t acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id);

    // EndpointEvents
    bool prepare() override { return mPool.open(); }
    void callChannel(int fd, pid_t pid, uid_t uid) override { mPool.addChannel(fd, pid, uid); }
    std::shared_ptr<Peer> controlChannel(pid_t pid) override { return mPeers.liveOrNew(pid); }
    bool controlMessage(const wire::MsgHeader& h, Peer* peer, int fd) override {
        return handleControl(h, peer, fd);
    }
    void peerEnded(const std::shared_ptr<Peer>& peer) override { peerDied(peer); }

    const pid_t mSelf = getpid();
    Endpoint mEndpoint;
    ObjectTable mObjects;
    PeerSet mPeers;
    ThreadPool mPool;
};

}  // namespace android

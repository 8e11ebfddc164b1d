// Transactions, the thread side of the runtime: sending a transaction and waiting for its
// reply, serving the call-backs that arrive meanwhile, and serving incoming transactions for
// the pool.
#include <binder/IPCThreadState.h>

#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Hot.h"
#include "Message.h"
#include "ObjectTable.h"
#include "ProcessImpl.h"
#include "Runtime.h"

#undef LOG_TAG
#define LOG_TAG "IPCThreadState"

namespace android {

using runtime::Message;

class IPCThreadState::Impl {
public:
    // This thread's own call channels, one per peer process.
    struct Own {
        std::shared_ptr<Peer> peer;
        int fd;
        uid_t uid;
        // Binders of one-way calls sent on this channel, kept until the receiver's ACK says
        // it holds them.
        std::deque<std::vector<sp<IBinder>>> held;
    };
    // Calls this thread is serving, innermost last: a call made meanwhile to the process of
    // one of them goes back on its channel, to the thread that waits there.
    struct Incoming {
        pid_t pid;
        uid_t uid;
        int fd;
    };

    std::unordered_map<pid_t, Own> own;
    Own* lastOwn = nullptr;  // what ownChannel returned last (null once anything is erased)
    std::vector<Incoming> stack;
    int calls = 0;  // transactions of this thread in progress (nested ones wait in the outer)

    // The handle this thread called last at its outer level, as the object table answered for
    // it: a thread mostly calls one object again and again.
    struct LastTarget {
        int32_t handle = 0;
        uint64_t generation = 0;
        std::shared_ptr<Peer> peer;
        uint64_t id = 0;
    } last;

    // The local object this thread served last, as the object table held it.
    struct LastLocal {
        uint64_t id = 0;
        uint64_t generation = 0;  // 0: none
        wp<BBinder> object;
    } lastLocal;
    sp<BBinder> localObject(ObjectTable& objects, uint64_t id);

    ~Impl() {
        for (auto& o : own) close(o.second.fd);
    }

    int ownChannel(const std::shared_ptr<Peer>& peer, uid_t* uid);
    // The owner and id behind `handle` (see runtime::target); *peer points into `last` or at
    // *scratch. Only the outer call uses and fills `last`: nested calls leave the outer one's
    // peer where it is.
    bool target(int32_t handle, std::shared_ptr<Peer>* scratch, const std::shared_ptr<Peer>** peer,
                uint64_t* id);
    // This thread's channel to `peer` itself (not to an earlier process of its pid), or null.
    Own* channelTo(const std::shared_ptr<Peer>& peer);
    void dropOwn(const std::shared_ptr<Peer>& peer);
    void hold(const std::shared_ptr<Peer>& peer, std::vector<sp<IBinder>> binders);
    void acked(const std::shared_ptr<Peer>& peer);
    void drainAcks(const std::shared_ptr<Peer>& peer);
};

namespace {

// Every call reads the thread's state: a plain pointer, read without the guard and the
// destructor registration of a thread_local object (and, the library being loaded with the
// program, without a call to find the thread's block). The holder, touched once per thread,
// destroys the state when the thread ends.
__attribute__((tls_model("initial-exec"))) thread_local IPCThreadState* tState = nullptr;

struct ThreadHolder {
    bool armed = false;
    ~ThreadHolder();
};

thread_local ThreadHolder tHolder;

}  // namespace

ThreadHolder::~ThreadHolder() {
    IPCThreadState* s = tState;
    tState = nullptr;
    BinderRuntime::destroy(s);
}

namespace runtime {
void forgetThreadState() { tState = nullptr; }
}  // namespace runtime

BINDER_HOT bool IPCThreadState::Impl::target(int32_t handle, std::shared_ptr<Peer>* scratch,
                                             const std::shared_ptr<Peer>** peer, uint64_t* id) {
    if (handle <= 0 || calls != 1) {
        *peer = scratch;
        return runtime::target(handle, scratch, id);
    }
    ObjectTable& objects = runtime::process()->objects();
    if (last.handle != handle || last.peer == nullptr ||
        last.generation != objects.handlesGeneration()) {
        uint64_t generation = 0;
        if (!objects.target(handle, scratch, id, &generation)) return false;
        last.handle = handle;
        last.generation = generation;
        last.peer = std::move(*scratch);
        last.id = *id;
    }
    *peer = &last.peer;
    *id = last.id;
    return true;
}

BINDER_HOT sp<BBinder> IPCThreadState::Impl::localObject(ObjectTable& objects, uint64_t id) {
    if (lastLocal.generation == 0 || lastLocal.id != id ||
        lastLocal.generation != objects.exportsGeneration()) {
        uint64_t generation = 0;
        wp<BBinder> entry = objects.localEntry(id, &generation);
        lastLocal.id = id;
        lastLocal.generation = generation;
        lastLocal.object = entry;
    }
    return lastLocal.object.promote();
}

BINDER_HOT int IPCThreadState::Impl::ownChannel(const std::shared_ptr<Peer>& peer, uid_t* uid) {
    if (lastOwn != nullptr && lastOwn->peer == peer) {
        *uid = lastOwn->uid;
        return lastOwn->fd;
    }
    auto it = own.find(peer->pid());
    if (it != own.end()) {
        if (it->second.peer == peer) {
            lastOwn = &it->second;
            *uid = it->second.uid;
            return it->second.fd;
        }
        close(it->second.fd);  // a channel to an earlier process of that pid
        lastOwn = nullptr;
        own.erase(it);
    }
    if (peer->dead()) return -1;
    if (calls == 1) {
        // Channels to processes that died meanwhile go before another one is opened: a
        // long-lived thread calls many short-lived peers. Only when no outer call of this
        // thread may still be reading one of them.
        for (auto o = own.begin(); o != own.end();) {
            if (o->second.peer->dead()) {
                close(o->second.fd);
                lastOwn = nullptr;
                o = own.erase(o);
            } else {
                ++o;
            }
        }
    }
    const int fd = wire::openChannel(peer->path(), wire::kCallChannel, peer->pid(), nullptr, uid);
    if (fd < 0) {
        runtime::peerDied(peer);
        return -1;
    }
    Own& made = own[peer->pid()];
    made = Own{peer, fd, *uid, {}};
    lastOwn = &made;
    return fd;
}

IPCThreadState::Impl::Own* IPCThreadState::Impl::channelTo(const std::shared_ptr<Peer>& peer) {
    auto it = own.find(peer->pid());
    return it != own.end() && it->second.peer == peer ? &it->second : nullptr;
}

void IPCThreadState::Impl::dropOwn(const std::shared_ptr<Peer>& peer) {
    if (Own* o = channelTo(peer)) {
        close(o->fd);
        lastOwn = nullptr;
        own.erase(peer->pid());
    }
}

void IPCThreadState::Impl::hold(const std::shared_ptr<Peer>& peer,
                                std::vector<sp<IBinder>> binders) {
    if (Own* o = channelTo(peer)) o->held.push_back(std::move(binders));
}

void IPCThreadState::Impl::acked(const std::shared_ptr<Peer>& peer) {
    Own* o = channelTo(peer);
    if (o != nullptr && !o->held.empty()) o->held.pop_front();
}

void IPCThreadState::Impl::drainAcks(const std::shared_ptr<Peer>& peer) {
    // Only what has arrived already: a one-way call never waits.
    for (;;) {
        Own* o = channelTo(peer);
        if (o == nullptr || o->held.empty()) return;
        wire::MsgHeader h;
        if (recv(o->fd, &h, sizeof(h), MSG_PEEK | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof(h))) {
            return;
        }
        Message m;
        if (!runtime::readMessage(o->fd, &m)) {
            dropOwn(peer);
            return;
        }
        if (m.h.kind == wire::ACK) o->held.pop_front();
    }
}

namespace {

void waitAck(int fd) {
    for (;;) {
        Message m;
        if (!runtime::readMessage(fd, &m) || m.h.kind == wire::ACK) return;
    }
}

void ack(int fd) { runtime::sendMessage(fd, wire::ACK, 0, 0, 0, 0, nullptr); }

// A calling identity as the tokens of clearCallingIdentity and restoreCallingIdentity hold it.
int64_t identityToken(pid_t pid, uid_t uid) {
    return (static_cast<int64_t>(uid) << 32) | static_cast<uint32_t>(pid);
}

}  // namespace

namespace runtime {

namespace {

// serve's part for a one-way call: its data may outlive this function (queued behind another
// one to the same object).
__attribute__((noinline)) void serveOneway(int fd, pid_t pid, uid_t uid, Message* msg,
                                           void (*rearm)(void*), void* rearmArg) {
    ProcessState::Impl* p = process();
    const bool hadObjects = msg->h.objCount > 0;
    std::unique_ptr<Parcel> data(new Parcel);
    const status_t err = adopt(msg, data.get());
    if (hadObjects) ack(fd);  // the sender may let go of them now
    IPCThreadState::Impl* const self = BinderRuntime::impl(IPCThreadState::self());
    sp<BBinder> target = err == NO_ERROR ? self->localObject(p->objects(), msg->h.target) : nullptr;
    if (err != NO_ERROR) ALOGW("refused a malformed transaction from pid %d", pid);
    if (target == nullptr) {
        if (rearm != nullptr) rearm(rearmArg);
        return;
    }
    AsyncCall call{target, msg->h.code, msg->h.flags, std::move(data), pid, uid};
    target.clear();
    p->pool().dispatchAsync(std::move(call), msg->h.target, rearm, rearmArg);
}

}  // namespace

BINDER_HOT void serve(int fd, pid_t pid, uid_t uid, Message* msg, void (*rearm)(void*),
                      void* rearmArg) {
    const uint32_t flags = msg->h.flags;
    if ((flags & IBinder::FLAG_ONEWAY) != 0) {
        serveOneway(fd, pid, uid, msg, rearm, rearmArg);
        return;
    }
    // A synchronous call's data stays on the stack.
    Parcel data;
    const status_t err = adopt(msg, &data);
    IPCThreadState* const ipc = IPCThreadState::self();
    IPCThreadState::Impl* const self = BinderRuntime::impl(ipc);
    sp<BBinder> target =
            err == NO_ERROR ? self->localObject(process()->objects(), msg->h.target) : nullptr;
    if (err != NO_ERROR) ALOGW("refused a malformed transaction from pid %d", pid);

    Parcel reply;
    status_t st;
    if (err != NO_ERROR) {
        st = FAILED_TRANSACTION;
    } else if (target == nullptr) {
        st = DEAD_OBJECT;
    } else {
        Serving serving(ipc, pid, uid, flags);
        self->stack.push_back({pid, uid, fd});
        st = target->transact(msg->h.code, data, &reply, flags);
        self->stack.pop_back();
    }
    target.clear();
    data.freeData();

    // Every status reaches the caller as it is, positive ones with their reply; a failure
    // carries no data, as on the platform.
    const Parcel* payload = st < 0 ? nullptr : &reply;
    if (payload != nullptr && payloadSize(reply) > wire::kMaxPayload) {
        ALOGW("reply of %zu bytes is above the limit", payloadSize(reply));
        st = FAILED_TRANSACTION;
        payload = nullptr;
    }
    const bool replyObjects = payload != nullptr && BinderRuntime::objectCount(reply) > 0;
    sendMessage(fd, wire::REPLY, 0, 0, st, 0, payload);
    if (replyObjects) waitAck(fd);
    if (rearm != nullptr) rearm(rearmArg);
}

Serving::Serving(pid_t pid, uid_t uid, uint32_t flags)
    : Serving(IPCThreadState::self(), pid, uid, flags) {}

BINDER_HOT Serving::Serving(IPCThreadState* ipc, pid_t pid, uid_t uid, uint32_t flags)
    // The identity as clearCallingIdentity's token, without its system calls: it is replaced
    // at once.
    : mIpc(ipc),
      mIdentity(identityToken(mIpc->getCallingPid(), mIpc->getCallingUid())),
      mFlags(mIpc->getLastTransactionBinderFlags()), mPolicy(mIpc->getStrictModePolicy()) {
    mIpc->restoreCallingIdentity(identityToken(pid, uid));
    mIpc->setLastTransactionBinderFlags(static_cast<int32_t>(flags));
}

BINDER_HOT Serving::~Serving() {
    mIpc->restoreCallingIdentity(mIdentity);
    mIpc->setLastTransactionBinderFlags(mFlags);
    mIpc->setStrictModePolicy(mPolicy);
}

}  // namespace runtime

// ---- IPCThreadState

BINDER_HOT IPCThreadState* IPCThreadState::self() {
    if (tState == nullptr) {
        tState = new IPCThreadState;
        tHolder.armed = true;
    }
    return tState;
}

IPCThreadState* IPCThreadState::selfOrNull() { return tState; }

IPCThreadState::IPCThreadState()
    : mImpl(new Impl), mLastError(NO_ERROR), mCallingPid(getpid()), mCallingUid(getuid()),
      mStrictModePolicy(0), mLastTransactionBinderFlags(0) {}

IPCThreadState::~IPCThreadState() { delete mImpl; }

sp<ProcessState> IPCThreadState::process() { return ProcessState::self(); }

status_t IPCThreadState::clearLastError() {
    const status_t err = mLastError;
    mLastError = NO_ERROR;
    return err;
}

pid_t IPCThreadState::getCallingPid() const { return mCallingPid; }
uid_t IPCThreadState::getCallingUid() const { return mCallingUid; }

void IPCThreadState::setStrictModePolicy(int32_t policy) { mStrictModePolicy = policy; }
int32_t IPCThreadState::getStrictModePolicy() const { return mStrictModePolicy; }

void IPCThreadState::setLastTransactionBinderFlags(int32_t flags) {
    mLastTransactionBinderFlags = flags;
}
int32_t IPCThreadState::getLastTransactionBinderFlags() const {
    return mLastTransactionBinderFlags;
}

int64_t IPCThreadState::clearCallingIdentity() {
    const int64_t token = identityToken(mCallingPid, mCallingUid);
    mCallingPid = getpid();
    mCallingUid = getuid();
    return token;
}

void IPCThreadState::restoreCallingIdentity(int64_t token) {
    mCallingUid = static_cast<uid_t>(static_cast<uint64_t>(token) >> 32);
    mCallingPid = static_cast<pid_t>(static_cast<uint32_t>(token));
}

void IPCThreadState::flushCommands() {
    // Reference releases leave at once on this transport: nothing waits here.
}

void IPCThreadState::joinThreadPool(bool /*isMain*/) {
    ProcessState::Impl* p = runtime::process();
    p->ensureEndpoint();
    p->pool().join();
}

void IPCThreadState::stopProcess(bool /*immediate*/) {}

void IPCThreadState::shutdown() {}

BINDER_HOT status_t IPCThreadState::transact(int32_t handle, uint32_t code, const Parcel& data,
                                  Parcel* reply, uint32_t flags) {
    if (reply == nullptr) {
        Parcel fakeReply;
        return transact(handle, code, data, &fakeReply, flags);
    }
    struct InProgress {
        int& n;
        explicit InProgress(int& calls) : n(calls) { n++; }
        ~InProgress() { n--; }
    } inProgress(mImpl->calls);
    if (BinderRuntime::error(data) != NO_ERROR) return BinderRuntime::error(data);
    const bool oneway = (flags & IBinder::FLAG_ONEWAY) != 0;
    reply->freeData();

    // Whoever receives our objects must find our endpoint, under the board root in force (a
    // look at the environment, the larger part of a call's own work); a call without objects
    // needs only that it runs.
    ProcessState::Impl* const p = runtime::process();
    if (BinderRuntime::objectCount(data) > 0 || !p->endpoint().running()) p->ensureEndpoint();
    std::shared_ptr<Peer> lookedUp;
    const std::shared_ptr<Peer>* target = nullptr;
    uint64_t id = 0;
    if (!mImpl->target(handle, &lookedUp, &target, &id)) return DEAD_OBJECT;
    const std::shared_ptr<Peer>& peer = *target;
    if (runtime::payloadSize(data) > wire::kMaxPayload) return FAILED_TRANSACTION;

    int fd = -1;
    uid_t peerUid = 0;
    bool own = false;
    if (!oneway) {
        for (auto it = mImpl->stack.rbegin(); it != mImpl->stack.rend(); ++it) {
            if (it->pid == peer->pid()) {
                fd = it->fd;
                peerUid = it->uid;
                break;
            }
        }
    }
    if (fd < 0) {
        fd = mImpl->ownChannel(peer, &peerUid);
        if (fd < 0) return DEAD_OBJECT;
        own = true;
    }

    auto died = [&]() {
        if (own) {
            mImpl->dropOwn(peer);
            runtime::peerDied(peer);
        }
        reply->freeData();
        return DEAD_OBJECT;
    };

    if (!runtime::sendMessage(fd, wire::TRANSACTION, code, flags & IBinder::FLAG_ONEWAY,
                                    0, id, &data)) {
        return died();
    }
    if (oneway) {
        if (BinderRuntime::objectCount(data) > 0) {
            mImpl->hold(peer, runtime::binders(data));
        }
        mImpl->drainAcks(peer);
        return NO_ERROR;
    }
    for (;;) {
        Message msg;
        if (!runtime::readMessage(fd, &msg)) return died();
        if (msg.h.kind == wire::REPLY) {
            const status_t st = msg.h.status;
            const bool objects = msg.h.objCount > 0;
            const status_t err = runtime::adopt(&msg, reply);
            if (objects) ack(fd);
            if (err != NO_ERROR) {
                reply->freeData();
                return FAILED_TRANSACTION;
            }
            return st;
        }
        if (msg.h.kind == wire::TRANSACTION) {
            // The callee calls back while it serves this call: served here, as the driver does.
            runtime::serve(fd, peer->pid(), peerUid, &msg, nullptr, nullptr);
        } else if (msg.h.kind == wire::ACK && own) {
            mImpl->acked(peer);  // of an earlier one-way call
        }
    }
}

}  // namespace android

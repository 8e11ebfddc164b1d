// The process side of the runtime: the endpoint, the I/O thread that serves the control
// channels (reference counts, deaths), the objects other processes hold, the proxies this
// process holds and the thread pool. See Wire.h for what travels between processes.
#include <binder/ProcessState.h>

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include <log/log.h>

#include <binder/BpBinder.h>
#include <binder/IPCThreadState.h>

#include "BinderRuntime.h"
#include "Peer.h"
#include "ProcessImpl.h"
#include "common/BoardPath.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using wire::MsgHeader;

namespace {

std::atomic<ProcessState*> gProcess{nullptr};
std::mutex gProcessLock;

ProcessState::Impl* impl() { return BinderRuntime::process(); }

void rearmPoolChannel(void* arg) {
    PoolChannel* ch = static_cast<PoolChannel*>(arg);
    std::lock_guard<std::mutex> l(ch->handover);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = ch;
    epoll_ctl(impl()->poolEpoll, EPOLL_CTL_MOD, ch->fd, &ev);
}

}  // namespace

// The I/O items and channels live in epoll's data; listed here too, so that leak checkers
// (and a debugger) can see them.
template <class T>
T* ProcessState::Impl::track(T* p) {
    Mutex::Autolock l(trackLock);
    tracked.insert(p);
    return p;
}

template <class T>
void ProcessState::Impl::untrack(T* p) {
    {
        Mutex::Autolock l(trackLock);
        tracked.erase(p);
    }
    delete p;
}

// ---- ProcessState

sp<ProcessState> ProcessState::self() {
    ProcessState* p = gProcess.load(std::memory_order_acquire);
    if (p != nullptr) return p;
    std::lock_guard<std::mutex> l(gProcessLock);
    p = gProcess.load();
    if (p == nullptr) {
        // Never destroyed: pool threads run until the process ends.
        p = new ProcessState;
        p->incStrong(nullptr);
        gProcess.store(p, std::memory_order_release);
        // A child forked later is another process: it starts binder afresh under its own pid
        // (the parent's state is left behind, not torn down: its threads are not in the child).
        static bool once = [] {
            pthread_atfork(nullptr, nullptr, [] {
                gProcess.store(nullptr);
                BinderRuntime::forgetThreadState();
            });
            return true;
        }();
        (void)once;
    }
    return p;
}

ProcessState::ProcessState() : mImpl(new Impl) {}
ProcessState::~ProcessState() { delete mImpl; }

ProcessState::Impl* BinderRuntime::process() {
    ProcessState* p = gProcess.load(std::memory_order_acquire);
    if (p == nullptr) p = ProcessState::self().get();
    return p->mImpl;
}

pid_t BinderRuntime::selfPid() { return process()->selfPid; }

void ProcessState::setContextObject(const sp<IBinder>& object) {
    setContextObject(object, String16("default"));
}

void ProcessState::setContextObject(const sp<IBinder>& object, const String16& /*name*/) {
    BBinder* local = object != nullptr ? object->localBinder() : nullptr;
    if (local == nullptr) return;
    Mutex::Autolock l(mImpl->exportLock);
    Impl::Export& e = mImpl->exports[0];
    e.raw = local;
    e.weak = local;
    e.holder = local;
    e.pinned = true;
}

sp<IBinder> ProcessState::getContextObject(const sp<IBinder>& caller) {
    return getContextObject(String16("default"), caller);
}

sp<IBinder> ProcessState::getContextObject(const String16& /*name*/, const sp<IBinder>& /*caller*/) {
    if (mImpl->contextManager) {
        Mutex::Autolock l(mImpl->exportLock);
        auto it = mImpl->exports.find(0);
        if (it != mImpl->exports.end()) return it->second.holder;
    }
    return getStrongProxyForHandle(0);
}

void ProcessState::startThreadPool() {
    {
        Mutex::Autolock l(mImpl->lock);
        if (mImpl->poolStarted) return;
        mImpl->poolStarted = true;
    }
    mImpl->ensureEndpoint();
    spawnPooledThread(true);
}

bool ProcessState::isContextManager() const { return mImpl->contextManager; }

bool ProcessState::becomeContextManager(context_check_func /*checkFunc*/, void* /*userData*/) {
    {
        Mutex::Autolock l(mImpl->lock);
        if (mImpl->endpointTried && !mImpl->contextManager) return false;
        mImpl->contextManager = true;
    }
    return mImpl->ensureEndpoint();
}

sp<IBinder> ProcessState::getStrongProxyForHandle(int32_t handle) {
    Mutex::Autolock l(mImpl->handleLock);
    if (handle < 0 || static_cast<size_t>(handle) >= mImpl->handles.size()) return nullptr;
    Impl::HandleEntry& e = mImpl->handles[static_cast<size_t>(handle)];
    sp<BpBinder> b = e.proxy.promote();
    if (b == nullptr && handle == 0) {
        b = new BpBinder(0);
        e.raw = b.get();
        e.proxy = b;
        if (e.dead) BinderRuntime::markProxyDead(b.get());
    }
    return b;
}

wp<IBinder> ProcessState::getWeakProxyForHandle(int32_t handle) {
    return getStrongProxyForHandle(handle);
}

void ProcessState::expungeHandle(int32_t /*handle*/, IBinder* /*binder*/) {}

void ProcessState::spawnPooledThread(bool /*isMain*/) {
    mImpl->ensureEndpoint();
    {
        Mutex::Autolock l(mImpl->lock);
        mImpl->spawned++;
    }
    mImpl->spawn();
}

status_t ProcessState::setThreadPoolMaxThreadCount(size_t maxThreads) {
    Mutex::Autolock l(mImpl->lock);
    mImpl->maxThreads = maxThreads;
    return NO_ERROR;
}

void ProcessState::giveThreadPoolName() {}

// ---- endpoint and I/O thread

bool ProcessState::Impl::ensureEndpoint() {
    Mutex::Autolock l(lock);
    if (endpointTried) return endpointOk;
    endpointTried = true;

    const std::string dev = board::path("/dev");
    const std::string dir = wire::endpointDir();
    mkdir(dev.c_str(), 0755);
    mkdir(dir.c_str(), 0700);
    // Only this uid (and root) may reach the endpoints: keep the folder closed to others.
    struct stat st{};
    if (stat(dir.c_str(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        chmod(dir.c_str(), 0700);
    }

    const std::string path =
            wire::endpointPath(contextManager ? "servicemanager" : std::to_string(selfPid));
    if (contextManager) {
        // Never take the endpoint from a running service manager of the same board root.
        const int other = wire::connectTo(path);
        if (other >= 0) {
            close(other);
            ALOGE("a service manager already runs at %s", path.c_str());
            return false;
        }
    }
    listenFd = wire::listenAt(path);
    if (listenFd < 0) {
        ALOGE("cannot listen at %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    int fl = fcntl(listenFd, F_GETFL);
    fcntl(listenFd, F_SETFL, fl | O_NONBLOCK);

    ioEpoll = epoll_create1(EPOLL_CLOEXEC);
    poolEpoll = epoll_create1(EPOLL_CLOEXEC);
    workEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (ioEpoll < 0 || poolEpoll < 0 || workEvent < 0) return false;

    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;
    epoll_ctl(poolEpoll, EPOLL_CTL_ADD, workEvent, &ev);

    watch(IoItem{IoItem::LISTEN, listenFd, 0, 0, nullptr});

    std::thread([this] { ioLoop(); }).detach();
    endpointOk = true;
    // A process that ends normally takes its endpoint with it; a killed one leaves a stale
    // file that the next process of that pid replaces. A child forked later inherits the exit
    // hook and sets its own endpoint here.
    static std::string* const gEndpoint = new std::string;
    static pid_t gOwner = 0;
    static const bool hooked = atexit([] {
        if (getpid() == gOwner) unlink(gEndpoint->c_str());
    }) == 0;
    (void)hooked;
    *gEndpoint = path;
    gOwner = selfPid;
    return true;
}

void ProcessState::Impl::ioLoop() {
    epoll_event events[16];
    for (;;) {
        const int n = epoll_wait(ioEpoll, events, 16, -1);
        for (int i = 0; i < n; i++) {
            IoItem* item = static_cast<IoItem*>(events[i].data.ptr);
            switch (item->type) {
                case IoItem::LISTEN:
                    for (;;) {
                        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                        if (fd < 0) break;
                        pid_t pid = 0;
                        uid_t uid = 0;
                        if (!wire::peerAllowed(fd, &pid, &uid)) {
                            ALOGW("refused a binder connection from pid %d uid %u", pid, uid);
                            close(fd);
                            continue;
                        }
                        // A peer that connects and says nothing must not stall this thread.
                        timeval tv{2, 0};
                        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
                        watch(IoItem{IoItem::HELLO, fd, pid, uid, nullptr});
                    }
                    break;
                case IoItem::HELLO:
                    handleHello(item);
                    break;
                case IoItem::CONTROL:
                    handleControl(item);
                    break;
            }
        }
    }
}

void ProcessState::Impl::watch(IoItem item) {
    const int fd = item.fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = track(new IoItem(std::move(item)));
    epoll_ctl(ioEpoll, EPOLL_CTL_ADD, fd, &ev);
}

void ProcessState::Impl::closeIoItem(IoItem* item) {
    epoll_ctl(ioEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
    if (item->peer != nullptr) {
        // Under the lock: no writer may still use the number once another file gets it.
        Mutex::Autolock l(item->peer->writeLock);
        auto& fds = item->peer->controlFds;
        fds.erase(std::remove(fds.begin(), fds.end(), item->fd), fds.end());
        close(item->fd);
    } else {
        close(item->fd);
    }
    untrack(item);
}

void ProcessState::Impl::handleHello(IoItem* item) {
    MsgHeader h{};
    if (!wire::recvAll(item->fd, &h, sizeof(h)) || h.magic != wire::kMagic ||
        h.kind != wire::HELLO || h.dataSize != 0 || h.objCount != 0) {
        closeIoItem(item);
        return;
    }
    timeval none{0, 0};
    setsockopt(item->fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof(none));
    if (h.arg == wire::kCallChannel) {
        epoll_ctl(ioEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
        PoolChannel* ch = track(new PoolChannel{item->fd, item->pid, item->uid, {}});
        untrack(item);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLONESHOT;
        ev.data.ptr = ch;
        epoll_ctl(poolEpoll, EPOLL_CTL_ADD, ch->fd, &ev);
        return;
    }
    if (h.arg != wire::kControlChannel) {
        closeIoItem(item);
        return;
    }
    std::shared_ptr<Peer> peer;
    {
        Mutex::Autolock l(peerLock);
        auto it = peers.find(item->pid);
        if (it != peers.end() && !it->second->dead.load()) {
            peer = it->second;
        } else {
            // A new process, or a new one under the pid of a dead one.
            peer = newPeer(item->pid);
        }
    }
    {
        Mutex::Autolock l(peer->writeLock);
        peer->controlFds.push_back(item->fd);
    }
    item->peer = peer;
    item->type = IoItem::CONTROL;
}

void ProcessState::Impl::handleControl(IoItem* item) {
    MsgHeader h{};
    if (!wire::recvAll(item->fd, &h, sizeof(h)) || h.magic != wire::kMagic || h.dataSize != 0 ||
        h.objCount != 0) {
        // The process is gone when its last control channel ends.
        std::shared_ptr<Peer> peer = item->peer;
        closeIoItem(item);
        bool last;
        {
            Mutex::Autolock l(peer->writeLock);
            last = peer->controlFds.empty();
        }
        if (last) BinderRuntime::peerDied(peer);
        return;
    }
    switch (h.kind) {
        case wire::ACQUIRE: {
            const status_t st = acquireLocal(h.arg, item->pid);
            MsgHeader r{};
            r.magic = wire::kMagic;
            r.kind = wire::ACQUIRE_DONE;
            r.status = st;
            r.target = h.target;
            Mutex::Autolock l(item->peer->writeLock);
            if (!item->peer->dead.load()) wire::sendAll(item->fd, &r, sizeof(r));
            break;
        }
        case wire::ACQUIRE_DONE: {
            std::lock_guard<std::mutex> l(acquireLock);
            auto it = acquires.find(h.target);
            if (it != acquires.end() && it->second.peer == item->peer.get()) {
                it->second.done = true;
                it->second.status = h.status;
                acquireCond.notify_all();
            }
            break;
        }
        case wire::RELEASE:
            releaseLocal(h.arg, item->pid, static_cast<int64_t>(h.target));
            break;
        default:
            break;
    }
}

// ---- peers

std::shared_ptr<Peer> ProcessState::Impl::peerFor(pid_t pid) {
    Mutex::Autolock l(peerLock);
    auto it = peers.find(pid);
    if (it != peers.end()) return it->second;
    return newPeer(pid);
}

std::shared_ptr<Peer> ProcessState::Impl::newPeer(pid_t pid) {
    auto peer = std::make_shared<Peer>();
    peer->pid = pid;
    peer->path = wire::endpointPath(pid == contextPid ? "servicemanager" : std::to_string(pid));
    peers[pid] = peer;
    return peer;
}

std::shared_ptr<Peer> ProcessState::Impl::contextPeer() {
    {
        Mutex::Autolock l(handleLock);
        if (handles[0].peer != nullptr) return handles[0].peer;
    }
    if (!ensureEndpoint()) return nullptr;
    const std::string path = wire::endpointPath("servicemanager");
    pid_t pid = 0;
    const int fd = wire::openChannel(path, wire::kControlChannel, 0, &pid, nullptr);
    if (fd < 0) return nullptr;  // not running (yet): later calls try again
    auto peer = std::make_shared<Peer>();
    peer->pid = pid;
    peer->path = path;
    peer->controlFds.push_back(fd);
    {
        Mutex::Autolock l(handleLock);
        if (handles[0].peer != nullptr) {
            close(fd);
            return handles[0].peer;
        }
        handles[0].peer = peer;
        handles[0].owner = pid;
        handles[0].id = 0;
    }
    {
        Mutex::Autolock l(peerLock);
        contextPid = pid;
        peers[pid] = peer;
    }
    watch(IoItem{IoItem::CONTROL, fd, pid, 0, peer});
    return peer;
}

bool ProcessState::Impl::ensureControl(const std::shared_ptr<Peer>& peer) {
    if (!ensureEndpoint()) return false;
    {
        Mutex::Autolock l(peer->writeLock);
        if (peer->dead.load()) return false;
        if (!peer->controlFds.empty()) return true;
        const int fd = wire::openChannel(peer->path, wire::kControlChannel, peer->pid, nullptr, nullptr);
        if (fd >= 0) {
            peer->controlFds.push_back(fd);
            watch(IoItem{IoItem::CONTROL, fd, peer->pid, 0, peer});
            return true;
        }
    }
    // Nobody listens there any more: the process is gone.
    BinderRuntime::peerDied(peer);
    return false;
}

bool ProcessState::Impl::sendControl(const std::shared_ptr<Peer>& peer, uint32_t kind,
                                     uint64_t target, uint64_t arg) {
    if (!ensureControl(peer)) return false;
    MsgHeader h{};
    h.magic = wire::kMagic;
    h.kind = kind;
    h.target = target;
    h.arg = arg;
    Mutex::Autolock l(peer->writeLock);
    if (peer->dead.load() || peer->controlFds.empty()) return false;
    return wire::sendAll(peer->controlFds.front(), &h, sizeof(h));
}

status_t ProcessState::Impl::acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id) {
    uint64_t seq;
    {
        std::lock_guard<std::mutex> l(acquireLock);
        seq = nextSeq++;
        acquires.emplace(seq, AcquireWait{peer.get()});
    }
    status_t result = DEAD_OBJECT;
    if (sendControl(peer, wire::ACQUIRE, seq, id)) {
        // The owner's I/O thread answers at once; one that never does is taken as gone
        // rather than holding this thread forever.
        std::unique_lock<std::mutex> l(acquireLock);
        if (acquireCond.wait_for(l, std::chrono::seconds(10), [&] { return acquires[seq].done; })) {
            result = acquires[seq].status;
        } else {
            ALOGW("process %d does not answer a reference request", peer->pid);
        }
    }
    std::lock_guard<std::mutex> l(acquireLock);
    acquires.erase(seq);
    return result;
}

status_t ProcessState::Impl::acquireLocal(uint64_t id, pid_t pid) {
    sp<BBinder> keep;
    Mutex::Autolock l(exportLock);
    auto it = exports.find(id);
    if (it == exports.end()) return NAME_NOT_FOUND;
    keep = it->second.weak.promote();
    if (keep == nullptr) return NAME_NOT_FOUND;
    it->second.counts[pid]++;
    if (it->second.holder == nullptr) it->second.holder = keep;
    return NO_ERROR;
}

void ProcessState::Impl::releaseLocal(uint64_t id, pid_t pid, int64_t n) {
    sp<BBinder> drop;
    {
        Mutex::Autolock l(exportLock);
        auto it = exports.find(id);
        if (it == exports.end()) return;
        Export& e = it->second;
        auto c = e.counts.find(pid);
        if (c == e.counts.end()) return;
        c->second -= n;
        if (c->second <= 0) e.counts.erase(c);
        if (e.counts.empty() && !e.pinned) drop = std::move(e.holder);
    }
    // `drop` may run the object's destructor: outside the lock.
}

sp<BBinder> ProcessState::Impl::localObject(uint64_t id) {
    Mutex::Autolock l(exportLock);
    auto it = exports.find(id);
    if (it == exports.end()) return nullptr;
    return it->second.weak.promote();
}

sp<IBinder> ProcessState::Impl::proxyFor(pid_t owner, uint64_t id, status_t* err) {
    *err = NO_ERROR;
    {
        Mutex::Autolock l(handleLock);
        auto it = byKey.find({owner, id});
        if (it != byKey.end()) {
            HandleEntry& e = handles[static_cast<size_t>(it->second)];
            sp<BpBinder> b = e.proxy.promote();
            if (b != nullptr) return b;
        }
    }
    std::shared_ptr<Peer> peer = peerFor(owner);
    const status_t st = acquireRemote(peer, id);
    if (st == NAME_NOT_FOUND) {
        // The owner lives but has no such object: a forged reference.
        *err = BAD_VALUE;
        return nullptr;
    }
    sp<BpBinder> result;
    bool extraRef = false;
    {
        Mutex::Autolock l(handleLock);
        auto it = byKey.find({owner, id});
        if (it != byKey.end()) {
            HandleEntry& e = handles[static_cast<size_t>(it->second)];
            result = e.proxy.promote();
            if (result != nullptr) extraRef = st == NO_ERROR;
        }
        if (result == nullptr) {
            const int32_t handle = static_cast<int32_t>(handles.size());
            handles.emplace_back();
            HandleEntry& e = handles.back();
            e.owner = owner;
            e.id = id;
            e.peer = peer;
            e.wireRef = st == NO_ERROR;
            e.dead = st != NO_ERROR;
            result = new BpBinder(handle);
            e.raw = result.get();
            e.proxy = result;
            byKey[{owner, id}] = handle;
            if (e.dead) BinderRuntime::markProxyDead(result.get());
        }
    }
    if (extraRef) sendControl(peer, wire::RELEASE, 1, id);
    return result;
}

uint64_t ProcessState::Impl::randomId() {
    uint64_t v = 0;
    if (getrandom(&v, sizeof(v), 0) != sizeof(v)) {
        // No entropy source: still distinct, only guessable.
        v = (static_cast<uint64_t>(selfPid) << 32) ^ nextExportId++;
    }
    return v;
}

// ---- pool

void ProcessState::Impl::spawn() {
    static std::atomic<int> serial{1};
    const int n = serial.fetch_add(1);
    std::thread([this, n] {
        char name[16];
        snprintf(name, sizeof(name), "Binder_%X", n);
        pthread_setname_np(pthread_self(), name);
        {
            Mutex::Autolock l(lock);
            idle++;
        }
        poolLoop();
    }).detach();
}

void ProcessState::Impl::queueWork(std::function<void()> fn) {
    {
        Mutex::Autolock l(workLock);
        work.push_back(std::move(fn));
    }
    if (workEvent >= 0) {
        const uint64_t one = 1;
        ssize_t n = ::write(workEvent, &one, sizeof(one));
        (void)n;
    }
}

void ProcessState::Impl::poolLoop() {
    IPCThreadState::self();
    for (;;) {
        epoll_event ev{};
        const int n = epoll_wait(poolEpoll, &ev, 1, -1);
        if (n <= 0) continue;
        bool more = false;
        {
            Mutex::Autolock l(lock);
            idle--;
            if (idle == 0 && poolStarted && spawned < maxThreads) {
                spawned++;
                more = true;
            }
        }
        if (more) spawn();

        if (ev.data.ptr == nullptr) {
            uint64_t v = 0;
            if (::read(workEvent, &v, sizeof(v)) == sizeof(v)) {
                std::function<void()> fn;
                {
                    Mutex::Autolock l(workLock);
                    if (!work.empty()) {
                        fn = std::move(work.front());
                        work.pop_front();
                    }
                }
                if (fn) fn();
            }
        } else {
            PoolChannel* ch = static_cast<PoolChannel*>(ev.data.ptr);
            {
                std::lock_guard<std::mutex> l(ch->handover);
            }
            Message msg;
            if (!BinderRuntime::readMessage(ch->fd, &msg)) {
                // The calling thread went away (or sent garbage): drop its channel.
                epoll_ctl(poolEpoll, EPOLL_CTL_DEL, ch->fd, nullptr);
                close(ch->fd);
                untrack(ch);
            } else if (msg.h.kind == wire::TRANSACTION) {
                BinderRuntime::serve(ch->fd, ch->pid, ch->uid, &msg, rearmPoolChannel, ch);
            } else {
                rearmPoolChannel(ch);
            }
        }
        {
            Mutex::Autolock l(lock);
            idle++;
        }
    }
}

void BinderRuntime::runAsync(ProcessState::Impl::AsyncCall& call) {
    Serving serving(call.pid, call.uid, call.flags);
    Parcel reply;
    call.target->transact(call.code, *call.data, &reply, call.flags);
}

void ProcessState::Impl::dispatchAsync(AsyncCall call, uint64_t id, void (*rearm)(void*),
                                       void* rearmArg) {
    // One-way calls to one object run one after the other, in the order they arrived: the
    // order is fixed here, before the channel is handed to the next reader.
    {
        Mutex::Autolock l(asyncLock);
        AsyncQueue& q = async[id];
        if (q.busy) {
            q.pending.push_back(std::move(call));
            if (rearm != nullptr) rearm(rearmArg);
            return;
        }
        q.busy = true;
    }
    if (rearm != nullptr) rearm(rearmArg);
    for (;;) {
        BinderRuntime::runAsync(call);
        call.target.clear();
        call.data.reset();
        Mutex::Autolock l(asyncLock);
        AsyncQueue& q = async[id];
        if (q.pending.empty()) {
            async.erase(id);
            return;
        }
        call = std::move(q.pending.front());
        q.pending.pop_front();
    }
}

// ---- BinderRuntime: objects

status_t BinderRuntime::flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out) {
    using Impl = ProcessState::Impl;
    Impl* p = process();
    BBinder* local = binder->localBinder();
    if (local != nullptr) {
        Mutex::Autolock l(p->exportLock);
        uint64_t id = local->mExportId.load();
        const bool known = id != 0 || (p->exports.count(0) != 0 && p->exports[0].raw == local);
        if (!known) {
            // Random ids: another process cannot name an object nobody gave it.
            do {
                id = p->randomId();
            } while (id == 0 || p->exports.count(id) != 0);
            local->mExportId.store(id);
            Impl::Export& e = p->exports[id];
            e.raw = local;
            e.weak = local;
        }
        out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
        out->binder = static_cast<uint64_t>(p->selfPid);
        out->cookie = id;
        return NO_ERROR;
    }
    BpBinder* remote = binder->remoteBinder();
    if (remote == nullptr) return BAD_TYPE;
    std::shared_ptr<Peer> peer;
    uint64_t id = 0;
    if (!target(remote->handle(), &peer, &id)) {
        // A proxy whose owner cannot be named travels as a null binder.
        out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
        out->binder = 0;
        out->cookie = 0;
        return NO_ERROR;
    }
    out->type = weak ? BINDER_TYPE_WEAK_HANDLE : BINDER_TYPE_HANDLE;
    out->binder = static_cast<uint64_t>(peer->pid);
    out->cookie = id;
    return NO_ERROR;
}

void BinderRuntime::forgetLocal(BBinder* binder) {
    using Impl = ProcessState::Impl;
    ProcessState* ps = gProcess.load();
    if (ps == nullptr) return;
    Impl* p = ps->mImpl;
    const uint64_t id = binder->mExportId.load();
    if (id == 0) return;
    Mutex::Autolock l(p->exportLock);
    auto it = p->exports.find(id);
    if (it != p->exports.end() && it->second.raw == binder) p->exports.erase(it);
}

bool BinderRuntime::target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id) {
    using Impl = ProcessState::Impl;
    Impl* p = process();
    if (handle == 0) {
        *peer = p->contextPeer();
        *id = 0;
        return *peer != nullptr && !(*peer)->dead.load();
    }
    Mutex::Autolock l(p->handleLock);
    if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return false;
    const Impl::HandleEntry& e = p->handles[static_cast<size_t>(handle)];
    if (e.peer == nullptr || e.dead) return false;
    *peer = e.peer;
    *id = e.id;
    return true;
}

bool BinderRuntime::handleAlive(int32_t handle) {
    using Impl = ProcessState::Impl;
    Impl* p = process();
    Mutex::Autolock l(p->handleLock);
    if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return false;
    return !p->handles[static_cast<size_t>(handle)].dead;
}

void BinderRuntime::proxyGone(BpBinder* proxy) {
    using Impl = ProcessState::Impl;
    ProcessState* ps = gProcess.load();
    if (ps == nullptr) return;
    Impl* p = ps->mImpl;
    std::shared_ptr<Peer> peer;
    uint64_t id = 0;
    bool release = false;
    {
        Mutex::Autolock l(p->handleLock);
        const int32_t handle = proxy->handle();
        if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return;
        Impl::HandleEntry& e = p->handles[static_cast<size_t>(handle)];
        if (e.raw != proxy) return;
        e.raw = nullptr;
        e.proxy.clear();
        if (handle == 0) return;
        release = e.wireRef && !e.dead;
        e.wireRef = false;
        peer = std::move(e.peer);
        id = e.id;
        auto it = p->byKey.find({e.owner, e.id});
        if (it != p->byKey.end() && it->second == handle) p->byKey.erase(it);
    }
    if (release && peer != nullptr) p->sendControl(peer, wire::RELEASE, 1, id);
}

void BinderRuntime::peerDied(const std::shared_ptr<Peer>& peer) {
    using Impl = ProcessState::Impl;
    if (peer == nullptr) return;
    Impl* p = process();
    {
        Mutex::Autolock l(peer->writeLock);
        if (peer->dead.exchange(true)) return;
        // The I/O thread sees the end and closes them.
        for (int fd : peer->controlFds) shutdown(fd, SHUT_RDWR);
    }
    ALOGV("process %d died", peer->pid);
    {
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
    {
        Mutex::Autolock l(p->handleLock);
        for (size_t h = 0; h < p->handles.size(); h++) {
            Impl::HandleEntry& e = p->handles[h];
            if (e.peer != peer || e.dead) continue;
            e.dead = true;
            sp<BpBinder> b = e.proxy.promote();
            if (b != nullptr) dead.push_back(b);
            auto it = p->byKey.find({e.owner, e.id});
            if (it != p->byKey.end() && it->second == static_cast<int32_t>(h)) p->byKey.erase(it);
        }
    }
    std::vector<sp<BBinder>> drop;
    {
        Mutex::Autolock l(p->exportLock);
        for (auto& x : p->exports) {
            Impl::Export& e = x.second;
            if (e.counts.erase(peer->pid) != 0 && e.counts.empty() && !e.pinned) {
                drop.push_back(std::move(e.holder));
            }
        }
    }
    {
        Mutex::Autolock l(p->peerLock);
        auto it = p->peers.find(peer->pid);
        if (it != p->peers.end() && it->second == peer) p->peers.erase(it);
    }
    for (const sp<BpBinder>& b : dead) {
        markProxyDead(b.get());
        p->queueWork([b] { b->sendObituary(); });
    }
    // `dead` and `drop` are released here, outside every lock.
}

void BinderRuntime::markProxyDead(BpBinder* proxy) {
    Mutex::Autolock _l(proxy->mLock);
    proxy->mAlive = false;
}

}  // namespace android

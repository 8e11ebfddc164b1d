// The endpoint and its I/O: this process's listening socket, the I/O thread that accepts
// connections and reads the control channels (reference counts, deaths), the known peers and
// the control messages sent to them.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Decode.h"
#include "ObjectTable.h"
#include "ProcessImpl.h"
#include "Runtime.h"
#include "common/BoardPath.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using Impl = ProcessState::Impl;
using wire::MsgHeader;

namespace {

// One control message from process `from`, read from `fd` (where answers go; -1: none).
// False when the message ends the channel.
bool handleControlMessage(Impl* p, const MsgHeader& h, pid_t from, Peer* peer, int fd) {
    if (h.dataSize != 0 || h.objCount != 0) return false;
    switch (h.kind) {
        case wire::ACQUIRE: {
            const status_t st = p->acquireLocal(h.arg, from);
            MsgHeader r{};
            r.magic = wire::kMagic;
            r.kind = wire::ACQUIRE_DONE;
            r.status = st;
            r.target = h.target;
            if (fd < 0 || peer == nullptr) break;
            Lock l(peer->writeLock, Rank::PeerWrite);
            if (!peer->dead.load()) wire::sendAll(fd, &r, sizeof(r));
            break;
        }
        case wire::ACQUIRE_DONE: {
            lockorder::Held order(Rank::Acquire);
            std::lock_guard<std::mutex> l(p->acquireLock);
            auto it = p->acquires.find(h.target);
            if (it != p->acquires.end() && it->second.peer == peer) {
                it->second.done = true;
                it->second.status = h.status;
                p->acquireCond.notify_all();
            }
            break;
        }
        case wire::RELEASE:
            p->releaseLocal(h.arg, from, static_cast<int64_t>(h.target));
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

bool Impl::ensureEndpoint() {
    Lock l(lock, Rank::Endpoint);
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

void Impl::ioLoop() {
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

void Impl::watch(IoItem item) {
    const int fd = item.fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = track(new IoItem(std::move(item)));
    epoll_ctl(ioEpoll, EPOLL_CTL_ADD, fd, &ev);
}

void Impl::closeIoItem(IoItem* item) {
    epoll_ctl(ioEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
    if (item->peer != nullptr) {
        // Under the lock: no writer may still use the number once another file gets it.
        Lock l(item->peer->writeLock, Rank::PeerWrite);
        auto& fds = item->peer->controlFds;
        fds.erase(std::remove(fds.begin(), fds.end(), item->fd), fds.end());
        close(item->fd);
    } else {
        close(item->fd);
    }
    untrack(item);
}

void Impl::handleHello(IoItem* item) {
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
        Lock l(peerLock, Rank::Peers);
        auto it = peers.find(item->pid);
        if (it != peers.end() && !it->second->dead.load()) {
            peer = it->second;
        } else {
            // A new process, or a new one under the pid of a dead one.
            peer = newPeer(item->pid);
        }
    }
    {
        Lock l(peer->writeLock, Rank::PeerWrite);
        peer->controlFds.push_back(item->fd);
    }
    item->peer = peer;
    item->type = IoItem::CONTROL;
}

void Impl::handleControl(IoItem* item) {
    MsgHeader h{};
    if (!wire::recvAll(item->fd, &h, sizeof(h)) || h.magic != wire::kMagic ||
        !handleControlMessage(this, h, item->pid, item->peer.get(), item->fd)) {
        // The process is gone when its last control channel ends.
        std::shared_ptr<Peer> peer = item->peer;
        closeIoItem(item);
        bool last;
        {
            Lock l(peer->writeLock, Rank::PeerWrite);
            last = peer->controlFds.empty();
        }
        if (last) runtime::peerDied(peer);
    }
}

// ---- peers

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
    {
        Lock l(handleLock, Rank::Handles);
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
        Lock l(handleLock, Rank::Handles);
        if (handles[0].peer != nullptr) {
            close(fd);
            return handles[0].peer;
        }
        handles[0].peer = peer;
        handles[0].owner = pid;
        handles[0].id = 0;
    }
    {
        Lock l(peerLock, Rank::Peers);
        contextPid = pid;
        peers[pid] = peer;
    }
    watch(IoItem{IoItem::CONTROL, fd, pid, 0, peer});
    return peer;
}

bool Impl::ensureControl(const std::shared_ptr<Peer>& peer) {
    if (!ensureEndpoint()) return false;
    {
        Lock l(peer->writeLock, Rank::PeerWrite);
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
    return wire::sendAll(peer->controlFds.front(), &h, sizeof(h));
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

bool controlBytes(const uint8_t* bytes, size_t n, pid_t from, int replyFd) {
    Impl* p = process();
    std::shared_ptr<Peer> peer = p->peerFor(from);
    for (size_t at = 0; n - at >= sizeof(MsgHeader); at += sizeof(MsgHeader)) {
        MsgHeader h;
        if (!decodeHeader(bytes + at, sizeof(h), &h)) return false;
        if (!handleControlMessage(p, h, from, peer.get(), replyFd)) return false;
    }
    return true;
}

}  // namespace runtime
}  // namespace android

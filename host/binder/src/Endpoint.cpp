// The endpoint and its I/O: this process's listening socket and the I/O thread that accepts
// connections and reads the control channels (reference counts, deaths) without ever waiting
// on one peer.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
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
            // Without the peer's write lock, whose holder may wait on a full socket: the I/O
            // thread is the one that closes control channels, and one header-sized send never
            // interleaves with another writer's. Never waits: a peer that does not read its
            // answers is dropped.
            if (!peer->dead.load() && !wire::sendNow(fd, &r, sizeof(r))) shutdown(fd, SHUT_RDWR);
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

// The endpoint folder of the board root in force, made when missing and closed to others: only
// this uid (and root) may reach the endpoints.
std::string makeEndpointDir() {
    const std::string dir = wire::endpointDir();
    mkdir(board::path("/dev").c_str(), 0755);
    mkdir(dir.c_str(), 0700);
    struct stat st{};
    if (stat(dir.c_str(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        chmod(dir.c_str(), 0700);
    }
    return dir;
}

// A listener at `path` that the I/O thread never waits on; -1 (errno set) when it fails.
int listenNonBlocking(const std::string& path) {
    const int fd = wire::listenAt(path);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

}  // namespace

bool Impl::ensureEndpoint() {
    // Every call passes here: without the lock while the board root stays as it was.
    const int state = ready.load(std::memory_order_acquire);
    if (state == 1) return true;
    if (state == 2) {
        const char* env = getenv("BOARD_ROOT");
        if (strcmp(env != nullptr ? env : "", rootSeen.load(std::memory_order_acquire)->c_str()) ==
            0) {
            return true;
        }
    }
    Lock l(lock, Rank::Endpoint);
    if (endpointTried) {
        // Programs keep one board root; a test binary that runs its cases in one process moves
        // to each case's root, and its endpoint goes along (the old one stays open).
        if (endpointOk && !contextManager) {
            if (rootChanged()) listenAgain();
            publishRoot();
        }
        return endpointOk;
    }
    endpointTried = true;

    const std::string dir = makeEndpointDir();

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
    listenFd = listenNonBlocking(path);
    if (listenFd < 0) {
        ALOGE("cannot listen at %s: %s", path.c_str(), strerror(errno));
        return false;
    }

    ioEpoll = epoll_create1(EPOLL_CLOEXEC);
    poolEpoll = epoll_create1(EPOLL_CLOEXEC);
    workEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (ioEpoll < 0 || poolEpoll < 0 || workEvent < 0) return false;

    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;
    epoll_ctl(poolEpoll, EPOLL_CTL_ADD, workEvent, &ev);

    watch(IoItem{IoItem::LISTEN, listenFd, 0, 0, nullptr});
    endpointDir = dir;
    const char* env = getenv("BOARD_ROOT");
    rootVariable = env != nullptr ? env : "";

    std::thread([this] { ioLoop(); }).detach();
    endpointOk = true;
    // A process that ends normally takes its endpoint with it; a killed one leaves a stale
    // file that the next process of that pid replaces. A child forked later inherits the exit
    // hook and sets its own endpoint here.
    static std::string* const gEndpoint = new std::string;
    static pid_t gOwner = 0;
    static const bool hooked = atexit([] {
        if (getpid() != gOwner) return;
        unlink(gEndpoint->c_str());
        runtime::quiescePoolAtExit();
    }) == 0;
    (void)hooked;
    *gEndpoint = path;
    gOwner = selfPid;
    if (!contextManager) publishRoot();
    ready.store(contextManager ? 1 : 2, std::memory_order_release);
    return true;
}

void Impl::publishRoot() {
    const std::string* seen = rootSeen.load();
    if (seen != nullptr && *seen == rootVariable) return;
    for (const auto& r : roots) {
        if (*r == rootVariable) {
            rootSeen.store(r.get(), std::memory_order_release);
            return;
        }
    }
    roots.push_back(std::make_unique<const std::string>(rootVariable));
    rootSeen.store(roots.back().get(), std::memory_order_release);
}

bool Impl::rootChanged() {
    // Every call passes here: the variable itself first, the folder only when it differs.
    const char* env = getenv("BOARD_ROOT");
    if (strcmp(env != nullptr ? env : "", rootVariable.c_str()) == 0) return false;
    rootVariable = env != nullptr ? env : "";
    return wire::endpointDir() != endpointDir;
}

void Impl::listenAgain() {
    const std::string dir = makeEndpointDir();
    const int fd = listenNonBlocking(wire::endpointPath(std::to_string(selfPid)));
    if (fd < 0) return;
    watch(IoItem{IoItem::LISTEN, fd, 0, 0, nullptr});
    endpointDir = dir;
}

void Impl::ioLoop() {
    epoll_event events[16];
    for (;;) {
        int timeout = -1;
        if (!waiting.empty()) {
            auto first = std::chrono::steady_clock::time_point::max();
            for (IoItem* w : waiting) first = std::min(first, w->deadline);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    first - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<int64_t>(0, left.count() + 1));
        }
        const int n = epoll_wait(ioEpoll, events, 16, timeout);
        for (int i = 0; i < n; i++) {
            IoItem* item = static_cast<IoItem*>(events[i].data.ptr);
            switch (item->type) {
                case IoItem::LISTEN:
                    for (;;) {
                        const int fd = accept4(item->fd, nullptr, nullptr, SOCK_CLOEXEC);
                        if (fd < 0) break;
                        pid_t pid = 0;
                        uid_t uid = 0;
                        if (!wire::peerAllowed(fd, &pid, &uid)) {
                            ALOGW("refused a binder connection from pid %d uid %u", pid, uid);
                            close(fd);
                            continue;
                        }
                        // A peer that connects and says nothing is dropped after a while.
                        IoItem hello{IoItem::HELLO, fd, pid, uid, nullptr};
                        hello.deadline = std::chrono::steady_clock::now() + kStallLimit;
                        waiting.insert(watch(std::move(hello)));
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
        dropStalled();
    }
}

void Impl::dropStalled() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<IoItem*> late;
    for (IoItem* w : waiting) {
        if (w->deadline <= now) late.push_back(w);
    }
    for (IoItem* w : late) {
        ALOGW("dropped a connection of pid %d that stalled", w->pid);
        if (w->type == IoItem::CONTROL) {
            endControl(w);
        } else {
            closeIoItem(w);
        }
    }
}

int Impl::readHeader(IoItem* item, MsgHeader* h) {
    const ssize_t r = recv(item->fd, item->header + item->have, sizeof(item->header) - item->have,
                           MSG_DONTWAIT);
    if (r == 0) return -1;
    if (r < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    item->have += static_cast<size_t>(r);
    if (item->have < sizeof(item->header)) {
        // The rest must follow soon (a hello keeps the deadline it got at accept).
        if (waiting.insert(item).second) {
            item->deadline = std::chrono::steady_clock::now() + kStallLimit;
        }
        return 0;
    }
    memcpy(h, item->header, sizeof(*h));
    item->have = 0;
    waiting.erase(item);
    return 1;
}

IoItem* Impl::watch(IoItem item) {
    const int fd = item.fd;
    IoItem* tracked = track(new IoItem(std::move(item)));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = tracked;
    epoll_ctl(ioEpoll, EPOLL_CTL_ADD, fd, &ev);
    return tracked;
}

void Impl::closeIoItem(IoItem* item) {
    waiting.erase(item);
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
    const int got = readHeader(item, &h);
    if (got == 0) return;
    if (got < 0 || h.magic != wire::kMagic || h.kind != wire::HELLO || h.dataSize != 0 ||
        h.objCount != 0) {
        closeIoItem(item);
        return;
    }
    if (h.arg == wire::kCallChannel) {
        epoll_ctl(ioEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
        wire::waitOnCall(item->fd);  // a pool thread that stays on it goes back in time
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
    wire::limitSendWait(item->fd);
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
    // A few messages at a time, so that one busy peer does not keep the others waiting.
    for (int i = 0; i < 16; i++) {
        MsgHeader h{};
        const int got = readHeader(item, &h);
        if (got == 0) return;
        if (got < 0 || h.magic != wire::kMagic ||
            !handleControlMessage(this, h, item->pid, item->peer.get(), item->fd)) {
            endControl(item);
            return;
        }
    }
}

void Impl::endControl(IoItem* item) {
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

namespace runtime {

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

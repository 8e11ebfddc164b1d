// The endpoint and its I/O: this process's listening socket and the I/O thread that accepts
// connections and reads the control channels (reference counts, deaths) without ever waiting
// on one peer.
#include "Endpoint.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include <log/log.h>

#include "ThreadPool.h"
#include "common/BoardPath.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using wire::MsgHeader;

namespace {

// How long a connection may take to say what it is for, or to finish a header it started.
constexpr std::chrono::seconds kStallLimit{2};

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

// A socket file nobody listens on any more. A live listener sees a connection that ends at
// once, which it drops without a word.
bool unused(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    const int fd = wire::connectTo(path);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == ECONNREFUSED;
}

// The pid an endpoint file is named after, or 0 for another name.
pid_t endpointPid(const char* name) {
    if (*name < '1' || *name > '9') return 0;
    char* end = nullptr;
    const long v = strtol(name, &end, 10);
    return *end == '\0' && v > 0 && v <= 0x7fffffff ? static_cast<pid_t>(v) : 0;
}

}  // namespace

namespace runtime {

void removeStaleEndpoints(const std::string& dir, pid_t self) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        const pid_t pid = endpointPid(e->d_name);
        if (pid == 0 || pid == self) continue;
        // No such process any more, and nobody listens there.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = dir + "/" + e->d_name;
        if (unused(path)) unlink(path.c_str());
    }
    closedir(d);
}

}  // namespace runtime

bool Endpoint::becomeContextManager() {
    Lock l(mLock, Rank::Endpoint);
    if (mTried && !mContextManager.load()) return false;
    mContextManager.store(true);
    return true;
}

bool Endpoint::ensure() {
    const int state = mReady.load(std::memory_order_acquire);
    if (state == 1) return true;
    if (state == 2) {
        const char* env = getenv("BOARD_ROOT");
        if (strcmp(env != nullptr ? env : "",
                   mRootSeen.load(std::memory_order_acquire)->c_str()) == 0) {
            return true;
        }
    }
    Lock l(mLock, Rank::Endpoint);
    const bool contextManager = mContextManager.load();
    if (mTried) {
        // Programs keep one board root; a test binary that runs its cases in one process moves
        // to each case's root, and its endpoint goes along (the old one stays open).
        if (mOk && !contextManager) {
            if (rootChanged()) listenAgain();
            publishRoot();
        }
        return mOk;
    }
    mTried = true;

    const std::string dir = makeEndpointDir();
    // What killed processes left behind goes before this one adds its own.
    runtime::removeStaleEndpoints(dir, mSelf);

    const std::string path =
            wire::endpointPath(contextManager ? "servicemanager" : std::to_string(mSelf));
    if (contextManager) {
        // Never take the endpoint from a running service manager of the same board root.
        const int other = wire::connectTo(path);
        if (other >= 0) {
            close(other);
            ALOGE("a service manager already runs at %s", path.c_str());
            return false;
        }
    }
    const int listenFd = listenNonBlocking(path);
    if (listenFd < 0) {
        ALOGE("cannot listen at %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    mEpoll = epoll_create1(EPOLL_CLOEXEC);
    if (mEpoll < 0 || !mEvents->prepare()) return false;

    watch(IoItem{IoItem::LISTEN, listenFd, 0, 0, nullptr});
    mDir = dir;
    const char* env = getenv("BOARD_ROOT");
    mRootVariable = env != nullptr ? env : "";

    std::thread([this] { ioLoop(); }).detach();
    mOk = true;
    // A process that ends normally takes its endpoint with it; a killed one leaves a stale
    // file that the service manager or the next process to start removes. A child forked
    // later inherits the exit hook and sets its own endpoint here.
    static std::string* const gEndpoint = new std::string;
    static pid_t gOwner = 0;
    static const bool hooked = atexit([] {
        if (getpid() != gOwner) return;
        unlink(gEndpoint->c_str());
        ThreadPool::quiesceAtExit();
    }) == 0;
    (void)hooked;
    *gEndpoint = path;
    gOwner = mSelf;
    if (!contextManager) publishRoot();
    mReady.store(contextManager ? 1 : 2, std::memory_order_release);
    return true;
}

void Endpoint::publishRoot() {
    const std::string* seen = mRootSeen.load();
    if (seen != nullptr && *seen == mRootVariable) return;
    for (const auto& r : mRoots) {
        if (*r == mRootVariable) {
            mRootSeen.store(r.get(), std::memory_order_release);
            return;
        }
    }
    mRoots.push_back(std::make_unique<const std::string>(mRootVariable));
    mRootSeen.store(mRoots.back().get(), std::memory_order_release);
}

bool Endpoint::rootChanged() {
    // The variable itself first, the folder only when it differs.
    const char* env = getenv("BOARD_ROOT");
    if (strcmp(env != nullptr ? env : "", mRootVariable.c_str()) == 0) return false;
    mRootVariable = env != nullptr ? env : "";
    return wire::endpointDir() != mDir;
}

void Endpoint::listenAgain() {
    const std::string dir = makeEndpointDir();
    runtime::removeStaleEndpoints(dir, mSelf);
    const int fd = listenNonBlocking(wire::endpointPath(std::to_string(mSelf)));
    if (fd < 0) return;
    watch(IoItem{IoItem::LISTEN, fd, 0, 0, nullptr});
    mDir = dir;
}

void Endpoint::watchControl(int fd, const std::shared_ptr<Peer>& peer) {
    watch(IoItem{IoItem::CONTROL, fd, peer->pid(), 0, peer});
}

Endpoint::IoItem* Endpoint::watch(IoItem item) {
    const int fd = item.fd;
    IoItem* tracked = mItems.add(new IoItem(std::move(item)));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = tracked;
    epoll_ctl(mEpoll, EPOLL_CTL_ADD, fd, &ev);
    return tracked;
}

void Endpoint::ioLoop() {
    epoll_event events[16];
    for (;;) {
        int timeout = -1;
        if (!mWaiting.empty()) {
            auto first = std::chrono::steady_clock::time_point::max();
            for (IoItem* w : mWaiting) first = std::min(first, w->deadline);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    first - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<int64_t>(0, left.count() + 1));
        }
        const int n = epoll_wait(mEpoll, events, 16, timeout);
        for (int i = 0; i < n; i++) {
            IoItem* item = static_cast<IoItem*>(events[i].data.ptr);
            switch (item->type) {
                case IoItem::LISTEN:
                    accept(item);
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

void Endpoint::accept(IoItem* listener) {
    for (;;) {
        const int fd = accept4(listener->fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: the connection stays queued, and the listener would
                // wake this loop at once again. Said once until an accept succeeds.
                if (!mOutOfFds) ALOGE("cannot accept a binder connection: %s", strerror(errno));
                mOutOfFds = true;
                usleep(10 * 1000);
            }
            break;
        }
        mOutOfFds = false;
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
        mWaiting.insert(watch(std::move(hello)));
    }
    if (!mReap.empty()) reapEndpoints();
}

void Endpoint::dropStalled() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<IoItem*> late;
    for (IoItem* w : mWaiting) {
        if (w->deadline <= now) late.push_back(w);
    }
    for (IoItem* w : late) {
        ALOGW("dropped a connection of pid %d that stalled", w->pid);
        if (w->type == IoItem::CONTROL) {
            endControl(w);
        } else {
            closeItem(w);
        }
    }
}

int Endpoint::readHeader(IoItem* item, MsgHeader* h) {
    const ssize_t r = recv(item->fd, item->header + item->have, sizeof(item->header) - item->have,
                           MSG_DONTWAIT);
    if (r == 0) return -1;
    if (r < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    item->have += static_cast<size_t>(r);
    if (item->have < sizeof(item->header)) {
        // The rest must follow soon (a hello keeps the deadline it got at accept).
        if (mWaiting.insert(item).second) {
            item->deadline = std::chrono::steady_clock::now() + kStallLimit;
        }
        return 0;
    }
    memcpy(h, item->header, sizeof(*h));
    item->have = 0;
    mWaiting.erase(item);
    return 1;
}

void Endpoint::closeItem(IoItem* item) {
    mWaiting.erase(item);
    epoll_ctl(mEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
    if (item->peer != nullptr) {
        item->peer->dropControl(item->fd);
    } else {
        close(item->fd);
    }
    mItems.remove(item);
}

void Endpoint::handleHello(IoItem* item) {
    MsgHeader h{};
    const int got = readHeader(item, &h);
    if (got == 0) return;
    if (got < 0 || h.magic != wire::kMagic || h.kind != wire::HELLO || h.dataSize != 0 ||
        h.objCount != 0) {
        closeItem(item);
        return;
    }
    if (h.arg == wire::kCallChannel) {
        epoll_ctl(mEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
        mEvents->callChannel(item->fd, item->pid, item->uid);
        mItems.remove(item);
        return;
    }
    if (h.arg != wire::kControlChannel) {
        closeItem(item);
        return;
    }
    wire::limitSendWait(item->fd);
    std::shared_ptr<Peer> peer = mEvents->controlChannel(item->pid);
    peer->addControl(item->fd);
    item->peer = peer;
    item->type = IoItem::CONTROL;
}

void Endpoint::handleControl(IoItem* item) {
    // A few messages at a time, so that one busy peer does not keep the others waiting.
    for (int i = 0; i < 16; i++) {
        MsgHeader h{};
        const int got = readHeader(item, &h);
        if (got == 0) return;
        if (got < 0 || h.magic != wire::kMagic ||
            !mEvents->controlMessage(h, item->peer.get(), item->fd)) {
            endControl(item);
            return;
        }
    }
}

void Endpoint::endControl(IoItem* item) {
    // The process is gone when its last control channel ends.
    std::shared_ptr<Peer> peer = item->peer;
    epoll_ctl(mEpoll, EPOLL_CTL_DEL, item->fd, nullptr);
    mWaiting.erase(item);
    const bool last = peer->dropControl(item->fd);
    mItems.remove(item);
    if (!last) return;
    mEvents->peerEnded(peer);
    // The service manager hears of every process's end: it takes away what a killed one left.
    if (mContextManager.load() && peer->pid() != mSelf) {
        if (mReap.size() >= 1024) mReap.erase(mReap.begin());
        mReap.emplace_back(peer->pid(), 64);
        reapEndpoints();
    }
}

void Endpoint::reapEndpoints() {
    // A process's listener closes as it dies, about when its control channels end: one that
    // still listens is looked at again on later events, a few times.
    for (auto it = mReap.begin(); it != mReap.end();) {
        const std::string path = wire::endpointPath(std::to_string(it->first));
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0) {
            it = mReap.erase(it);  // it took it along
        } else if (unused(path)) {
            unlink(path.c_str());
            it = mReap.erase(it);
        } else if (--it->second <= 0) {
            it = mReap.erase(it);  // alive (or another process of that pid)
        } else {
            ++it;
        }
    }
}

}  // namespace android

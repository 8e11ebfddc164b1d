// The process state's internals, shared by the runtime's sources.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <utils/Mutex.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include "Peer.h"

namespace android {

constexpr size_t kDefaultMaxThreads = 15;

// What the I/O thread watches.
struct IoItem {
    enum Type { LISTEN, HELLO, CONTROL } type;
    int fd;
    pid_t pid;
    uid_t uid;
    std::shared_ptr<Peer> peer;
};


// A call channel that another process opened to this one; pool threads read it in turn.
struct PoolChannel {
    int fd;
    pid_t pid;
    uid_t uid;
    // Held while the channel is handed back to epoll, and taken by the reader that ends it:
    // the hand-over completes before the channel is closed (epoll alone does not order the
    // two threads, as far as the thread sanitizer can tell).
    std::mutex handover;
};

// Internal scoped locks are the timed Autolock, as in the platform's runtime on the board.
class ProcessState::Impl {
public:
    struct Export {
        BBinder* raw = nullptr;
        wp<BBinder> weak;
        std::map<pid_t, int64_t> counts;  // references held by each other process
        sp<BBinder> holder;               // set while any other process holds a reference
        bool pinned = false;              // the context object
    };

    struct HandleEntry {
        pid_t owner = -1;
        uint64_t id = 0;
        std::shared_ptr<Peer> peer;
        BpBinder* raw = nullptr;
        wp<BpBinder> proxy;
        bool wireRef = false;  // the owner counts a reference for this proxy
        bool dead = false;
    };

    struct AcquireWait {
        Peer* peer;
        bool done = false;
        status_t status = NO_ERROR;
    };

    struct AsyncCall {
        sp<BBinder> target;
        uint32_t code;
        uint32_t flags;
        std::unique_ptr<Parcel> data;
        pid_t pid;
        uid_t uid;
    };

    struct AsyncQueue {
        bool busy = false;
        std::deque<AsyncCall> pending;
    };

    pid_t selfPid = getpid();

    Mutex lock;  // endpoint and pool state
    bool contextManager = false;
    bool endpointTried = false;
    bool endpointOk = false;
    int listenFd = -1;
    int ioEpoll = -1;
    int poolEpoll = -1;
    int workEvent = -1;
    bool poolStarted = false;
    size_t maxThreads = kDefaultMaxThreads;
    size_t spawned = 0;
    size_t idle = 0;

    Mutex workLock;
    std::deque<std::function<void()>> work;

    Mutex exportLock;
    std::unordered_map<uint64_t, Export> exports;
    uint64_t nextExportId = 1;

    Mutex handleLock;
    std::vector<HandleEntry> handles{HandleEntry{}};  // handle 0: the context object
    std::map<std::pair<pid_t, uint64_t>, int32_t> byKey;

    Mutex peerLock;
    std::unordered_map<pid_t, std::shared_ptr<Peer>> peers;
    pid_t contextPid = -1;

    std::mutex acquireLock;
    std::condition_variable acquireCond;
    std::unordered_map<uint64_t, AcquireWait> acquires;
    uint64_t nextSeq = 1;

    Mutex asyncLock;
    std::unordered_map<uint64_t, AsyncQueue> async;

    Mutex trackLock;
    std::unordered_set<const void*> tracked;
    template <class T> T* track(T* p);
    template <class T> void untrack(T* p);

    bool ensureEndpoint();
    uint64_t randomId();  // under exportLock
    void ioLoop();
    void poolLoop();
    void spawn();
    void queueWork(std::function<void()> fn);

    std::shared_ptr<Peer> peerFor(pid_t pid);
    std::shared_ptr<Peer> newPeer(pid_t pid);  // under peerLock; replaces any of that pid
    std::shared_ptr<Peer> contextPeer();
    bool ensureControl(const std::shared_ptr<Peer>& peer);
    bool sendControl(const std::shared_ptr<Peer>& peer, uint32_t kind, uint64_t target,
                     uint64_t arg);
    status_t acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id);
    status_t acquireLocal(uint64_t id, pid_t pid);
    void releaseLocal(uint64_t id, pid_t pid, int64_t n);
    sp<BBinder> localObject(uint64_t id);
    sp<IBinder> proxyFor(pid_t owner, uint64_t id, status_t* err);

    void watch(IoItem item);  // the I/O thread reads item.fd from now on
    void handleHello(IoItem* item);
    void handleControl(IoItem* item);
    void closeIoItem(IoItem* item);
    void dispatchAsync(AsyncCall call, uint64_t id, void (*rearm)(void*), void* rearmArg);
};

}  // namespace android

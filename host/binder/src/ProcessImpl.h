// The process state's internals, shared by the runtime's sources: its tables and every lock of
// the runtime, with the order in which they may be taken.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

#include "Wire.h"

namespace android {

// Lock order. A thread that holds one of these locks may take only locks further down this
// list, never one above it or a second of the same rank:
//   Endpoint   Impl::lock           endpoint and pool state
//   Async      Impl::asyncLock      one-way call queues
//   Handover   PoolChannel::handover
//   Handles    Impl::handleLock     remote handles
//   Proxy      BpBinder::mLock      (the runtime takes it only to mark a proxy dead)
//   Exports    Impl::exportLock     local objects known to other processes
//   Peers      Impl::peerLock
//   PeerWrite  Peer::writeLock
//   Acquire    Impl::acquireLock    reference requests in flight
//   Work       Impl::workLock       work queued for the pool
//   Track      Impl::trackLock
// Debug builds check the order on every acquisition (lockorder::Held).
enum class Rank { Endpoint = 1, Async, Handover, Handles, Proxy, Exports, Peers, PeerWrite, Acquire, Work, Track };

namespace lockorder {

// Marks `rank` as held by this thread while alive; debug builds abort on a lock taken out of
// order. Constructed before the lock is taken, destroyed after it is released.
class Held {
public:
    explicit Held(Rank rank);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
#ifndef NDEBUG
    Rank mRank;
#endif
};

#ifdef NDEBUG
inline Held::Held(Rank) {}
inline Held::~Held() {}
#endif

}  // namespace lockorder

// The timed scoped lock (as in the platform's runtime on the board), checked against the order.
class Lock {
public:
    Lock(Mutex& mutex, Rank rank) : mOrder(rank), mHeld(mutex) {}

private:
    lockorder::Held mOrder;
    Mutex::Autolock mHeld;
};

// Another process of the board root, as this process knows it.
struct Peer {
    pid_t pid = 0;
    std::string path;              // its endpoint
    Mutex writeLock;               // Rank::PeerWrite: one writer at a time on the control channel
    std::vector<int> controlFds;   // under writeLock; the I/O thread reads them
    std::atomic<bool> dead{false};
    std::vector<int32_t> handles;  // under Impl::handleLock: this process's handles of its objects
};

constexpr size_t kDefaultMaxThreads = 15;

// What the I/O thread watches. Its reads never wait: a header arrives in parts, kept here.
struct IoItem {
    enum Type { LISTEN, HELLO, CONTROL } type;
    int fd;
    pid_t pid;
    uid_t uid;
    std::shared_ptr<Peer> peer;
    uint8_t header[sizeof(wire::MsgHeader)] = {};
    size_t have = 0;  // bytes of `header` received
    std::chrono::steady_clock::time_point deadline{};  // for the hello, or the header's rest
};

// How long a connection may take to say what it is for, or to finish a header it started.
constexpr std::chrono::seconds kStallLimit{2};

// A call channel that another process opened to this one; pool threads read it in turn (the
// one that answered a call may go on reading it, see runChannel).
struct PoolChannel {
    int fd;
    pid_t pid;
    uid_t uid;
    // Rank::Handover. Held while the channel is handed back to epoll, and taken by the reader
    // that ends it: the hand-over completes before the channel is closed (epoll alone does not
    // order the two threads, as far as the thread sanitizer can tell).
    std::mutex handover;
};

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

    Mutex lock;  // Rank::Endpoint
    bool contextManager = false;
    bool endpointTried = false;
    bool endpointOk = false;
    int listenFd = -1;
    std::string endpointDir;   // the folder listened in
    std::string rootVariable;  // BOARD_ROOT as it was when endpointDir was last checked
    int ioEpoll = -1;
    int poolEpoll = -1;
    int workEvent = -1;
    bool poolStarted = false;
    size_t maxThreads = kDefaultMaxThreads;
    size_t spawned = 0;
    std::atomic<size_t> idle{0};  // pool threads waiting on poolEpoll; written under lock
    // Set under lock once the endpoint is up: 1 context manager, 2 other process; then
    // `rootSeen` is the BOARD_ROOT it listens under (kept in `roots`, never freed).
    std::atomic<int> ready{0};
    std::atomic<const std::string*> rootSeen{nullptr};
    std::vector<std::unique_ptr<const std::string>> roots;

    Mutex workLock;  // Rank::Work
    std::deque<std::function<void()>> work;

    Mutex exportLock;  // Rank::Exports
    std::unordered_map<uint64_t, Export> exports;
    std::unordered_map<pid_t, std::unordered_set<uint64_t>> heldBy;  // ids each process holds
    uint64_t nextExportId = 1;

    Mutex handleLock;  // Rank::Handles
    std::vector<HandleEntry> handles{HandleEntry{}};  // handle 0: the context object
    std::vector<int32_t> freeHandles;  // entries whose proxy is gone, for the next new proxy
    std::map<std::pair<pid_t, uint64_t>, int32_t> byKey;

    Mutex peerLock;  // Rank::Peers
    std::unordered_map<pid_t, std::shared_ptr<Peer>> peers;
    pid_t contextPid = -1;

    std::mutex acquireLock;  // Rank::Acquire
    std::condition_variable acquireCond;
    std::unordered_map<uint64_t, AcquireWait> acquires;
    uint64_t nextSeq = 1;

    Mutex asyncLock;  // Rank::Async
    std::unordered_map<uint64_t, AsyncQueue> async;

    // The I/O thread's own: items with a deadline (silent new connections, started headers).
    std::unordered_set<IoItem*> waiting;

    Mutex trackLock;  // Rank::Track
    std::unordered_set<const void*> tracked;
    template <class T> T* track(T* p);
    template <class T> void untrack(T* p);

    // Endpoint.cpp: the endpoint and the I/O thread that reads the control channels.
    bool ensureEndpoint();
    bool rootChanged();  // under lock
    void publishRoot();  // under lock: rootSeen becomes rootVariable
    void listenAgain();  // under lock: listens in the board root now in force
    void ioLoop();
    IoItem* watch(IoItem item);  // the I/O thread reads item.fd from now on
    int readHeader(IoItem* item, wire::MsgHeader* h);  // 1: one read, 0: not yet, -1: ended
    void handleHello(IoItem* item);
    void handleControl(IoItem* item);
    void endControl(IoItem* item);  // a control channel ends; the peer dies with its last
    void dropStalled();
    void closeIoItem(IoItem* item);
    // Peers.cpp: known peers and what is sent to them on the control channels.
    std::shared_ptr<Peer> peerFor(pid_t pid);
    std::shared_ptr<Peer> newPeer(pid_t pid);  // under peerLock; replaces any of that pid
    std::shared_ptr<Peer> contextPeer();
    bool ensureControl(const std::shared_ptr<Peer>& peer);
    bool sendControl(const std::shared_ptr<Peer>& peer, uint32_t kind, uint64_t target,
                     uint64_t arg);
    status_t acquireRemote(const std::shared_ptr<Peer>& peer, uint64_t id);

    // ObjectTable.cpp: local objects, remote handles and their reference counts.
    uint64_t randomId();  // under exportLock
    status_t acquireLocal(uint64_t id, pid_t pid);
    void releaseLocal(uint64_t id, pid_t pid, int64_t n);
    sp<BBinder> localObject(uint64_t id);
    sp<IBinder> proxyFor(pid_t owner, uint64_t id, status_t* err);

    // ThreadPool.cpp: pool threads and one-way ordering.
    void poolLoop();
    void runChannel(PoolChannel* ch);  // serves a call channel that epoll handed this thread
    void spawn();
    void queueWork(std::function<void()> fn);
    void dispatchAsync(AsyncCall call, uint64_t id, void (*rearm)(void*), void* rearmArg);
};

// The I/O items and channels live in epoll's data; listed here too, so that leak checkers
// (and a debugger) can see them.
template <class T>
T* ProcessState::Impl::track(T* p) {
    Lock l(trackLock, Rank::Track);
    tracked.insert(p);
    return p;
}

template <class T>
void ProcessState::Impl::untrack(T* p) {
    {
        Lock l(trackLock, Rank::Track);
        tracked.erase(p);
    }
    delete p;
}

}  // namespace android

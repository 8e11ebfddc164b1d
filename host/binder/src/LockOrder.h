// The runtime's locks and the order in which they may be taken. Each lock is a private member
// of the object it guards; the order follows from which object calls which, and debug builds
// check it on every acquisition as a backstop.
#pragma once

#include <unordered_set>

#include <utils/Mutex.h>

namespace android {

// A thread that holds one of these locks may take only locks further down this list, never one
// above it or a second of the same rank:
//   Endpoint   Endpoint::mLock        the endpoint (made once; moves with the board root)
//   Pool       ThreadPool::mLock      pool size and idle threads
//   Async      ThreadPool::mAsyncLock one-way call queues
//   Handover   PoolChannel::handover
//   Handles    ObjectTable::mHandleLock  remote handles
//   Proxy      BpBinder::mLock        (the runtime takes it only to mark a proxy dead)
//   Exports    ObjectTable::mExportLock  local objects known to other processes
//   Peers      PeerSet::mLock
//   PeerWrite  Peer::mWriteLock
//   Acquire    PeerSet::mAcquireLock  reference requests in flight
//   Work       ThreadPool::mWorkLock  work queued for the pool
//   Track      TrackedSet::mLock
enum class Rank {
    Endpoint = 1, Pool, Async, Handover, Handles, Proxy, Exports, Peers, PeerWrite, Acquire,
    Work, Track
};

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

// A scoped lock checked against the order. The runtime holds its locks for moments, several
// times a call: without the board's timing of every hold.
class Lock {
public:
    Lock(Mutex& mutex, Rank rank) : mOrder(rank), mMutex(mutex) { mMutex.lock(); }
    ~Lock() { mMutex.unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    lockorder::Held mOrder;
    Mutex& mMutex;
};

// The timed scoped lock (as in the platform's runtime on the board: a hold of seconds is
// reported), for a lock held while waiting on a peer's socket.
class TimedLock {
public:
    TimedLock(Mutex& mutex, Rank rank) : mOrder(rank), mHeld(mutex) {}

private:
    lockorder::Held mOrder;
    Mutex::Autolock mHeld;
};

// Objects that live only in epoll's data (I/O items, call channels), listed too so that leak
// checkers (and a debugger) can see them. Deletes what it is given back.
template <class T>
class TrackedSet {
public:
    T* add(T* p) {
        Lock l(mLock, Rank::Track);
        mItems.insert(p);
        return p;
    }
    void remove(T* p) {
        {
            Lock l(mLock, Rank::Track);
            mItems.erase(p);
        }
        delete p;
    }

private:
    Mutex mLock;
    std::unordered_set<const T*> mItems;
};

}  // namespace android

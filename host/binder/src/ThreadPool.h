// The thread pool: pool threads take call channels (and queued work such as obituaries) from
// one epoll set in turn; one-way calls to one object run one after the other, in order.
#pragma once

#include <stdint.h>
#include <sys/epoll.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <binder/Binder.h>
#include <binder/Parcel.h>

#include "LockOrder.h"

namespace android {

// A one-way call, queued behind the others to its object.
struct AsyncCall {
    sp<BBinder> target;
    uint32_t code;
    uint32_t flags;
    std::unique_ptr<Parcel> data;
    pid_t pid;
    uid_t uid;
};

class ThreadPool {
public:
    constexpr static size_t kDefaultMaxThreads = 15;

    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The epoll set and the work event; false when they cannot be made.
    bool open();
    // A call channel another process opened: the pool reads it from now on.
    void addChannel(int fd, pid_t pid, uid_t uid);

    // startThreadPool: true the first time only.
    bool markStarted();
    // One more pool thread (spawnPooledThread).
    void spawnOne();
    void setMaxThreads(size_t n);
    // joinThreadPool: this thread serves until the process ends.
    void join();

    // Runs `fn` on a pool thread.
    void queueWork(std::function<void()> fn);
    // Runs `call` to the object `id` after the one-way calls before it; `rearm` hands the
    // channel on once the order is fixed.
    void dispatchAsync(AsyncCall call, uint64_t id, void (*rearm)(void*), void* rearmArg);

    // At a normal exit: pool threads take no new work, and what they run already ends first
    // (up to a second).
    static void quiesceAtExit();
    static bool exiting();

private:
    struct Channel;
    struct AsyncQueue {
        bool busy = false;
        std::deque<AsyncCall> pending;
    };

    void spawn();
    void loop();
    // Serves what epoll handed this thread; true when *ev is another event to handle next.
    bool handle(epoll_event* ev);
    bool runChannel(Channel* ch, epoll_event* next);
    void arm(Channel* ch, int op);
    static void rearm(void* ch);

    int mEpoll = -1;
    int mWorkEvent = -1;

    Mutex mLock;  // Rank::Pool
    bool mStarted = false;
    size_t mMaxThreads = kDefaultMaxThreads;
    size_t mSpawned = 0;
    std::atomic<size_t> mIdle{0};  // threads waiting on the set; written under mLock
    // Channels (and work) armed in the set. With none armed, a thread that stays on its
    // caller's channel while none waits on the set leaves nothing waiting; with some, it looks
    // at the set every kLookEvery.
    std::atomic<int> mArmed{0};
    static constexpr std::chrono::microseconds kLookEvery{200};

    Mutex mAsyncLock;  // Rank::Async
    std::unordered_map<uint64_t, AsyncQueue> mAsync;

    Mutex mWorkLock;  // Rank::Work
    std::deque<std::function<void()>> mWork;

    TrackedSet<Channel> mChannels;
};

}  // namespace android

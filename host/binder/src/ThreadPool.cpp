// The thread pool. A thread that answered a call reads that channel itself for the caller's
// next one (two system calls a call, no hand-over) while another thread waits on the set; in a
// full pool it looks at the set itself now and then (see runChannel).
#include "ThreadPool.h"

#include <pthread.h>
#include <stdio.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>

#include <binder/IPCThreadState.h>

#include "Hot.h"
#include "Message.h"
#include "Runtime.h"
#include "Wire.h"

namespace android {

// A call channel that another process opened to this one; pool threads read it in turn.
struct ThreadPool::Channel {
    ThreadPool* pool;
    int fd;
    pid_t pid;
    uid_t uid;
    // Rank::Handover. Held while the channel is handed back to epoll, and taken by the reader
    // that ends it: the hand-over completes before the channel is closed (epoll alone does not
    // order the two threads, as far as the thread sanitizer can tell).
    std::mutex handover;
};

namespace {

// Whether a pool thread runs work (see quiesceAtExit): a flag of each thread's own, on a line of
// its own. Every call marks its thread busy and idle again; one counter for all of them would
// pass its line from thread to thread. Kept until the process ends, as pool threads run.
struct alignas(64) BusyFlag {
    std::atomic<bool> busy{false};
    BusyFlag* next = nullptr;
};
std::atomic<BusyFlag*> gBusyFlags{nullptr};
std::atomic<bool> gPoolExiting{false};
__attribute__((tls_model("initial-exec"))) thread_local BusyFlag* tBusy = nullptr;

BusyFlag* busyFlag() {
    if (tBusy == nullptr) {
        BusyFlag* f = new BusyFlag;
        f->next = gBusyFlags.load();
        while (!gBusyFlags.compare_exchange_weak(f->next, f)) {
        }
        tBusy = f;
    }
    return tBusy;
}

// Busy, then whether the process exits (in this order: quiesceAtExit sets the one and reads the
// other the other way round).
void markBusy(BusyFlag* f) { f->busy.store(true, std::memory_order_seq_cst); }
void markIdle(BusyFlag* f) { f->busy.store(false, std::memory_order_release); }

// Called while marked busy: once the process exits, the thread takes no new work and waits for
// exit to end it.
void parkIfExiting(BusyFlag* f) {
    if (!gPoolExiting.load()) return;
    markIdle(f);
    for (;;) pause();
}

void runAsync(AsyncCall& call) {
    runtime::Serving serving(call.pid, call.uid, call.flags);
    Parcel reply;
    call.target->transact(call.code, *call.data, &reply, call.flags);
}

}  // namespace

bool ThreadPool::open() {
    mEpoll = epoll_create1(EPOLL_CLOEXEC);
    mWorkEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (mEpoll < 0 || mWorkEvent < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;
    return epoll_ctl(mEpoll, EPOLL_CTL_ADD, mWorkEvent, &ev) == 0;
}

void ThreadPool::arm(Channel* ch, int op) {
    mArmed.fetch_add(1);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = ch;
    epoll_ctl(mEpoll, op, ch->fd, &ev);
}

void ThreadPool::addChannel(int fd, pid_t pid, uid_t uid) {
    wire::waitOnCall(fd);  // a pool thread that stays on it goes back in time
    arm(mChannels.add(new Channel{this, fd, pid, uid, {}}), EPOLL_CTL_ADD);
}

void ThreadPool::rearm(void* arg) {
    Channel* ch = static_cast<Channel*>(arg);
    lockorder::Held order(Rank::Handover);
    std::lock_guard<std::mutex> l(ch->handover);
    ch->pool->arm(ch, EPOLL_CTL_MOD);
}

bool ThreadPool::markStarted() {
    Lock l(mLock, Rank::Pool);
    if (mStarted) return false;
    mStarted = true;
    return true;
}

void ThreadPool::spawnOne() {
    {
        Lock l(mLock, Rank::Pool);
        mSpawned++;
    }
    spawn();
}

void ThreadPool::setMaxThreads(size_t n) {
    Lock l(mLock, Rank::Pool);
    mMaxThreads = n;
}

void ThreadPool::join() {
    {
        Lock l(mLock, Rank::Pool);
        mIdle++;
    }
    loop();
}

void ThreadPool::spawn() {
    static std::atomic<int> serial{1};
    const int n = serial.fetch_add(1);
    std::thread([this, n] {
        char name[16];
        snprintf(name, sizeof(name), "Binder_%X", n);
        pthread_setname_np(pthread_self(), name);
        join();
    }).detach();
}

void ThreadPool::queueWork(std::function<void()> fn) {
    {
        Lock l(mWorkLock, Rank::Work);
        mWork.push_back(std::move(fn));
    }
    if (mWorkEvent >= 0) {
        mArmed.fetch_add(1);
        const uint64_t one = 1;
        ssize_t n = ::write(mWorkEvent, &one, sizeof(one));
        (void)n;
    }
}

void ThreadPool::loop() {
    IPCThreadState::self();
    for (;;) {
        epoll_event ev{};
        const int n = epoll_wait(mEpoll, &ev, 1, -1);
        if (n <= 0) continue;
        bool more = false;
        {
            Lock l(mLock, Rank::Pool);
            mIdle--;
            if (mIdle == 0 && mStarted && mSpawned < mMaxThreads) {
                mSpawned++;
                more = true;
            }
        }
        if (more) spawn();

        BusyFlag* const busy = busyFlag();
        markBusy(busy);
        parkIfExiting(busy);
        while (handle(&ev)) {
        }
        markIdle(busy);
        {
            Lock l(mLock, Rank::Pool);
            mIdle++;
        }
    }
}

bool ThreadPool::handle(epoll_event* ev) {
    if (ev->data.ptr == nullptr) {
        uint64_t v = 0;
        if (::read(mWorkEvent, &v, sizeof(v)) != sizeof(v)) return false;  // another took it
        mArmed.fetch_sub(1);
        std::function<void()> fn;
        {
            Lock l(mWorkLock, Rank::Work);
            if (!mWork.empty()) {
                fn = std::move(mWork.front());
                mWork.pop_front();
            }
        }
        if (fn) fn();
        return false;
    }
    mArmed.fetch_sub(1);
    Channel* ch = static_cast<Channel*>(ev->data.ptr);
    {
        lockorder::Held order(Rank::Handover);
        std::lock_guard<std::mutex> l(ch->handover);
    }
    return runChannel(ch, ev);
}

BINDER_HOT bool ThreadPool::runChannel(Channel* ch, epoll_event* next) {
    // After a call the caller's next one usually follows at once: this thread stays on the
    // channel and reads it directly while another pool thread waits on the set for the other
    // channels. With none waiting there (a full pool) it looks at the set itself now and then,
    // which costs less than handing every call back: what is ready there is taken next, and
    // this channel goes back. It goes back too when the caller stays quiet a while.
    auto looked = std::chrono::steady_clock::now();
    runtime::Message msg;
    bool ok = runtime::readMessage(ch->fd, &msg);
    for (;;) {
        if (!ok) {
            // The calling thread went away (or sent garbage): drop its channel.
            epoll_ctl(mEpoll, EPOLL_CTL_DEL, ch->fd, nullptr);
            close(ch->fd);
            mChannels.remove(ch);
            return false;
        }
        if (msg.h.kind != wire::TRANSACTION) {
            rearm(ch);
            return false;
        }
        if ((msg.h.flags & IBinder::FLAG_ONEWAY) != 0) {
            runtime::serve(ch->fd, ch->pid, ch->uid, &msg, rearm, ch);
            return false;
        }
        runtime::serve(ch->fd, ch->pid, ch->uid, &msg, nullptr, nullptr);
        if (mIdle.load() == 0 && mArmed.load() != 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now - looked >= kLookEvery) {
                looked = now;
                if (epoll_wait(mEpoll, next, 1, 0) == 1) {
                    rearm(ch);
                    return true;
                }
            }
        }
        // Not busy while it waits: exit need not wait for a caller that stays quiet.
        BusyFlag* const busy = tBusy;  // set by loop
        markIdle(busy);
        msg.reset();
        const int got = runtime::readMessageWithin(ch->fd, &msg);
        markBusy(busy);
        if (got == 0) {
            rearm(ch);
            return false;
        }
        parkIfExiting(busy);
        ok = got > 0;
    }
}

void ThreadPool::quiesceAtExit() {
    gPoolExiting.store(true);
    auto anyBusy = [] {
        for (BusyFlag* f = gBusyFlags.load(); f != nullptr; f = f->next) {
            if (f->busy.load()) return true;
        }
        return false;
    };
    for (int i = 0; i < 1000 && anyBusy(); ++i) usleep(1000);
}

bool ThreadPool::exiting() { return gPoolExiting.load(); }

void ThreadPool::dispatchAsync(AsyncCall call, uint64_t id, void (*rearmFn)(void*),
                               void* rearmArg) {
    // One-way calls to one object run one after the other, in the order they arrived: the
    // order is fixed here, before the channel is handed to the next reader.
    {
        Lock l(mAsyncLock, Rank::Async);
        AsyncQueue& q = mAsync[id];
        if (q.busy) {
            q.pending.push_back(std::move(call));
            if (rearmFn != nullptr) rearmFn(rearmArg);
            return;
        }
        q.busy = true;
    }
    if (rearmFn != nullptr) rearmFn(rearmArg);
    for (;;) {
        runAsync(call);
        call.target.clear();
        call.data.reset();
        Lock l(mAsyncLock, Rank::Async);
        AsyncQueue& q = mAsync[id];
        if (q.pending.empty()) {
            mAsync.erase(id);
            return;
        }
        call = std::move(q.pending.front());
        q.pending.pop_front();
    }
}

}  // namespace android

// The thread pool: pool threads take call channels (and queued work such as obituaries) from
// one epoll set in turn, and one-way calls to one object run one after the other, in order. A
// thread that answered a call reads that channel itself for the caller's next one (two system
// calls a call, no hand-over) while another thread waits on the set.
#include <pthread.h>
#include <stdio.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <binder/IPCThreadState.h>

#include "ProcessImpl.h"
#include "Runtime.h"

namespace android {

using Impl = ProcessState::Impl;

namespace {

// Pool threads running work, and whether the process is exiting (see quiescePoolAtExit).
std::atomic<int> gPoolBusy{0};
std::atomic<bool> gPoolExiting{false};

// Called while counted busy: once the process exits, the thread takes no new work and waits for
// exit to end it.
void parkIfExiting() {
    if (!gPoolExiting.load()) return;
    gPoolBusy.fetch_sub(1);
    for (;;) pause();
}

void rearmPoolChannel(void* arg) {
    PoolChannel* ch = static_cast<PoolChannel*>(arg);
    lockorder::Held order(Rank::Handover);
    std::lock_guard<std::mutex> l(ch->handover);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.ptr = ch;
    epoll_ctl(runtime::process()->poolEpoll, EPOLL_CTL_MOD, ch->fd, &ev);
}

void runAsync(Impl::AsyncCall& call) {
    runtime::Serving serving(call.pid, call.uid, call.flags);
    Parcel reply;
    call.target->transact(call.code, *call.data, &reply, call.flags);
}

}  // namespace

void Impl::spawn() {
    static std::atomic<int> serial{1};
    const int n = serial.fetch_add(1);
    std::thread([this, n] {
        char name[16];
        snprintf(name, sizeof(name), "Binder_%X", n);
        pthread_setname_np(pthread_self(), name);
        {
            Lock l(lock, Rank::Endpoint);
            idle++;
        }
        poolLoop();
    }).detach();
}

void Impl::queueWork(std::function<void()> fn) {
    {
        Lock l(workLock, Rank::Work);
        work.push_back(std::move(fn));
    }
    if (workEvent >= 0) {
        const uint64_t one = 1;
        ssize_t n = ::write(workEvent, &one, sizeof(one));
        (void)n;
    }
}

void Impl::poolLoop() {
    IPCThreadState::self();
    for (;;) {
        epoll_event ev{};
        const int n = epoll_wait(poolEpoll, &ev, 1, -1);
        if (n <= 0) continue;
        bool more = false;
        {
            Lock l(lock, Rank::Endpoint);
            idle--;
            if (idle == 0 && poolStarted && spawned < maxThreads) {
                spawned++;
                more = true;
            }
        }
        if (more) spawn();

        gPoolBusy.fetch_add(1);
        parkIfExiting();
        if (ev.data.ptr == nullptr) {
            uint64_t v = 0;
            if (::read(workEvent, &v, sizeof(v)) == sizeof(v)) {
                std::function<void()> fn;
                {
                    Lock l(workLock, Rank::Work);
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
                lockorder::Held order(Rank::Handover);
                std::lock_guard<std::mutex> l(ch->handover);
            }
            runChannel(ch);
        }
        gPoolBusy.fetch_sub(1);
        {
            Lock l(lock, Rank::Endpoint);
            idle++;
        }
    }
}

void Impl::runChannel(PoolChannel* ch) {
    // After a call the caller's next one usually follows at once: this thread stays on the
    // channel and reads it directly, as long as another pool thread waits on the set for the
    // other channels (it goes back once none does, or when the caller stays quiet a while).
    runtime::Message msg;
    bool ok = runtime::readMessage(ch->fd, &msg);
    for (;;) {
        if (!ok) {
            // The calling thread went away (or sent garbage): drop its channel.
            epoll_ctl(poolEpoll, EPOLL_CTL_DEL, ch->fd, nullptr);
            close(ch->fd);
            untrack(ch);
            return;
        }
        if (msg.h.kind != wire::TRANSACTION) {
            rearmPoolChannel(ch);
            return;
        }
        if ((msg.h.flags & IBinder::FLAG_ONEWAY) != 0) {
            runtime::serve(ch->fd, ch->pid, ch->uid, &msg, rearmPoolChannel, ch);
            return;
        }
        runtime::serve(ch->fd, ch->pid, ch->uid, &msg, nullptr, nullptr);
        if (idle.load() == 0) {
            rearmPoolChannel(ch);
            return;
        }
        // Not busy while it waits: exit need not wait for a caller that stays quiet.
        gPoolBusy.fetch_sub(1);
        msg.reset();
        const int got = runtime::readMessageWithin(ch->fd, &msg);
        gPoolBusy.fetch_add(1);
        if (got == 0) {
            rearmPoolChannel(ch);
            return;
        }
        parkIfExiting();
        ok = got > 0;
    }
}

void runtime::quiescePoolAtExit() {
    gPoolExiting.store(true);
    for (int i = 0; i < 1000 && gPoolBusy.load() > 0; ++i) usleep(1000);
}

void Impl::dispatchAsync(AsyncCall call, uint64_t id, void (*rearm)(void*), void* rearmArg) {
    // One-way calls to one object run one after the other, in the order they arrived: the
    // order is fixed here, before the channel is handed to the next reader.
    {
        Lock l(asyncLock, Rank::Async);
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
        runAsync(call);
        call.target.clear();
        call.data.reset();
        Lock l(asyncLock, Rank::Async);
        AsyncQueue& q = async[id];
        if (q.pending.empty()) {
            async.erase(id);
            return;
        }
        call = std::move(q.pending.front());
        q.pending.pop_front();
    }
}

}  // namespace android

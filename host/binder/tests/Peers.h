// Test processes: a child that serves a scripted binder object, and the objects it serves.
#pragma once

#include <gtest/gtest.h>

#include <binder/Binder.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace binder_test {

using namespace android;

inline pid_t tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Transaction codes of the scripted service.
enum : uint32_t {
    ECHO = IBinder::FIRST_CALL_TRANSACTION,  // int32 v -> int32 v + 1, String8 "echo"
    RETURN_STATUS,  // int32 status -> that status, with int32 77 in the reply
    CALL_BACK,      // binder cb, int32 n -> cb(CB_DOUBLE, n) synchronously; its result
    RECORD,         // one-way: int32 sender, int32 seq appended to the record list
    RECORDS,        // -> int32 count, then the pairs
    HOLD,           // binder b: kept
    GIVE_HELD,      // -> the kept binder
    CALL_HELD,      // int32 n -> held(ECHO, n)'s result
    DROP_HELD,      // forget the kept binder
    BLOCK,          // never returns (the test kills the service)
    CALLER,         // -> int32 calling pid, int32 calling uid
    BIG_REPLY,      // int32 n -> n bytes
    NESTED,         // binder cb, int32 depth -> depth 0: int32 tid; else cb(CB_NESTED, self, depth-1)
    ONEWAY_BACK,    // binder cb, int32 n: cb(CB_RECORD, n) one-way, from another thread
};

// Codes of the client's call-back object.
enum : uint32_t {
    CB_DOUBLE = 100,  // int32 n -> int32 2n
    CB_NESTED,        // binder service, int32 depth -> service(NESTED, cb, depth)'s reply
    CB_RECORD,        // int32 n: recorded
};

class ScriptedService : public BBinder {
public:
    // `blockedFd`: where a BLOCK call writes a byte once it holds its thread (-1: nowhere).
    explicit ScriptedService(int blockedFd = -1) : mBlockedFd(blockedFd) {}

    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        switch (code) {
            case ECHO: {
                reply->writeInt32(data.readInt32() + 1);
                reply->writeString8(String8("echo"));
                return NO_ERROR;
            }
            case RETURN_STATUS: {
                const int32_t st = data.readInt32();
                reply->writeInt32(77);
                return st;
            }
            case CALL_BACK: {
                sp<IBinder> cb = data.readStrongBinder();
                const int32_t n = data.readInt32();
                if (cb == nullptr) return BAD_VALUE;
                Parcel req, rep;
                req.writeInt32(n);
                const status_t st = cb->transact(CB_DOUBLE, req, &rep);
                reply->writeInt32(st == NO_ERROR ? rep.readInt32() : st);
                return NO_ERROR;
            }
            case RECORD: {
                const int32_t sender = data.readInt32();
                const int32_t seq = data.readInt32();
                // A little work, so that a second pool thread could overtake if order broke.
                if (seq % 7 == 0) usleep(200);
                std::lock_guard<std::mutex> l(mLock);
                mRecords.push_back({sender, seq});
                return NO_ERROR;
            }
            case RECORDS: {
                std::lock_guard<std::mutex> l(mLock);
                reply->writeInt32(static_cast<int32_t>(mRecords.size()));
                for (auto& r : mRecords) {
                    reply->writeInt32(r.first);
                    reply->writeInt32(r.second);
                }
                return NO_ERROR;
            }
            case HOLD: {
                sp<IBinder> b = data.readStrongBinder();
                std::lock_guard<std::mutex> l(mLock);
                mHeld = b;
                return NO_ERROR;
            }
            case GIVE_HELD: {
                std::lock_guard<std::mutex> l(mLock);
                reply->writeStrongBinder(mHeld);
                return NO_ERROR;
            }
            case CALL_HELD: {
                sp<IBinder> held;
                {
                    std::lock_guard<std::mutex> l(mLock);
                    held = mHeld;
                }
                if (held == nullptr) return BAD_VALUE;
                Parcel req, rep;
                req.writeInt32(data.readInt32());
                const status_t st = held->transact(ECHO, req, &rep);
                reply->writeInt32(st == NO_ERROR ? rep.readInt32() : st);
                return NO_ERROR;
            }
            case DROP_HELD: {
                sp<IBinder> old;
                std::lock_guard<std::mutex> l(mLock);
                old = mHeld;
                mHeld.clear();
                return NO_ERROR;
            }
            case BLOCK:
                if (mBlockedFd >= 0) {
                    const char c = 'b';
                    if (write(mBlockedFd, &c, 1) != 1) return UNKNOWN_ERROR;
                }
                for (;;) pause();
            case CALLER:
                reply->writeInt32(IPCThreadState::self()->getCallingPid());
                reply->writeInt32(static_cast<int32_t>(IPCThreadState::self()->getCallingUid()));
                return NO_ERROR;
            case BIG_REPLY: {
                const int32_t n = data.readInt32();
                void* d = reply->writeInplace(static_cast<size_t>(n));
                if (d == nullptr) return NO_MEMORY;
                memset(d, 0x5a, static_cast<size_t>(n));
                return NO_ERROR;
            }
            case NESTED: {
                sp<IBinder> cb = data.readStrongBinder();
                const int32_t depth = data.readInt32();
                if (depth == 0) {
                    reply->writeInt32(tid());
                    return NO_ERROR;
                }
                Parcel req;
                req.writeStrongBinder(this);
                req.writeInt32(depth - 1);
                return cb->transact(CB_NESTED, req, reply);
            }
            case ONEWAY_BACK: {
                sp<IBinder> cb = data.readStrongBinder();
                const int32_t n = data.readInt32();
                std::thread([cb, n] {
                    Parcel req;
                    req.writeInt32(n);
                    cb->transact(CB_RECORD, req, nullptr, IBinder::FLAG_ONEWAY);
                }).join();
                return NO_ERROR;
            }
            default:
                return BBinder::onTransact(code, data, reply, flags);
        }
    }

private:
    const int mBlockedFd;
    std::mutex mLock;
    std::vector<std::pair<int32_t, int32_t>> mRecords;
    sp<IBinder> mHeld;
};

// The client's call-back object: counts and records what reaches it.
class Callback : public BBinder {
public:
    explicit Callback(std::atomic<int>* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~Callback() override {
        if (mDestroyed != nullptr) mDestroyed->fetch_add(1);
    }

    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        switch (code) {
            case CB_DOUBLE:
                lastTid = tid();
                reply->writeInt32(2 * data.readInt32());
                return NO_ERROR;
            case CB_NESTED: {
                nestedTids.push_back(tid());
                sp<IBinder> service = data.readStrongBinder();
                const int32_t depth = data.readInt32();
                Parcel req;
                req.writeStrongBinder(this);
                req.writeInt32(depth);
                return service->transact(NESTED, req, reply);
            }
            case CB_RECORD: {
                std::lock_guard<std::mutex> l(mLock);
                records.push_back(data.readInt32());
                mCond.notify_all();
                return NO_ERROR;
            }
            default:
                return BBinder::onTransact(code, data, reply, flags);
        }
    }

    bool waitRecords(size_t n, int ms) {
        std::unique_lock<std::mutex> l(mLock);
        return mCond.wait_for(l, std::chrono::milliseconds(ms), [&] { return records.size() >= n; });
    }

    std::atomic<pid_t> lastTid{0};
    std::vector<pid_t> nestedTids;
    std::mutex mLock;
    std::condition_variable mCond;
    std::vector<int32_t> records;

private:
    std::atomic<int>* mDestroyed;
};

// Counts obituaries.
class DeathCounter : public IBinder::DeathRecipient {
public:
    void binderDied(const wp<IBinder>& who) override {
        std::lock_guard<std::mutex> l(mLock);
        deaths++;
        lastWho = who;
        onPoolThread = tid() != getpid();
        mCond.notify_all();
    }
    bool waitDeaths(int n, int ms) {
        std::unique_lock<std::mutex> l(mLock);
        return mCond.wait_for(l, std::chrono::milliseconds(ms), [&] { return deaths >= n; });
    }
    int count() {
        std::lock_guard<std::mutex> l(mLock);
        return deaths;
    }
    std::mutex mLock;
    std::condition_variable mCond;
    int deaths = 0;
    wp<IBinder> lastWho;
    bool onPoolThread = false;
};

// A child process, forked before the parent touches binder; killed and reaped at the end.
class Child {
public:
    explicit Child(const std::function<void()>& body) {
        const pid_t parent = getpid();
        mPid = fork();
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            body();
            _exit(0);
        }
    }
    ~Child() { kill(); }
    void kill() {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            int st = 0;
            waitpid(mPid, &st, 0);
            mPid = -1;
        }
    }
    // Waits for the child to end by itself; its wait status.
    int wait() {
        int st = -1;
        if (mPid > 0) waitpid(mPid, &st, 0);
        mPid = -1;
        return st;
    }
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
};

// Serves `service` under `name` with a started pool, until killed.
inline void serveForever(const char* name, const sp<IBinder>& service, bool pool = true) {
    defaultServiceManager()->addService(String16(name), service);
    if (pool) ProcessState::self()->startThreadPool();
    IPCThreadState::self()->joinThreadPool(true);
}

// Polls checkService: a child registers its service a moment after it starts.
inline sp<IBinder> waitService(const char* name, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        sp<IBinder> b = defaultServiceManager()->checkService(String16(name));
        if (b != nullptr || std::chrono::steady_clock::now() > end) return b;
        usleep(2000);
    }
}

// ECHO answers v + 1.
inline void expectEcho(const sp<IBinder>& svc, int32_t v) {
    Parcel d, r;
    d.writeInt32(v);
    ASSERT_EQ(svc->transact(ECHO, d, &r), NO_ERROR);
    EXPECT_EQ(r.readInt32(), v + 1);
}

// Reads `n` bytes from `fd` within `ms` in all (the BLOCK calls that hold their threads).
inline bool bytesArrive(int fd, int n, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (n > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char c;
        if (read(fd, &c, 1) != 1) return false;
        n--;
    }
    return true;
}

template <class Pred>
bool eventually(Pred pred, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(1000);
    }
    return true;
}

}  // namespace binder_test

// The subsystem's plain mutex object.
#pragma once

#include <atomic>
#include <pthread.h>

class Lock {
public:
    Lock();
    virtual ~Lock();
    virtual void lock();
    virtual void unlock();

    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pthread_mutex_t m_mutex;
};

// Holds a Lock for one scope.
class LockGuard {
public:
    explicit LockGuard(Lock& l) : m_lock(l) { m_lock.lock(); }
    ~LockGuard() { m_lock.unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Lock& m_lock;
};

// The one object of a kind, made by make() on first use; make runs under lock.
template <typename T, typename Make>
T* lazy_instance(std::atomic<T*>& slot, Lock& lock, Make make) {
    T* s = slot.load();
    if (s) return s;
    LockGuard g(lock);
    s = slot.load();
    if (!s) {
        s = make();
        slot.store(s);
    }
    return s;
}

// CLOCK_MONOTONIC in milliseconds, wrapping in 32 bits: the frame time base.
int monotonic_ms();

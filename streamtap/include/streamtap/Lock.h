// The subsystem's plain mutex object.
#pragma once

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

// CLOCK_MONOTONIC in milliseconds, wrapping in 32 bits: the frame time base.
int monotonic_ms();

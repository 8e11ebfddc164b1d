#include "streamtap/Lock.h"

#include <cstdint>
#include <ctime>

Lock::Lock() { pthread_mutex_init(&m_mutex, nullptr); }

Lock::~Lock() {
    pthread_mutex_lock(&m_mutex);
    pthread_mutex_unlock(&m_mutex);
    pthread_mutex_destroy(&m_mutex);
}

void Lock::lock() { pthread_mutex_lock(&m_mutex); }

void Lock::unlock() { pthread_mutex_unlock(&m_mutex); }

int monotonic_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t ms = static_cast<uint32_t>(ts.tv_sec) * 1000u + static_cast<uint32_t>(ts.tv_nsec / 1000000);
    return static_cast<int>(ms);
}

/*
 * Sets up the mutex, shared between processes on request, and times its scoped lock. Autolock
 * reads a replaceable clock when it is built and again after unlocking, and prints a warning with
 * the caller's place when the span is long.
 */
#include <utils/Mutex.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace android {

namespace {
int systemClock(struct timeval* tv) { return gettimeofday(tv, nullptr); }
std::atomic<Mutex::Autolock::Clock> gClock{systemClock};
}  // namespace

Mutex::Mutex(int type, const char*) {
    if (type == SHARED) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutex_init(&mMutex, &attr);
        pthread_mutexattr_destroy(&attr);
    } else {
        pthread_mutex_init(&mMutex, nullptr);
    }
}

Mutex::Autolock::Clock Mutex::Autolock::setClock(Clock clock) {
    // Returns the previous clock so a caller can put it back; null selects the system clock.
    return gClock.exchange(clock != nullptr ? clock : systemClock);
}

Mutex::Autolock::Autolock(Mutex& mutex, char* file, const char* function, int line)
    : mLock(mutex) {
    // Read before lock(), so the time spent waiting for the mutex counts too.
    gClock.load()(&start);
    std::memset(_file, 0, sizeof(_file));
    std::memset(_function, 0, sizeof(_function));
    _line = 0;
    if (file != nullptr) std::strncpy(_file, file, sizeof(_file) - 1);
    if (function != nullptr) std::strncpy(_function, function, sizeof(_function) - 1);
    _line = line;
    mLock.lock();
}

Mutex::Autolock::~Autolock() {
    // Unlocked first, so that printing never prolongs the hold.
    mLock.unlock();
    gClock.load()(&end);
    // Compares whole-second fields only: 10.1 to 12.9 gives 2 and stays silent.
    if (end.tv_sec - start.tv_sec > 2) {
        printf("[Warning]%s,%s,%d,This Function Costs Time %ld.%ld s\n", _file, _function, _line,
               static_cast<long>(end.tv_sec - start.tv_sec),
               static_cast<long>(end.tv_usec - start.tv_usec));
    }
}

}  // namespace android

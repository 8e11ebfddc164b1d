// The mutex of the service clients and the binder runtime, with the timed scoped lock.
// It stands in front of libutils' own header, so its layout must stay one pthread_mutex_t:
// libutils' Condition and Thread are compiled against that layout.
#ifndef PROJECT_UTILS_MUTEX_H
#define PROJECT_UTILS_MUTEX_H

// libutils' header uses this guard: defined here means it got in first (include order wrong);
// defining it keeps it out from now on.
#ifdef _LIBS_UTILS_MUTEX_H
#error "libutils' utils/Mutex.h was included before ours: link the target with `common`"
#endif
#define _LIBS_UTILS_MUTEX_H

#include <pthread.h>
#include <stdint.h>
#include <sys/time.h>
#include <sys/types.h>
#include <time.h>

#include <utils/Errors.h>
#include <utils/Timers.h>

// libutils' headers use these annotation macros; they are no-ops here.
#define THREAD_ANNOTATION_ATTRIBUTE__(x)
#define CAPABILITY(x)
#define SCOPED_CAPABILITY
#define GUARDED_BY(x)
#define PT_GUARDED_BY(x)
#define ACQUIRED_BEFORE(...)
#define ACQUIRED_AFTER(...)
#define REQUIRES(...)
#define REQUIRES_SHARED(...)
#define ACQUIRE(...)
#define ACQUIRE_SHARED(...)
#define RELEASE(...)
#define RELEASE_SHARED(...)
#define TRY_ACQUIRE(...)
#define TRY_ACQUIRE_SHARED(...)
#define EXCLUDES(...)
#define ASSERT_CAPABILITY(x)
#define ASSERT_SHARED_CAPABILITY(x)
#define RETURN_CAPABILITY(x)
#define NO_THREAD_SAFETY_ANALYSIS

namespace android {

class Condition;

class Mutex {
public:
    enum { PRIVATE = 0, SHARED = 1 };

    Mutex() { pthread_mutex_init(&mMutex, nullptr); }
    explicit Mutex(const char*) { pthread_mutex_init(&mMutex, nullptr); }
    explicit Mutex(int type, const char* name = nullptr);
    ~Mutex() { pthread_mutex_destroy(&mMutex); }

    status_t lock() { return -pthread_mutex_lock(&mMutex); }
    void unlock() { pthread_mutex_unlock(&mMutex); }
    status_t tryLock() { return -pthread_mutex_trylock(&mMutex); }

    // Scoped lock that also reports a guarded section (wait included) of more than two
    // whole seconds on standard output.
    class Autolock {
    public:
        explicit Autolock(Mutex& mutex, char* file = nullptr, const char* function = nullptr,
                          int line = 0);
        explicit Autolock(Mutex* mutex) : Autolock(*mutex) {}
        ~Autolock();

        Autolock(const Autolock&) = delete;
        Autolock& operator=(const Autolock&) = delete;

        // Time source of every Autolock; tests replace it so that they need not wait.
        using Clock = int (*)(struct timeval*);
        static Clock setClock(Clock clock);

    private:
        Mutex& mLock;
        char _file[128];
        char _function[64];
        int _line;
        struct timeval start;
        struct timeval end;
    };

private:
    friend class Condition;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    pthread_mutex_t mMutex;
};

static_assert(sizeof(Mutex) == sizeof(pthread_mutex_t), "libutils expects a bare pthread mutex");

typedef Mutex::Autolock AutoMutex;

}  // namespace android

#endif  // PROJECT_UTILS_MUTEX_H

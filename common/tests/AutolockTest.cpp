/*
 * Checks a scoped mutex lock that reads a clock around its lifetime and prints a warning when it
 * lasted too long. A scripted clock makes the printed times exact; it is set for the whole class,
 * so each test that installs it puts the old one back. The other tests check real locking against
 * a second thread and against libutils.
 */
#include <utils/Condition.h>
#include <utils/Mutex.h>
#include <utils/Thread.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "testing/Capture.h"

using testing_support::captureStdout;

namespace {

// Hands out the two scripted times: first the one before locking, then the one after unlocking.
struct timeval gTimes[2];
int gNext;
// The index alternates between the two times, so gNext has to be 0 before each lock for the start
// time to come first.
int scriptedClock(struct timeval* tv) {
    *tv = gTimes[gNext++ % 2];
    return 0;
}

struct Case {
    timeval start, end;
    const char* printed;
};

// Seconds and microseconds are subtracted separately: 10.900000 to 13.100000 prints 3 and -800000.
// The whole seconds alone decide: 10.050000 to 12.950000 gives 12 - 10 = 2 and prints nothing.
TEST(Autolock, WarnsWhenWholeSecondsDifferByMoreThanTwo) {
    const Case cases[] = {
        {{10, 100000}, {13, 300000}, "[Warning],,0,This Function Costs Time 3.200000 s\n"},
        {{10, 900000}, {13, 100000}, "[Warning],,0,This Function Costs Time 3.-800000 s\n"},
        {{10, 50000}, {12, 950000}, ""},
        {{10, 0}, {10, 1}, ""},
        {{10, 999999}, {13, 0}, "[Warning],,0,This Function Costs Time 3.-999999 s\n"},
    };
    auto old = android::Mutex::Autolock::setClock(scriptedClock);
    android::Mutex m;
    for (const Case& c : cases) {
        gTimes[0] = c.start;
        gTimes[1] = c.end;
        gNext = 0;
        std::string out = captureStdout([&] { android::Mutex::Autolock l(m); });
        EXPECT_EQ(out, c.printed) << c.start.tv_sec << "." << c.start.tv_usec;
    }
    android::Mutex::Autolock::setClock(old);
}

TEST(Autolock, NamesAreCutToTheirFields) {
    auto old = android::Mutex::Autolock::setClock(scriptedClock);
    gTimes[0] = {0, 0};
    gTimes[1] = {5, 0};
    gNext = 0;
    std::string file(200, 'f');
    std::string func(100, 'g');
    android::Mutex m;
    std::string out = captureStdout([&] { android::Mutex::Autolock l(m, &file[0], func.c_str(), 42); });
    EXPECT_EQ(out, "[Warning]" + std::string(127, 'f') + "," + std::string(63, 'g') +
                       ",42,This Function Costs Time 5.0 s\n");
    android::Mutex::Autolock::setClock(old);
}

TEST(Autolock, HoldsTheMutexForItsLifetime) {
    android::Mutex m;
    {
        android::Mutex::Autolock l(m);
        bool locked = true;
        // The attempt comes from another thread because the owner must not try its own
        // non-recursive mutex. tryLock returns 0 when it gets the lock.
        std::thread([&] { locked = m.tryLock() != 0; }).join();
        EXPECT_TRUE(locked);
    }
    EXPECT_EQ(m.tryLock(), 0);
    m.unlock();
}

// libutils' Condition and Thread were compiled against their own Mutex: ours must fit them.
TEST(Autolock, WorksWithLibutilsConditionAndThread) {
    struct Worker : android::Thread {
        android::Mutex& m;
        android::Condition& c;
        bool& flag;
        Worker(android::Mutex& m, android::Condition& c, bool& flag) : Thread(false), m(m), c(c), flag(flag) {}
        bool threadLoop() override {
            android::Mutex::Autolock l(m);
            flag = true;
            c.signal();
            return false;
        }
    };
    android::Mutex m;
    android::Condition c;
    bool flag = false;
    android::sp<Worker> w = new Worker(m, c, flag);
    {
        // Holding the mutex before the worker starts keeps it from signalling before the wait; the
        // wait releases the mutex so that the worker can set the flag.
        android::Mutex::Autolock l(m);
        ASSERT_EQ(w->run("worker"), android::NO_ERROR);
        while (!flag) c.wait(m);
    }
    EXPECT_EQ(w->join(), android::NO_ERROR);
    EXPECT_TRUE(flag);
}

}  // namespace

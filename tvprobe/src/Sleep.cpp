#include "tvprobe/Sleep.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace tvprobe {

namespace {

void realSleep(unsigned int ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::atomic<Sleeper> gSleeper{&realSleep};

}  // namespace

void sleepMs(unsigned int ms) { gSleeper.load()(ms); }

Sleeper setSleeper(Sleeper s) { return gSleeper.exchange(s != nullptr ? s : &realSleep); }

}  // namespace tvprobe

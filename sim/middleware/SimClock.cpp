/*
 * Keeps a settable clock by storing only the difference from the host's time, so the set time goes
 * on running by itself. Setting turns a calendar into seconds and subtracts the host's time;
 * reading adds the offset back, and both work in UTC.
 */
#include "SimClock.h"

#include <sys/time.h>

namespace sim {

int64_t SimClock::now() const {
    std::lock_guard<std::mutex> l(mMutex);
    return static_cast<int64_t>(::time(nullptr)) + mOffset;
}

int64_t SimClock::offset() const {
    std::lock_guard<std::mutex> l(mMutex);
    return mOffset;
}

struct tm SimClock::calendar() const {
    struct tm t = {};
    // now() takes the mutex itself, so this method must not hold it.
    toCalendar(now(), &t);
    return t;
}

bool SimClock::toCalendar(int64_t seconds, struct tm* out) {
    const time_t s = static_cast<time_t>(seconds);
    struct tm t = {};
    if (gmtime_r(&s, &t) == nullptr) return false;
    t.tm_isdst = 0;
    *out = t;
    return true;
}

bool SimClock::toSeconds(const struct tm& in, int64_t* out) {
    if (in.tm_mon < 0 || in.tm_mon > 11 || in.tm_mday < 1 || in.tm_mday > 31 || in.tm_hour < 0 ||
        in.tm_hour > 23 || in.tm_min < 0 || in.tm_min > 59 || in.tm_sec < 0 || in.tm_sec > 59)
        return false;
    struct tm t = in;
    t.tm_isdst = 0;
    // timegm rewrites t to a normalised date, which the untouched `in` is compared with next.
    const time_t s = timegm(&t);
    // 31 February and the like come back as another day: refused rather than moved.
    if (t.tm_mday != in.tm_mday || t.tm_mon != in.tm_mon) return false;
    *out = static_cast<int64_t>(s);
    return true;
}

bool SimClock::set(const struct tm& t) {
    int64_t s = 0;
    // A refused time returns here, leaving the earlier offset in force.
    if (!toSeconds(t, &s)) return false;
    std::lock_guard<std::mutex> l(mMutex);
    mOffset = s - static_cast<int64_t>(::time(nullptr));
    return true;
}

}  // namespace sim

// The simulated TV's clock: the host's clock plus an offset that setting the time changes.
// Times are calendar times without a zone (the time zone is a setting of its own).
#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>

namespace sim {

class SimClock {
public:
    // Seconds since 1970-01-01 00:00:00 of the TV's clock.
    int64_t now() const;
    // The calendar time now; tm_wday and tm_yday are computed, tm_isdst is 0.
    struct tm calendar() const;
    // Sets the TV's clock to this calendar time (year as 1900 + tm_year, tm_mon from 0).
    // False for a time the calendar cannot hold (a month of 13, a day of 0, ...).
    bool set(const struct tm& t);
    int64_t offset() const;

    // Calendar of any second count; false when it is out of range.
    static bool toCalendar(int64_t seconds, struct tm* out);
    static bool toSeconds(const struct tm& t, int64_t* out);

private:
    mutable std::mutex mMutex;
    int64_t mOffset = 0;
};

}  // namespace sim

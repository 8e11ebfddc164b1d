// The simulated clock: set times come back with the weekday the host's calendar gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../SimClock.h"

namespace {

// The weekday of a date from date(1), so the check does not rest on the code it checks.
int weekdayByDate(const std::string& isoDate) {
    // The -u option keeps the host's time zone from shifting the day, and %w numbers weekdays from
    // Sunday as 0, just as tm_wday does.
    const std::string cmd = "timeout -k 2 5 date -u -d " + isoDate + " +%w";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    int w = -1;
    // On unreadable output the result is -1, which matches no weekday, so a failed command shows
    // up as a failed comparison.
    if (std::fscanf(p, "%d", &w) != 1) w = -1;
    pclose(p);
    return w;
}

}  // namespace

TEST(SimClock, SetTimeReadsBackWithItsWeekday) {
    struct Case {
        int year, month, day;  // month from 1
        const char* iso;
    };
    // The dates cover a leap day in a century year, a year's last day, and a time a few hours
    // beyond what a signed 32-bit count of seconds from 1970 can hold.
    for (const Case& c : {Case{2026, 12, 21, "2026-12-21"}, Case{2000, 2, 29, "2000-02-29"},
                          Case{2038, 1, 19, "2038-01-19"}, Case{1999, 12, 31, "1999-12-31"}}) {
        SCOPED_TRACE(c.iso);
        sim::SimClock clock;
        struct tm t = {};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = 10;
        t.tm_min = 20;
        t.tm_sec = 30;
        ASSERT_TRUE(clock.set(t));
        const struct tm back = clock.calendar();
        EXPECT_EQ(back.tm_year, c.year - 1900);
        EXPECT_EQ(back.tm_mon, c.month - 1);
        EXPECT_EQ(back.tm_mday, c.day);
        EXPECT_EQ(back.tm_hour, 10);
        EXPECT_EQ(back.tm_min, 20);
        EXPECT_LE(back.tm_sec - 30, 2);  // the clock runs on
        EXPECT_EQ(back.tm_wday, weekdayByDate(c.iso));
    }
}

TEST(SimClock, ImpossibleDatesAreRefused) {
    sim::SimClock clock;
    // Kept to show at the end that no refused call moved the clock.
    const int64_t before = clock.offset();
    struct Case {
        int mon, mday, hour, min, sec;
    };
    // Months count from 0 here, so the first case is 30 February. The C library's mktime would
    // turn it into 2 March without complaint, whereas set has to answer false. The others each
    // push one field just outside its range.
    for (const Case& c : {Case{1, 30, 0, 0, 0}, Case{12, 1, 0, 0, 0}, Case{0, 0, 0, 0, 0}, Case{0, 1, 24, 0, 0},
                          Case{0, 1, 0, 60, 0}, Case{0, 1, 0, 0, 60}, Case{-1, 1, 0, 0, 0}}) {
        struct tm t = {};
        t.tm_year = 126;
        t.tm_mon = c.mon;
        t.tm_mday = c.mday;
        t.tm_hour = c.hour;
        t.tm_min = c.min;
        t.tm_sec = c.sec;
        EXPECT_FALSE(clock.set(t)) << c.mon << "/" << c.mday;
    }
    EXPECT_EQ(clock.offset(), before);
}

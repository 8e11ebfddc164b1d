/*
 * Keeps a simulated clock, the time settings and a list of EPG timers, and answers timer-manager
 * calls from them. connect() gives each client its own connection object, but all connections work
 * on the one TimerState inside the service, so a value set through one is read back through the
 * others. Settings and EPG timers are guarded by the state's lock, while the clock locks itself.
 * Changing the clock or the zone stores the new value first and then posts an event to the clients
 * on the service's list. The sleep, off and on timers are only stored and read back here; nothing
 * in this code acts when their time comes.
 */
#include "SimTimerManager.h"

#include <algorithm>
#include <cstdio>

using android::Parcel;
using android::sp;
using android::String8;

namespace sim {

namespace {

// addEpgEvent refuses a timer once this many are stored.
constexpr size_t kMaxEpgTimers = 32;

// struct tm counts years from 1900 and months from 0, ST_TIME uses plain calendar numbers: tm_year
// 124 with tm_mon 0 becomes year 2024, month 1.
ST_TIME toSt(const struct tm& t) {
    ST_TIME s;
    s.u16Year = static_cast<uint16_t>(t.tm_year + 1900);
    s.u8Month = static_cast<uint8_t>(t.tm_mon + 1);
    s.u8Day = static_cast<uint8_t>(t.tm_mday);
    s.u8Hour = static_cast<uint8_t>(t.tm_hour);
    s.u8Minute = static_cast<uint8_t>(t.tm_min);
    s.u8Second = static_cast<uint8_t>(t.tm_sec);
    return s;
}

// The inverse of toSt. The weekday, day of the year and daylight-saving flag stay 0, as ST_TIME
// supplies none of them here.
struct tm fromSt(const ST_TIME& s) {
    struct tm t = {};
    t.tm_year = s.u16Year - 1900;
    t.tm_mon = s.u8Month - 1;
    t.tm_mday = s.u8Day;
    t.tm_hour = s.u8Hour;
    t.tm_min = s.u8Minute;
    t.tm_sec = s.u8Second;
    return t;
}

// The readable name of a zone number, as the time-zone event carries it.
String8 zoneText(int32_t zone) {
    // The + flag prints a sign for zero and positive zones too: 8 gives "GMT+8", 0 gives "GMT+0",
    // -5 gives "GMT-5". The longest 32-bit value needs 15 bytes with its terminator, so nothing is
    // cut off.
    char b[32];
    std::snprintf(b, sizeof b, "GMT%+d", zone);
    return String8(b);
}

// One client's view of the shared timers. It holds plain references to the service and to the
// state inside it, so the service must outlive the connection.
class SimTimerConnection : public android::TimerManagerDefaults {
public:
    SimTimerConnection(SimTimerService& service, const sp<android::ITimerManagerClient>& client)
        : mService(service), mT(service.timers()), mClient(client) {}

    // The client leaves the service's broadcast list too: no event reaches it after this.
    void disconnect() override {
        sp<android::ITimerManagerClient> gone;
        {
            // The client is moved out under the lock and removed from the list after it is
            // released, so mClientLock is not held while the event list does its work.
            std::lock_guard<std::mutex> l(mClientLock);
            gone = mClient;
            mClient.clear();
        }
        mService.events().remove(gone);
    }

    // Clock.
    void getClkTime(struct tm& t) override {
        // One calendar() call supplies all the fields, so they belong to the same instant. Fields
        // not copied below, such as tm_yday and tm_isdst, keep what the caller had in them.
        const struct tm now = mT.clock.calendar();
        t.tm_sec = now.tm_sec;
        t.tm_min = now.tm_min;
        t.tm_hour = now.tm_hour;
        t.tm_mday = now.tm_mday;
        t.tm_mon = now.tm_mon;
        t.tm_year = now.tm_year;
        t.tm_wday = now.tm_wday;
    }
    void getStClkTime(ST_TIME& t) override { t = toSt(mT.clock.calendar()); }
    void setClkTime(ST_TIME time, bool) override {
        // A time the clock does not accept changes nothing and sends no event. Otherwise the event
        // carries the clock as read back after the change.
        if (!mT.clock.set(fromSt(time))) return;
        post(EVENT_CLOCK, static_cast<int32_t>(mT.clock.now()));
    }
    void convertSeconds2StTime(uint32_t seconds, ST_TIME* out) const override {
        struct tm t = {};
        // When the seconds cannot be converted, *out keeps its former content.
        if (SimClock::toCalendar(seconds, &t)) *out = toSt(t);
    }
    uint32_t convertStTime2Seconds(const ST_TIME* in) override {
        int64_t s = 0;
        // 0 stands for any time that cannot be converted or lies outside the unsigned 32-bit
        // range, so a caller cannot tell it from the epoch itself.
        return SimClock::toSeconds(fromSt(*in), &s) && s >= 0 && s <= UINT32_MAX ? static_cast<uint32_t>(s) : 0;
    }
    uint32_t getNextNDayClkTimeInSeconds(uint16_t days) override {
        // A day is a flat 86400 seconds added to the present moment, not to midnight: 2 days gives
        // now + 172800. The product is made in 64 bits.
        return static_cast<uint32_t>(mT.clock.now() + int64_t(days) * 86400);
    }
    int32_t getRtcClock() override { return static_cast<int32_t>(mT.clock.now()); }
    int32_t getClockOffset() override { return static_cast<int32_t>(mT.clock.offset()); }

    // Settings.
    int32_t getTimeZone() override { return get(mT.timeZone); }
    void setTimeZone(int32_t zone, bool) override {
        set(mT.timeZone, zone);
        // Posted after set() has let go of the state lock. The event goes out even if the zone is
        // the same as before.
        post(EVENT_ZONE, zone);
    }
    void getUTCTimeOffset(int32_t& offset, int32_t& next, uint32_t& change) override {
        std::lock_guard<std::mutex> l(mT.lock);
        // The zone counts whole hours: zone 8 with daylight saving on gives 8 * 3600 + 3600 =
        // 32400 seconds. No coming change is simulated, so next equals offset and change is 0.
        offset = mT.timeZone * 3600 + (mT.daylightSaving ? 3600 : 0);
        next = offset;
        change = 0;
    }
    bool isTimeFormat12Hrs() override { return get(mT.twelveHours); }
    void setTimeFormat12Hrs() override { set(mT.twelveHours, true); }
    void setTimeFormat24Hrs() override { set(mT.twelveHours, false); }
    void setDaylightSavingState(bool on) override { set(mT.daylightSaving, on); }
    bool getDaylightSavingState() override { return get(mT.daylightSaving); }
    bool setLinuxTimeSource(int32_t source) override {
        set(mT.linuxTimeSource, source);
        return true;
    }
    int32_t getLinuxTimeSource() override { return get(mT.linuxTimeSource); }
    void setAutoSleepTimerEnable(bool on) override { set(mT.autoSleep, on); }
    void setSkipOffMode(bool on) override { set(mT.skipOffMode, on); }
    bool getSkipOffMode() override { return get(mT.skipOffMode); }

    // Sleep, off and on timers.
    void setSleepTime(int32_t minutes) override { set(mT.sleepMinutes, std::max(0, minutes)); }
    int32_t getSleeperState() override { return get(mT.sleepMinutes); }
    // The cast is needed for compiling too: set() deduces one type from both arguments, and the
    // slot is a uint8_t.
    void setSleepModeTime(int32_t state) override { set(mT.sleepMode, static_cast<uint8_t>(state)); }
    uint8_t getSleepModeTime() override { return get(mT.sleepMode); }
    void getOffModeStatus(ST_TIME& t, int32_t& period) override {
        // Time and period are read under one lock, so they come from the same setOffModeStatus
        // call; two get() calls could mix an old time with a new period.
        std::lock_guard<std::mutex> l(mT.lock);
        t = mT.offTime;
        period = mT.offPeriod;
    }
    void setOffModeStatus(const ST_TIME& t, int32_t period, bool) override {
        std::lock_guard<std::mutex> l(mT.lock);
        mT.offTime = t;
        mT.offPeriod = period;
    }
    // Only the period is cleared; the stored off time stays and is still returned by
    // getOffModeStatus.
    void disablePowerOffMode(int32_t) override { set(mT.offPeriod, 0); }
    void getStOnTime(ST_TIME& t) override { t = get(mT.onTime); }
    void getOnTime(ST_TIME& t, int32_t& period, TimerOnTimeTvDes& tv, int32_t& boot) override {
        std::lock_guard<std::mutex> l(mT.lock);
        t = mT.onTime;
        period = mT.onPeriod;
        tv = mT.onTv;
        boot = mT.bootMode;
    }
    // The three values change together under the lock. The boot mode that getOnTime returns is not
    // touched here.
    void setOnTime(const ST_TIME& t, int32_t period, const TimerOnTimeTvDes& tv, bool, bool, int32_t) override {
        std::lock_guard<std::mutex> l(mT.lock);
        mT.onTime = t;
        mT.onPeriod = period;
        mT.onTv = tv;
    }

    // EPG timers, kept in the order they were added.
    int32_t addEpgEvent(EPG_EVENT_TIMER_INFO e) override {
        std::lock_guard<std::mutex> l(mT.lock);
        // Returns -1 for a full list or a timer without duration. Timers with equal or overlapping
        // times are accepted.
        if (mT.epgTimers.size() >= kMaxEpgTimers || e.u32DurationTime == 0) return -1;
        mT.epgTimers.push_back(e);
        return 0;
    }
    // Looks at the duration alone, so a timer that passes here can still be refused by addEpgEvent
    // when the list is full.
    int32_t isEpgTimerSettingValid(EPG_EVENT_TIMER_INFO e) override { return e.u32DurationTime > 0 ? 0 : -1; }
    uint32_t getEpgTimerEventCount() override {
        std::lock_guard<std::mutex> l(mT.lock);
        return static_cast<uint32_t>(mT.epgTimers.size());
    }
    bool getEpgTimerEventByIndex(EPG_EVENT_TIMER_INFO& e, uint32_t index) override {
        std::lock_guard<std::mutex> l(mT.lock);
        if (index >= mT.epgTimers.size()) return false;
        e = mT.epgTimers[index];
        return true;
    }
    // Later timers move down one place, so indexes a client fetched before the deletion no longer
    // fit: after deleting 1, the former 2 is 1.
    bool delEpgEvent(int32_t index) override {
        std::lock_guard<std::mutex> l(mT.lock);
        if (index < 0 || static_cast<size_t>(index) >= mT.epgTimers.size()) return false;
        mT.epgTimers.erase(mT.epgTimers.begin() + index);
        return true;
    }
    bool delAllEpgEvent() override {
        std::lock_guard<std::mutex> l(mT.lock);
        mT.epgTimers.clear();
        return true;
    }
    void cancelEpgTimerEvent(int32_t timeActing, bool) override {
        std::lock_guard<std::mutex> l(mT.lock);
        auto& v = mT.epgTimers;
        // Removes every timer with this start time, and does nothing if there is none. The cast
        // lets a negative argument match starts above the signed range: -1 matches 4294967295.
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](const EPG_EVENT_TIMER_INFO& e) { return e.u32StartTime == static_cast<uint32_t>(timeActing); }),
                v.end());
    }
    bool deletePastEpgTimer() override {
        // The clock is read before the state lock is taken, so its own lock is not nested inside
        // this one.
        const int64_t now = mT.clock.now();
        std::lock_guard<std::mutex> l(mT.lock);
        auto& v = mT.epgTimers;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](const EPG_EVENT_TIMER_INFO& e) {
                                   // The sum is made in 64 bits, as two large 32-bit values would
                                   // wrap. A timer starting at 1000 for 60 seconds is still kept
                                   // at 1060 and goes at 1061.
                                   return int64_t(e.u32StartTime) + int64_t(e.u32DurationTime) < now;
                               }),
                v.end());
        return true;
    }
    bool isEpgScheduleRecordRemiderExist(int32_t secFromNow) override {
        const int64_t now = mT.clock.now();
        std::lock_guard<std::mutex> l(mT.lock);
        return std::any_of(mT.epgTimers.begin(), mT.epgTimers.end(), [&](const EPG_EVENT_TIMER_INFO& e) {
            // Both ends count: with now 1000 and secFromNow 60, starts from 1000 to 1060 match. A
            // timer already running does not, and a negative secFromNow matches nothing.
            return int64_t(e.u32StartTime) >= now && int64_t(e.u32StartTime) <= now + secFromNow;
        });
    }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("timer", code, name, arguments);
    }

private:
    enum Event { EVENT_CLOCK, EVENT_ZONE };
    // To every client, after the call that caused it has returned.
    void post(Event event, int32_t value) {
        // event and value are captured by copy because the function runs after post() has
        // returned.
        mService.events().postAll([event, value](android::ITimerManagerClient& c) {
            if (event == EVENT_CLOCK) {
                c.PostEvent_SystemClkChg(0, value, 0);
                return;
            }
            // The sender takes the zone's text from the Parcel, as the service puts it there.
            Parcel obj;
            obj.writeString8(zoneText(value));
            c.PostEvent_TimeZoneChg(0, value, 0, obj);
        });
    }

    // For single values only. Values that must agree with each other are written under one lock in
    // their own methods.
    template <class T>
    void set(T& slot, T value) {
        std::lock_guard<std::mutex> l(mT.lock);
        slot = value;
    }
    template <class T>
    T get(const T& slot) {
        // The copy for the return value is made while the lock is still held.
        std::lock_guard<std::mutex> l(mT.lock);
        return slot;
    }

    SimTimerService& mService;
    TimerState& mT;
    std::mutex mClientLock;
    sp<android::ITimerManagerClient> mClient;
};

}  // namespace

// The client joins the broadcast list before its connection exists, so events caused by other
// clients can reach it from then on.
sp<android::ITimerManager> SimTimerService::connect(const sp<android::ITimerManagerClient>& client) {
    mJournal.add("timer", CONNECT, "connect", client != nullptr ? "client" : "null");
    mEvents.add(client);
    return new SimTimerConnection(*this, client);
}

}  // namespace sim

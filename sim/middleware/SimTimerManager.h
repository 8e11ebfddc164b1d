// The simulated timer-manager service: the TV's clock, time settings, EPG timers, sleep timer.
#pragma once

#include <timermanager/ITimerManagerService.h>
#include <timermanager/TimerManagerDefaults.h>

#include <mutex>
#include <vector>

#include "Journal.h"
#include "SimClock.h"
#include "ClientEvents.h"

namespace sim {

// The timer settings all connections share.
struct TimerState {
    std::mutex lock;
    SimClock clock;  // has its own lock
    int32_t timeZone = 0;
    bool twelveHours = false;
    bool daylightSaving = false;
    bool autoSleep = false;
    bool skipOffMode = false;
    int32_t linuxTimeSource = 0;
    int32_t sleepMinutes = 0;  // 0: no sleep timer
    uint8_t sleepMode = 0;
    ST_TIME offTime;
    int32_t offPeriod = 0;
    ST_TIME onTime;
    int32_t onPeriod = 0;
    TimerOnTimeTvDes onTv;
    int32_t bootMode = 0;
    std::vector<EPG_EVENT_TIMER_INFO> epgTimers;
};

class SimTimerService : public android::BnTimerManagerService {
public:
    explicit SimTimerService(Journal& journal) : mJournal(journal) {}
    android::sp<android::ITimerManager> connect(const android::sp<android::ITimerManagerClient>& client) override;

    Journal& journal() { return mJournal; }
    TimerState& timers() { return mTimers; }
    ClientEvents<android::ITimerManagerClient>& events() { return mEvents; }

private:
    Journal& mJournal;
    TimerState mTimers;
    ClientEvents<android::ITimerManagerClient> mEvents;
};

}  // namespace sim

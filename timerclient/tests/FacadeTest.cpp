// The timer facade's own behaviour against the raw recorder: the fifteen events, the silent
// defaults without a connection, the death of the service.
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>
#include <timermanager/TimerManager.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

const char kClient[] = "halvo.ITimerManagerClient";

class Listener : public TimerManagerListener {
public:
#define LISTENER_SLOT(code, constant, op, slot) \
    void op(int32_t a, int32_t b, int32_t c) override { log.add({slot, a, b, c, {}}); }
    TIMERMANAGER_EVENTS(LISTENER_SLOT)
#undef LISTENER_SLOT
    void PostEvent_TimeZoneChg(const Parcel& obj) override {
        const int32_t nEvt = obj.readInt32();
        const int32_t ext1 = obj.readInt32();
        const String8 text = obj.readString8();
        log.add({14, nEvt, ext1, 0, std::string(text.string(), text.size())});
    }
    void PostEvent_VornServiceDeadth(int32_t a, int32_t b, int32_t c) override { log.add({15, a, b, c, {}}); }
    wireitems::EventLog log;
};

class TimerFacade : public wireitems::ClientFixture<TimerManager> {
protected:
    TimerFacade() : ClientFixture("halvo.TimerManager") {}
    // Without a connection: the fixed defaults, outputs untouched, nothing printed or sent.
    void expectDefaults() {
        TimerManager& t = *facade;
        const std::string out = testing_support::captureStdout([&] {
            EPG_EVENT_TIMER_INFO e;
            e.u16EventID = 9;
            const std::vector<std::function<int32_t()>> minusOne = {
                [&] { return t.addEpgEvent(e); }, [&] { return t.isEpgTimerSettingValid(e); },
                [&] { return t.getSleeperState(); }, [&] { return t.getTimeZone(); },
                [&] { return t.getLinuxTimeSource(); }, [&] { return t.getRtcClock(); },
                [&] { return t.getClockOffset(); },
            };
            for (size_t k = 0; k < minusOne.size(); ++k) EXPECT_EQ(minusOne[k](), -1) << k;
            EXPECT_TRUE(t.isTimeFormat12Hrs());  // a reading: true stays
            EXPECT_FALSE(t.setLinuxTimeSource(1));  // not done, so not a success
            const std::vector<std::function<int64_t()>> zero = {
                [&] { return t.delAllEpgEvent(); }, [&] { return t.delEpgEvent(1); },
                [&] { return t.getEpgTimerEventByIndex(e, 0); }, [&] { return t.getEpgTimerEventCount(); },
                [&] { return t.getEpgTimerRecordingProgram(e); }, [&] { return t.getNextNDayClkTimeInSeconds(1); },
                [&] { return t.isEpgScheduleRecordRemiderExist(1); }, [&] { return t.getSleepModeTime(); },
                [&] { return t.deletePastEpgTimer(); }, [&] { return t.execEpgTimerAction(); },
                [&] { return t.getDaylightSavingState(); }, [&] { return t.getSkipOffMode(); },
                [&] { ST_TIME s; return t.convertStTime2Seconds(&s); },
            };
            for (size_t k = 0; k < zero.size(); ++k) EXPECT_EQ(zero[k](), 0) << k;
            EXPECT_EQ(e.u16EventID, 9);
            struct tm when = {};
            when.tm_mday = 17;
            t.getClkTime(when);
            EXPECT_EQ(when.tm_mday, 17);
            ST_TIME st;
            st.u8Day = 17;
            t.getStClkTime(st);
            t.getStOnTime(st);
            t.convertSeconds2StTime(5, &st);
            int32_t period = 17, boot = 17, a = 17, b = 17;
            uint32_t change = 17;
            TimerOnTimeTvDes tv;
            tv.u8Vol = 17;
            t.getOffModeStatus(st, period);
            t.getOnTime(st, period, tv, boot);
            t.getUTCTimeOffset(a, b, change);
            EXPECT_EQ(st.u8Day, 17);
            EXPECT_EQ(period + boot + a + b, 68);
            EXPECT_EQ(change, 17u);
            EXPECT_EQ(tv.u8Vol, 17);
            t.cancelEpgTimerEvent(1, true);
            t.setClkTime(st, true);
            t.setTimeFormat12Hrs();
            t.setTimeFormat24Hrs();
            t.setTimeZone(1, true);
            t.setOffModeStatus(st, 1, true);
            t.setOnTime(st, 1, tv, true, true, 1);
            t.setSleepModeTime(1);
            t.setSleepTime(1);
            t.disablePowerOffMode(1);
            t.setDebugMode(true);
            t.setDaylightSavingState(true);
            t.setAutoSleepTimerEnable(true);
            t.setSkipOffMode(true);
        });
        EXPECT_EQ(out, "");
        EXPECT_TRUE(wireitems::nothingSent(recorder));
    }
};

}  // namespace

TEST_F(TimerFacade, EachEventReachesItsSlot) {
    sp<Listener> listener = new Listener();
    facade->setListener(listener);
    for (uint32_t code = 1; code <= 14; ++code) {
        SCOPED_TRACE(code);
        listener->log.clear();
        const int32_t v = static_cast<int32_t>(code);
        EXPECT_EQ(recorder.event(code, kClient, v, -v, v * 100), NO_ERROR);
        const auto heard = listener->log.waitFor(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].slot, v - 1);  // code 13, EVENT_POWER_OFF, reaches PostEvent_Power
        EXPECT_EQ(heard[0].nEvt, v);
        EXPECT_EQ(heard[0].ext1, -v);
        EXPECT_EQ(heard[0].ext2, v * 100);
    }
}

// Code 15 hands the request over; the info line comes once per event, with a listener or not.
TEST_F(TimerFacade, TimeZoneChangeHandsTheParcelOver) {
    cftest::LogCapture log;
    Parcel payload;
    payload.writeInt32(15);
    payload.writeInt32(3);
    payload.writeString8(String8("GMT+3"));
    EXPECT_EQ(recorder.rawEvent(15, kClient, payload), NO_ERROR);
    EXPECT_EQ(log.count(ANDROID_LOG_INFO, "TimerManager", "PostEvent_TimeZoneChg GG !\n"), 1);
    sp<Listener> listener = new Listener();
    facade->setListener(listener);
    EXPECT_EQ(recorder.rawEvent(15, kClient, payload), NO_ERROR);
    const auto heard = listener->log.waitFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 14);
    EXPECT_EQ(heard[0].nEvt, 15);
    EXPECT_EQ(heard[0].ext1, 3);
    EXPECT_EQ(heard[0].text, "GMT+3");
    EXPECT_EQ(log.count(ANDROID_LOG_INFO, "TimerManager", "PostEvent_TimeZoneChg GG !\n"), 2);
    EXPECT_EQ(recorder.rawEvent(15, "halvo.ITimerManager", payload), PERMISSION_DENIED);
    EXPECT_EQ(recorder.event(16, kClient, 1, 2, 3), UNKNOWN_TRANSACTION);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "ITimerManagerClient", "Receive unknown code(00000010)\n"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(listener->log.heard().size(), 1u);
}

TEST_F(TimerFacade, DefaultsAfterDisconnect) {
    facade->disconnect();
    cftest::Recorder::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);
    expectDefaults();
}

TEST_F(TimerFacade, DeathOfTheService) {
    sp<Listener> listener = new Listener();
    facade->setListener(listener);
    wireitems::expectOneDeath(recorder, listener->log, 15);
    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    expectDefaults();
    sp<TimerManager> again = TimerManager::connect();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(recorder.connects(), 1);
    again->disconnect();
}

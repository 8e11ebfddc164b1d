// Wire layout of every ITimerManager code, through the TimerManager facade, against the raw
// recorder in another process. Requests and replies are written out here from the protocol's
// tables, not taken from the client's own interface description.
#include <binder/IBinder.h>
#include <gtest/gtest.h>
#include <timermanager/TimerManager.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <clientframework/testing/WireItems.h>

using namespace android;
using wireitems::I;
using wireitems::Item;
using wireitems::join;
using wireitems::S;

namespace {

using WireCase = wireitems::WireCase<TimerManager>;

// Runs the TimerManager facade against a table with one case for each code from 2 to 44: the
// request words expected, the reply words to play back, and a lambda that makes the call and
// checks its results. The helpers give the sample records both as structs and as word lists, so
// the two sides of a case use the same numbers. Several replies are wider than the fields they
// land in, which fixes how values are narrowed. A separate test covers null record pointers.
ST_TIME stTime(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
    ST_TIME t;
    t.u16Year = y;
    t.u8Month = mo;
    t.u8Day = d;
    t.u8Hour = h;
    t.u8Minute = mi;
    t.u8Second = s;
    return t;
}
void expectSt(const ST_TIME& t, uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
    EXPECT_EQ(t.u16Year, y);
    EXPECT_EQ(t.u8Month, mo);
    EXPECT_EQ(t.u8Day, d);
    EXPECT_EQ(t.u8Hour, h);
    EXPECT_EQ(t.u8Minute, mi);
    EXPECT_EQ(t.u8Second, s);
}
// ST_TIME 2026-12-21 10:20:30 and its six words.
const ST_TIME kTime = stTime(2026, 12, 21, 10, 20, 30);
// The order is year, month, day, hour, minute, second, the same as stTime()'s arguments.
std::vector<Item> timeWords() { return {I(2026), I(12), I(21), I(10), I(20), I(30)}; }
// The same record read back from a reply whose values are wider than the fields.
std::vector<Item> wideTimeWords() { return {I(0x107E9), I(0x101), I(0x202), I(0x303), I(0x404), I(0x505)}; }
// Only the low bits survive: 0x107E9 cut to 16 bits is 0x07E9, which is 2025, and 0x101 to 0x505
// cut to 8 bits are 1 to 5. Clamping or rejecting wide values would fail here.
void expectWideTime(const ST_TIME& t) { expectSt(t, 2025, 1, 2, 3, 4, 5); }

// Several values lie above the signed range of their width, such as 65535 and 40000 for 16 bits
// and 0x80000000 for 32, so an unwanted sign extension would change the request. The 7 and 8 are
// the marks expectEpgShortReply() looks for afterwards.
EPG_EVENT_TIMER_INFO epg() {
    EPG_EVENT_TIMER_INFO e;
    e.u16CheckSum = 65535;
    e.enTimerType = 200;
    e.enRepeatMode = 3;
    e.u32StartTime = 0x80000000u;
    e.u32DurationTime = 3600;
    e.u8ServiceType = 1;
    e.u16ServiceNumber = 40000;
    e.u16EventID = 0x1234;
    e.u16MajorNumber = 7;
    e.u16MinorNumber = 8;
    e.bIsEndTimeBeforeStart = true;
    return e;
}
// The short form of epg(): without the major and minor numbers.
std::vector<Item> epgShort() {
    // The words go straight from 0x1234 to the end-time flag; the full form, sent by code 2, has 7
    // and 8 between them.
    return {I(65535), I(200), I(3), I(0x80000000LL), I(3600), I(1), I(40000), I(0x1234), I(1)};
}
// A short-form reply with values wider than the fields.
std::vector<Item> epgShortReply() {
    // The start time is -1 so that it must be read as unsigned, and the flag is 2 so that a
    // nonzero word other than 1 must still read as true.
    return {I(0x1FFFE), I(0x1FD), I(4), I(-1), I(7200), I(0x102), I(0x10009), I(0x5678), I(2)};
}
// Use it only on a record that came from epg(), since the last number checks need its 7 and 8. The
// narrowing works out as 0x1FFFE to 0xFFFE (65534), 0x1FD to 0xFD (253), 0x102 to 2 and 0x10009 to
// 9.
void expectEpgShortReply(const EPG_EVENT_TIMER_INFO& e) {
    EXPECT_EQ(e.u16CheckSum, 65534);
    EXPECT_EQ(e.enTimerType, 253);
    EXPECT_EQ(e.enRepeatMode, 4);
    EXPECT_EQ(e.u32StartTime, 0xFFFFFFFFu);
    EXPECT_EQ(e.u32DurationTime, 7200u);
    EXPECT_EQ(e.u8ServiceType, 2);
    EXPECT_EQ(e.u16ServiceNumber, 9);
    EXPECT_EQ(e.u16EventID, 0x5678);
    EXPECT_EQ(e.u16MajorNumber, 7);  // not in the short form: kept
    EXPECT_EQ(e.u16MinorNumber, 8);
    EXPECT_TRUE(e.bIsEndTimeBeforeStart);
}

// Built once, on the first call, and returned by reference. An empty reply list belongs to an
// operation that returns nothing. Narrowing applies to plain results too: code 30 is answered with
// 300 and must return 44, which is 300 - 256. A new code needs an entry here and a wider range in
// EveryCode.
const std::vector<WireCase>& cases() {
    static const std::vector<WireCase> all = {
        {2, {I(65535), I(200), I(3), I(0x80000000LL), I(3600), I(1), I(40000), I(0x1234), I(7), I(8), I(1)}, {I(-2)},
         [](TimerManager& t) { EXPECT_EQ(t.addEpgEvent(epg()), -2); }},
        {3, {I(100), I(1)}, {}, [](TimerManager& t) { t.cancelEpgTimerEvent(100, true); }},
        {4, join({I(86400)}, timeWords()), wideTimeWords(),
         [](TimerManager& t) {
             // The record is sent as well as received, so it must hold kTime before the call for
             // the request words to match; the reply then replaces all six fields.
             ST_TIME st = kTime;
             t.convertSeconds2StTime(86400, &st);
             expectWideTime(st);
         }},
        {5, timeWords(), {I(-1)},
         [](TimerManager& t) {
             const ST_TIME st = kTime;
             EXPECT_EQ(t.convertStTime2Seconds(&st), 0xFFFFFFFFu);
         }},
        {6, {}, {I(1)}, [](TimerManager& t) { EXPECT_TRUE(t.delAllEpgEvent()); }},
        {7, {I(3)}, {I(0)}, [](TimerManager& t) { EXPECT_FALSE(t.delEpgEvent(3)); }},
        {8, {}, {I(30), I(20), I(10), I(21), I(11), I(126), I(1)},
         [](TimerManager& t) {
             // The seven reply words run from seconds to weekday in struct tm's own units, so
             // month 11 is December and year 126 is 2026. Presetting the other two fields shows
             // that the struct is not cleared on the way.
             struct tm when = {};
             when.tm_yday = 300;
             when.tm_isdst = -1;
             t.getClkTime(when);
             EXPECT_EQ(when.tm_sec, 30);
             EXPECT_EQ(when.tm_min, 20);
             EXPECT_EQ(when.tm_hour, 10);
             EXPECT_EQ(when.tm_mday, 21);
             EXPECT_EQ(when.tm_mon, 11);
             EXPECT_EQ(when.tm_year, 126);
             EXPECT_EQ(when.tm_wday, 1);
             EXPECT_EQ(when.tm_yday, 300);  // not carried
             EXPECT_EQ(when.tm_isdst, -1);
         }},
        {9, join(epgShort(), {I(3)}), join(epgShortReply(), {I(1)}),
         [](TimerManager& t) {
             // The record travels both ways: its short form and the index go out, and a short form
             // followed by the result word comes back.
             EPG_EVENT_TIMER_INFO e = epg();
             EXPECT_TRUE(t.getEpgTimerEventByIndex(e, 3));
             expectEpgShortReply(e);
         }},
        {10, {}, {I(-1)}, [](TimerManager& t) { EXPECT_EQ(t.getEpgTimerEventCount(), 0xFFFFFFFFu); }},
        {11, epgShort(), join(epgShortReply(), {I(0)}),
         [](TimerManager& t) {
             // The result word is 0 here, yet the record must still be filled in: the outputs do
             // not depend on a true result.
             EPG_EVENT_TIMER_INFO e = epg();
             EXPECT_FALSE(t.getEpgTimerRecordingProgram(e));
             expectEpgShortReply(e);
         }},
        {12, {I(65535)}, {I(12345)}, [](TimerManager& t) { EXPECT_EQ(t.getNextNDayClkTimeInSeconds(65535), 12345u); }},
        {13, {}, {I(-3)}, [](TimerManager& t) { EXPECT_EQ(t.getSleeperState(), -3); }},
        {14, {}, wideTimeWords(),
         [](TimerManager& t) {
             ST_TIME st;
             t.getStClkTime(st);
             expectWideTime(st);
         }},
        {15, {}, timeWords(),
         [](TimerManager& t) {
             // These words fit their fields, so they must come back unchanged.
             ST_TIME st;
             t.getStOnTime(st);
             expectSt(st, 2026, 12, 21, 10, 20, 30);
         }},
        {16, {}, {I(3)}, [](TimerManager& t) { EXPECT_EQ(t.getTimeZone(), 3); }},
        {17, {I(60)}, {I(1)}, [](TimerManager& t) { EXPECT_TRUE(t.isEpgScheduleRecordRemiderExist(60)); }},
        {18, epgShort(), {I(2)}, [](TimerManager& t) { EXPECT_EQ(t.isEpgTimerSettingValid(epg()), 2); }},
        {19, {}, {I(0)}, [](TimerManager& t) { EXPECT_FALSE(t.isTimeFormat12Hrs()); }},
        {20, join(timeWords(), {I(1)}), {}, [](TimerManager& t) { t.setClkTime(kTime, true); }},
        {21, {}, {}, [](TimerManager& t) { t.setTimeFormat12Hrs(); }},
        {22, {}, {}, [](TimerManager& t) { t.setTimeFormat24Hrs(); }},
        {23, {I(3), I(1)}, {}, [](TimerManager& t) { t.setTimeZone(3, true); }},
        {24, {}, join(wideTimeWords(), {I(-2)}),
         [](TimerManager& t) {
             // The record comes first in the reply and the period after it; -2 shows that the
             // period keeps its sign.
             ST_TIME st;
             int32_t period = 0;
             t.getOffModeStatus(st, period);
             expectWideTime(st);
             EXPECT_EQ(period, -2);
         }},
        {25, join(timeWords(), {I(2), I(0)}), {}, [](TimerManager& t) { t.setOffModeStatus(kTime, 2, false); }},
        {26, {}, join(wideTimeWords(), {I(6), I(28), I(65537), I(0x1FF), I(-4)}),
         [](TimerManager& t) {
             // The three words of tv sit between the period and the boot value. 65537 is 0x10001
             // and keeps its low 16 bits, 1; 0x1FF keeps its low 8 bits, 255.
             ST_TIME st;
             int32_t period = 0, boot = 0;
             TimerOnTimeTvDes tv;
             t.getOnTime(st, period, tv, boot);
             expectWideTime(st);
             EXPECT_EQ(period, 6);
             EXPECT_EQ(tv.enTVSrc, 28);
             EXPECT_EQ(tv.u16ChNo, 1);
             EXPECT_EQ(tv.u8Vol, 255);
             EXPECT_EQ(boot, -4);
         }},
        {27, join(timeWords(), {I(6), I(1), I(40000), I(30), I(1), I(0), I(-5)}), {},
         [](TimerManager& t) {
             // On the wire tv becomes three words after the period 6, followed by the two flags
             // and -5. The flags differ, so swapping them would show.
             TimerOnTimeTvDes tv;
             tv.enTVSrc = 1;
             tv.u16ChNo = 40000;
             tv.u8Vol = 30;
             t.setOnTime(kTime, 6, tv, true, false, -5);
         }},
        {28, {I(2)}, {}, [](TimerManager& t) { t.setSleepModeTime(2); }},
        {29, {I(90)}, {}, [](TimerManager& t) { t.setSleepTime(90); }},
        {30, {}, {I(300)}, [](TimerManager& t) { EXPECT_EQ(t.getSleepModeTime(), 44); }},
        {31, {}, {I(1)}, [](TimerManager& t) { EXPECT_TRUE(t.deletePastEpgTimer()); }},
        {32, {}, {I(0)}, [](TimerManager& t) { EXPECT_FALSE(t.execEpgTimerAction()); }},
        {33, {I(1)}, {}, [](TimerManager& t) { t.disablePowerOffMode(1); }},
        {34, {}, {I(-5)}, [](TimerManager& t) { EXPECT_EQ(t.getRtcClock(), -5); }},
        {35, {}, {I(3600)}, [](TimerManager& t) { EXPECT_EQ(t.getClockOffset(), 3600); }},
        {36, {I(0)}, {}, [](TimerManager& t) { t.setDebugMode(false); }},
        {37, {}, {I(3600), I(-7200), I(-1)},
         [](TimerManager& t) {
             // The offsets are signed and the last value is not: -7200 stays negative while -1
             // must read as 0xFFFFFFFF.
             int32_t offset = 0, next = 0;
             uint32_t change = 0;
             t.getUTCTimeOffset(offset, next, change);
             EXPECT_EQ(offset, 3600);
             EXPECT_EQ(next, -7200);
             EXPECT_EQ(change, 0xFFFFFFFFu);
         }},
        {38, {I(1)}, {}, [](TimerManager& t) { t.setDaylightSavingState(true); }},
        {39, {}, {I(1)}, [](TimerManager& t) { EXPECT_TRUE(t.getDaylightSavingState()); }},
        {40, {I(0)}, {}, [](TimerManager& t) { t.setAutoSleepTimerEnable(false); }},
        {41, {I(2)}, {I(1)}, [](TimerManager& t) { EXPECT_TRUE(t.setLinuxTimeSource(2)); }},
        {42, {}, {I(4)}, [](TimerManager& t) { EXPECT_EQ(t.getLinuxTimeSource(), 4); }},
        {43, {I(1)}, {}, [](TimerManager& t) { t.setSkipOffMode(true); }},
        {44, {}, {I(0)}, [](TimerManager& t) { EXPECT_FALSE(t.getSkipOffMode()); }},
    };
    return all;
}

}  // namespace

namespace {

class TimerWire : public wireitems::WireFixture<TimerManager> {
protected:
    TimerWire() : WireFixture("halvo.TimerManager", "halvo.ITimerManager") {}
};

}  // namespace

TEST_F(TimerWire, EveryCode) {
    // Comparing the codes with the full range makes a case dropped from the table a failure, even
    // if the remaining ones pass.
    EXPECT_EQ(everyCode(cases()), wireitems::codeRange(2, 44));
}

// Without a record to send there is no call: 5 answers 0.
TEST_F(TimerWire, NullTimePointerMakesNoCall) {
    // 1234 is a marker: if code 5 were sent after all, the result below would not be 0.
    recorder.script(5, 1234);
    facade->convertSeconds2StTime(60, nullptr);
    EXPECT_EQ(facade->convertStTime2Seconds(nullptr), 0u);
    // The first call returns nothing, so only the recorder can show that it was skipped.
    EXPECT_TRUE(wireitems::nothingSent(recorder));
}

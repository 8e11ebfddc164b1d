// Callback events from the service: raw transactions sent by the recorder to the facade's
// callback object.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <thread>
#include <vector>

#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include "Listener.h"

using namespace android;

namespace {

// Sends raw callback transactions from the recorder process to the facade's callback object and
// checks what reaches the listener set on the facade. The status returned by event() is the
// client's own answer, so a refusal can be told from a delivery. The fixture leaves each test with
// a connected facade and no listener.
class TvEvents : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_TRUE(recorder.ok());
        ASSERT_TRUE(recorder.waitRegistered());
        TvManager::getCurrentInputSource();  // connects lazily
        // Fetched after the call above because this getter does not connect: DeathTest gets null
        // from it until another call has reconnected.
        facade = TvManager::getTvManager();
        ASSERT_NE(facade, nullptr);
    }
    // End the connection before the service goes, so no death notice races the test's exit.
    void TearDown() override { TvManager::disconnect(); }
    // Declared before the recorder, so it is built first and destroyed last.
    cftest::Board board;
    cftest::Recorder recorder{"halvo.TvManager"};
    sp<TvManager> facade;
};

}  // namespace

TEST_F(TvEvents, EachEventReachesItsListenerSlot) {
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    EXPECT_EQ(facade->setListener(listener), NO_ERROR);
    struct Case {
        uint32_t code;
        int slot;
    };
    // Pairs of transaction code and listener slot. Code 2 has no event and no code here leads to
    // slot 8, so code 9 goes to slot 7 but code 10 to slot 9.
    const Case cases[] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 6},
                          {9, 7}, {10, 9}, {11, 10}, {12, 11}, {13, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        listener->clear();
        // Three different values show up swapped or dropped arguments: code 6 sends 6, -6 and 6000
        // and must arrive in slot 4.
        const int32_t v = static_cast<int32_t>(c.code);
        EXPECT_EQ(recorder.event(c.code, "halvo.ITvManagerClient", v, -v, v * 1000), NO_ERROR);
        auto heard = listener->waitFor(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].slot, c.slot);
        EXPECT_EQ(heard[0].nEvt, v);
        EXPECT_EQ(heard[0].ext1, -v);
        EXPECT_EQ(heard[0].ext2, v * 1000);
    }
}

// Codes without an event are logged as unknown and left to the runtime: -74, nobody hears them.
TEST_F(TvEvents, CodesWithoutEventAreUnknown) {
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    facade->setListener(listener);
    for (uint32_t code : {2u, 14u}) {
        SCOPED_TRACE(code);
        cftest::LogCapture log;
        const status_t st = recorder.event(code, "halvo.ITvManagerClient", 1, 2, 3);
        EXPECT_EQ(st, UNKNOWN_TRANSACTION);
        EXPECT_EQ(st, -74);
        char text[64];
        std::snprintf(text, sizeof text, "Receive unknown code(%08x)\n", code);
        EXPECT_EQ(log.count(ANDROID_LOG_WARN, "ITvManagerClient", text), 1);
    }
    EXPECT_TRUE(listener->heard().empty());
}

TEST_F(TvEvents, WrongTokenIsDenied) {
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    facade->setListener(listener);
    // Code 6 is a valid event, so the interface token alone causes the refusal. PERMISSION_DENIED
    // is -1, which the next line spells as a number.
    EXPECT_EQ(recorder.event(6, "halvo.ITvManager", 1, 2, 3), PERMISSION_DENIED);
    EXPECT_EQ(recorder.event(6, "halvo.IScanManagerImplClient", 1, 2, 3), -1);
    EXPECT_TRUE(listener->heard().empty());
}

TEST_F(TvEvents, EventBeforeListenerIsDropped) {
    // NO_ERROR although nobody listens: the event is accepted but not kept for the listener set
    // afterwards.
    EXPECT_EQ(recorder.event(6, "halvo.ITvManagerClient", 1, 2, 3), NO_ERROR);
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    facade->setListener(listener);
    EXPECT_TRUE(listener->heard().empty());
}

// A listener may call back into the facade: it runs after mLock is released.
TEST_F(TvEvents, ListenerMayCallTheFacade) {
    struct Reentrant : tvtest::RecordingListener {
        void PostEvent_SignalLock(int32_t a, int32_t b, int32_t c) override {
            // Stored before the base class records the event, so source is already set when
            // waitFor returns.
            source = android::TvManager::getCurrentInputSource();
            tvtest::RecordingListener::PostEvent_SignalLock(a, b, c);
        }
        int32_t source = -1;
    };
    sp<Reentrant> listener = new Reentrant();
    facade->setListener(listener);
    recorder.script(9, 23);
    EXPECT_EQ(recorder.event(6, "halvo.ITvManagerClient", 23, 0, 0), NO_ERROR);
    ASSERT_EQ(listener->waitFor(1).size(), 1u);
    EXPECT_EQ(listener->source, 23);
}

// Source switches of one process never overlap; other calls on the connection may.
TEST_F(TvEvents, SourceSwitchesAreSerialised) {
    // Replies are held for 40 ms so that calls from different threads have time to overlap.
    for (uint32_t code : {30u, 31u, 9u}) recorder.setDelay(code, 40);
    cftest::LogCapture log;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([] { TvManager::setInputSource(28); });
        threads.emplace_back([] { TvManager::setInputSource(1, true, true, false); });
        threads.emplace_back([] { TvManager::getCurrentInputSource(); });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(recorder.maxInFlight(30), 1);
    EXPECT_EQ(recorder.maxInFlight(31), 1);
    EXPECT_GT(recorder.maxInFlight(9), 1);
    // Three threads run each overload; the source number, 28 or 1, tells their lines apart.
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "TvManager", "TvManager setInputSource : 28\n"), 3);
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "TvManager", "TvManager setInputSource : 1\n"), 3);
}

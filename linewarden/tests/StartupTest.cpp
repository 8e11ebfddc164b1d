// Start-up decisions, the middleware start wait and the key loop.
#include "DaemonFixture.h"

#include <cutils/properties.h>

#include "linewarden/ZelkFacUart.h"
#include "linewarden/ZelkKernelAT.h"
#include "testing/Capture.h"
#include "testing/NoThreadRoom.h"

class StartupTest : public DaemonTest {
protected:
    void TearDown() override {
        UISetReady(false);
        DaemonTest::TearDown();
    }
    std::string prop(const char* name) {
        char v[PROPERTY_VALUE_MAX] = {};
        property_get(name, v, "");
        return v;
    }
};

TEST_F(StartupTest, FactoryModeOnlyWhenAtKReadsAsOne) {
    EXPECT_FALSE(isATBoot());  // unset
    // ro.* names are write-once, so each value gets a fresh board root.
    struct Case {
        const char* value;
        bool factory;
    };
    const Case cases[] = {{"0", false}, {"1", true}, {"2", false}, {"01", true}, {"yes", false}};
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot own;
        ASSERT_EQ(property_set("ro.boot.AT_K", c.value), 0);
        EXPECT_EQ(isATBoot(), c.factory) << c.value;
    }
}

TEST_F(StartupTest, StartWaitEndsAtOnceWhenMiddlewareRuns) {
    ASSERT_EQ(property_set("zelk.halvo.atStarted", "1"), 0);
    InitAction(nullptr);
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"InitFacApi", "SetInitInputSource2ATV"}));
}

TEST_F(StartupTest, StartWaitEndsWhenTheFlagComesUp) {
    std::thread init([] { InitAction(nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(backend.called("InitFacApi"));
    property_set("zelk.halvo.atStarted", "1");
    init.join();
    EXPECT_TRUE(backend.called("InitFacApi"));
}

TEST_F(StartupTest, KeypadDigitsGoToTheProperty) {
    struct Case {
        int key;
        const char* digit;
    };
    const Case cases[] = {{30, "6"}, {35, "0"}, {37, "2"}, {38, "1"}, {48, "5"}, {49, "3"}, {50, "4"}};
    for (const auto& c : cases) {
        UIHandleKey("Halvo Smart TV Keypad", c.key);
        EXPECT_EQ(prop("persist.sys.persskey"), c.digit) << c.key;
    }
    UIHandleKey("Halvo Smart TV Keypad", 31);
    UIHandleKey("Some Keyboard", 37 - 7);
    UIHandleKey("Halvo Smart TV IR Receiver", 37);
    EXPECT_EQ(prop("persist.sys.persskey"), "4");
}

TEST_F(StartupTest, RemoteKeysAndTheResetWorker) {
    // Before the key loop runs, nothing starts a reset.
    EXPECT_FALSE(UIHandleKey("Halvo Smart TV IR Receiver", 398));
    ResetHandler(ACT_Reset, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.calls().empty());

    UISetReady(true);
    EXPECT_FALSE(UIHandleKey("Halvo Smart TV IR Receiver", 400));
    EXPECT_FALSE(UIHandleKey("Halvo Smart TV IR Receiver", 399));
    EXPECT_FALSE(UIHandleKey("Halvo Smart TV Keypad", 398));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.calls().empty());

    EXPECT_TRUE(UIHandleKey("Halvo Smart TV IR Receiver", 798));
    ASSERT_TRUE(backend.awaitCall("ShowUI 3", 3000));
    EXPECT_EQ(backend.calls(),
              (std::vector<std::string>{"ShowUI 2", "ATResetFunction start", "ATResetFunction", "HideUI 2", "ShowUI 3"}));
}

// Two resets at once: the second waits for the first, pictures included.
TEST_F(StartupTest, ResetsRunOneAtATime) {
    UISetReady(true);
    backend.resetMs = 150;
    ResetHandler(ACT_Reset, 10);
    ResetHandler(ACT_Reset, 10);
    // Until the second reset-done picture.
    auto done = [this] {
        int n = 0;
        for (const auto& c : backend.calls()) n += c == "ShowUI 3";
        return n;
    };
    for (int i = 0; i < 500 && done() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WaitWorkersDone(5000));
    const std::vector<std::string> one = {"ShowUI 2", "ATResetFunction start", "ATResetFunction", "HideUI 2",
                                          "ShowUI 3"};
    std::vector<std::string> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(backend.calls(), two);
}

// A reset whose data clean failed keeps its in-progress picture and says so.
TEST_F(StartupTest, FailedResetShowsNoResetOk) {
    UISetReady(true);
    backend.resetResult = false;
    testing_support::StderrCapture log(root / "/reset.log");
    ResetHandler(ACT_Reset, 10);
    ASSERT_TRUE(backend.awaitCall("ATResetFunction", 2000));
    // A worker action queued behind the reset marks its end.
    ResetHandler(ACT_ChangeSource, 0);
    for (int i = 0; i < 200 && backend.calls().size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"ShowUI 2", "ATResetFunction start", "ATResetFunction",
                                                         "SetInitInputSource2ATV", "SetInitInputSource2ATV"}));
    EXPECT_NE(log.text().find("<ZELK> reset failed: DataClean"), std::string::npos);
}

TEST_F(StartupTest, FactoryIrKeyEightResetsOnlyOnceTheKeyLoopRuns) {
    setFacBackend(nullptr);  // the daemon's own answer for the factory key
    EXPECT_EQ(send(pc::frame(0x37, {8})), std::vector<pc::Bytes>{pc::ack(0, 0x37)});
    setFacBackend(&backend);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.calls().empty());
}

// The factory key 8 resets whatever the backend does with the key itself.
TEST_F(StartupTest, FactoryIrKeyEightResetsThroughAnyBackend) {
    UISetReady(true);
    EXPECT_EQ(send(pc::frame(0x37, {8})), std::vector<pc::Bytes>{pc::ack(0, 0x37)});
    ASSERT_TRUE(backend.awaitCall("ShowUI 3", 3000));
    EXPECT_TRUE(backend.called("sendKeyEvent 8"));
    EXPECT_TRUE(backend.called("ATResetFunction"));
    EXPECT_EQ(send(pc::frame(0x37, {7})), std::vector<pc::Bytes>{pc::ack(0, 0x37)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int resets = 0;
    for (const auto& c : backend.calls()) resets += c == "ATResetFunction";
    EXPECT_EQ(resets, 1);
}

// A long command whose heartbeat thread cannot start still runs to its end: the daemon lives on.
TEST_F(StartupTest, HeartbeatThatCannotStartEndsNothing) {
    if (!testing_support::kThreadStartsCanFail) GTEST_SKIP() << "thread starts do not fail under a sanitizer";
    int rc = testing_support::runWithoutThreadRoom([] {
        ZelkFacUartTest::Enter_HeartbeatPro();
        ZelkFacUartTest::Leave_HeartbeatPro(1);
        // And again: nothing is left behind that the next command trips over.
        ZelkFacUartTest::Enter_HeartbeatPro();
        ZelkFacUartTest::Leave_HeartbeatPro(0);
        return 7;
    });
    EXPECT_EQ(rc, 7);
}

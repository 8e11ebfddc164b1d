// Finding the service: late registration, absence, and what the facade answers without it.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>
#include <tvmanager/TvManagerDefaults.h>

#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include <testing/OwnProcess.h>

using namespace android;

namespace {
const char kWaiting[] = "TvManagerService not published, waiting...\n";
const char kCantGet[] = "Can't get halvo.TvManager service!\n";
}  // namespace

// Registered between the second and the third request: two warnings, no error, connected.
TEST(TvLookup, LateServiceIsFoundAtTheThirdTry) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    // Each request takes a few ms with the short pause, so the third starts at about 1 s.
    cftest::Recorder recorder{"halvo.TvManager", 750};
    ASSERT_TRUE(recorder.ok());
    cftest::LogCapture log;
    // an explicit connect() leaves getTvManager() alone (earlier tests of this process may have set it)
    const sp<TvManager> before = TvManager::getTvManager();
    sp<TvManager> tv = TvManager::connect();
    EXPECT_NE(tv, nullptr);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "TvManager", kWaiting), 2);
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, "TvManager"), 0);
    EXPECT_EQ(TvManager::getTvManager(), before);
    EXPECT_NE(TvManager::getTvManager(), tv);
}

// Never registered: zero values, outputs untouched, and every call looks the service up again.
TEST(TvLookup, AbsentServiceGivesZeroValues) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::LogCapture log;
    EXPECT_EQ(TvManager::connect(), nullptr);
    EXPECT_EQ(TvManager::getCurrentInputSource(), 0);
    EXPECT_FALSE(TvManager::setInputSource(28));
    EXPECT_STREQ(TvManager::getEnvironment(String8("UARTOnOff")).string(), "");
    int32_t length = 5;
    EXPECT_EQ(TvManager::setZarnCommonCommand(String8("TVEventListenerReady"), length), nullptr);
    EXPECT_EQ(length, 5);
    String8 name("unchanged");
    TvManager::getSystemBoardName(name);
    EXPECT_STREQ(name.string(), "unchanged");
    TvTypeInfo info;
    info.u8RoutePath[0] = 9;
    TvManager::getTvInfo(info);
    EXPECT_EQ(info.u8RoutePath[0], 9);
    EXPECT_EQ(TvManager::getTvManager(), nullptr);
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, "TvManager", kCantGet), 7);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "TvManager", kWaiting), 14);
    // the source switch is announced before anything else happens
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "TvManager", "TvManager setInputSource : 28\n"), 1);
    TvManager::disconnect();  // nothing to end
}

// A service living in the caller's own process: the facade uses the local objects directly
// (their death cannot be watched, which is no reason to drop them). Nothing can clear that entry,
// so the test runs in a process of its own that ends with it.
TEST(TvLookup, ServiceInThisProcess) {
    testing_support::inOwnProcess([] {
        cftest::Board board;
        ASSERT_TRUE(board.ready());
        struct LocalTv : TvManagerDefaults {
            int32_t getCurrentInputSource() override { return 23; }
        };
        struct LocalService : BnTvManagerService {
            sp<ITvManager> connect(const sp<ITvManagerClient>&) override { return new LocalTv(); }
        };
        ASSERT_EQ(defaultServiceManager()->addService(String16("halvo.TvManager"), new LocalService()), NO_ERROR);
        EXPECT_EQ(TvManager::getCurrentInputSource(), 23);
        EXPECT_NE(TvManager::getTvManager(), nullptr);
        EXPECT_EQ(TvManager::getCurrentInputSource(), 23);
    });
}

// Finding the service: late registration, absence, and what the facade answers without it.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include "Fixture.h"

using namespace android;

namespace {
const char kWaiting[] = "TvManagerService not published, waiting...";
const char kCantGet[] = "Can't get halvo.TvManager service!";
}  // namespace

// Registered between the second and the third request: two warnings, no error, connected.
TEST(TvLookup, LateServiceIsFoundAtTheThirdTry) {
    tvtest::Board board;
    ASSERT_TRUE(board.ready());
    // Each request takes a few ms with the short pause, so the third starts at about 1 s.
    tvtest::Recorder recorder(750);
    ASSERT_TRUE(recorder.ok());
    testing::internal::CaptureStderr();
    sp<TvManager> tv = TvManager::connect();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(tv, nullptr);
    EXPECT_EQ(tvtest::countOf(log, kWaiting), 2) << log;
    EXPECT_EQ(tvtest::countOf(log, kCantGet), 0) << log;
    // an explicit connect() leaves getTvManager() alone
    EXPECT_EQ(TvManager::getTvManager(), nullptr);
}

// Never registered: zero values, outputs untouched, and every call looks the service up again.
TEST(TvLookup, AbsentServiceGivesZeroValues) {
    tvtest::Board board;
    ASSERT_TRUE(board.ready());
    testing::internal::CaptureStderr();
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
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TvManager::getTvManager(), nullptr);
    EXPECT_EQ(tvtest::countOf(log, kCantGet), 7) << log;
    EXPECT_EQ(tvtest::countOf(log, kWaiting), 14) << log;
    TvManager::disconnect();  // nothing to end
}

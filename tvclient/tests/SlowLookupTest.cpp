// The real lookup timing: three requests of about 5 s each, 0.5 s apart.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <chrono>

#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>

using namespace android;

TEST(TvLookupSlow, AbsentServiceTakesAboutSixteenSeconds) {
    cftest::Board board(true);
    ASSERT_TRUE(board.ready());
    cftest::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TvManager::connect(), nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(15));
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "TvManager", "TvManagerService not published, waiting...\n"), 2);
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, "TvManager", "Can't get halvo.TvManager service!\n"), 1);
}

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

// A service that cannot answer while its entry is looked up (stopped past the reference
// time-out) leaves no dead entry behind: once it runs again, the next call reaches it.
TEST(TvLookupSlow, EntryThatDiedOnLookupIsLookedUpAgain) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::Recorder recorder{"halvo.TvManager"};
    ASSERT_TRUE(recorder.waitRegistered());
    recorder.script(9, 23);
    ASSERT_EQ(kill(recorder.pid(), SIGSTOP), 0);
    EXPECT_EQ(TvManager::getCurrentInputSource(), 0);
    ASSERT_EQ(kill(recorder.pid(), SIGCONT), 0);
    EXPECT_EQ(TvManager::getCurrentInputSource(), 23);
    TvManager::disconnect();
}

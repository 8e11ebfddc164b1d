// The real lookup timing: three requests of about 5 s each, 0.5 s apart.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <chrono>

#include "../Fixture.h"

using namespace android;

TEST(TvLookupSlow, AbsentServiceTakesAboutSixteenSeconds) {
    tvtest::Board board(true);
    ASSERT_TRUE(board.ready());
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TvManager::connect(), nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(took, std::chrono::seconds(15));
    EXPECT_EQ(tvtest::countOf(log, "TvManagerService not published, waiting..."), 2) << log;
    EXPECT_EQ(tvtest::countOf(log, "Can't get halvo.TvManager service!"), 1) << log;
}

// initService with a service missing from the board: the real lookup time (about 16 s) each.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <fstream>
#include <string>
#include <vector>

#include "Agent.h"
#include "tvprobe/AT_ServiceManager.h"

using tvprobe_test::journalLines;

TEST(TvprobeInitServiceSlow, ScanMissingStopsBeforeAnyOtherConnect) {
    cftest::Board board(true);
    ASSERT_TRUE(board.ready());
    cftest::Child sim({"middleware-sim", "--skip", "scan"});
    ASSERT_NE(cftest::waitForService("halvo.TimerManager"), nullptr);
    int result = 0;
    const std::string out = testing_support::captureStdout([&] { result = xSrvMGR->initService(); });
    EXPECT_EQ(result, -1);
    // The client's own lock warning may come first; ours is the one failure message, last.
    EXPECT_EQ(out.find("Fail to connect"), out.size() - std::string("Fail to connect to ScanManagerImpl service.").size()) << out;
    EXPECT_EQ(out.rfind("Fail to connect to ScanManagerImpl service."), out.find("Fail to connect")) << out;
    EXPECT_TRUE(journalLines("connect").empty());
    EXPECT_FALSE(xSrvMGR->canAwaitScanEnd());
    // The TV manager connects on demand; the others give their defaults without a call.
    EXPECT_EQ(xSrvMGR->getCurrentInputSource(), 28);
    EXPECT_EQ(xSrvMGR->getProgramCount(0), 0);
    EXPECT_FALSE(xSrvMGR->isSignalStable());
    EXPECT_FALSE(xSrvMGR->setCountry(25));
    EXPECT_EQ(journalLines("channel ").size(), 0u);
    EXPECT_EQ(journalLines("tv 1 connect").size(), 1u);
    android::TvManager::disconnect();
}

TEST(TvprobeInitServiceSlow, TimerMissingLeavesThePoolStopped) {
#if !TVPROBE_WITH_PLAYER
    GTEST_SKIP() << "built without the player client";
#else
    cftest::Board board(true);
    ASSERT_TRUE(board.ready());
    // The raw recorder poses as the player service.
    cftest::Recorder player("halvo.PlayerImpl");
    ASSERT_TRUE(player.waitRegistered());
    cftest::Child sim({"middleware-sim", "--skip", "player,timer"});
    ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
    int result = 0;
    const std::string out = testing_support::captureStdout([&] { result = xSrvMGR->initService(); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(out.find("Fail to connect"), out.size() - std::string("Fail to connect to TimerManager service.").size()) << out;
    EXPECT_NE(xSrvMGR->pPlayerImpl, nullptr);
    EXPECT_NE(xSrvMGR->pChannelManager, nullptr);
    EXPECT_EQ(journalLines("tv 69 setZarnCommonCommand").size(), 1u);
    // No pool: no scan may wait for an end event.
    EXPECT_FALSE(xSrvMGR->canAwaitScanEnd());
    xSrvMGR->pPlayerImpl->disconnect();
    xSrvMGR->pChannelManager->disconnect();
    xSrvMGR->pScanManagerImpl->disconnect();
    android::TvManager::disconnect();
#endif
}

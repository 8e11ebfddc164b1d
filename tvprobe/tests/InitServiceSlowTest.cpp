// initService with a service missing from the board: the real lookup time (about 16 s) each.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Agent.h"
#include "tvprobe/AT_ServiceManager.h"

using tvprobe_test::journalLines;

namespace {

// initService's result; `failure` must be its one failure message, printed last (the client's
// own lock warning may come before it).
int initServiceFailingWith(const std::string& failure) {
    int result = 0;
    const std::string out = testing_support::captureStdout([&] { result = xSrvMGR->initService(); });
    EXPECT_EQ(out.find("Fail to connect"), out.size() - failure.size()) << out;
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), failure.size())), failure) << out;
    return result;
}

}  // namespace

TEST(TvprobeInitServiceSlow, ScanMissingStopsBeforeAnyOtherConnect) {
    cftest::Board board(true);
    ASSERT_TRUE(board.ready());
    cftest::Child sim({"middleware-sim", "--skip", "scan"});
    ASSERT_NE(cftest::waitForService("halvo.TimerManager"), nullptr);
    EXPECT_EQ(initServiceFailingWith("Fail to connect to ScanManagerImpl service."), -1);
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
    cftest::Board board(true);
    ASSERT_TRUE(board.ready());
    // The raw recorder poses as the player service.
    cftest::Recorder player("halvo.PlayerImpl");
    ASSERT_TRUE(player.waitRegistered());
    cftest::Child sim({"middleware-sim", "--skip", "player,timer"});
    ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
    EXPECT_EQ(initServiceFailingWith("Fail to connect to TimerManager service."), -1);
    EXPECT_NE(xSrvMGR->pPlayerImpl, nullptr);
    EXPECT_NE(xSrvMGR->pChannelManager, nullptr);
    EXPECT_EQ(journalLines("tv 69 setZarnCommonCommand").size(), 1u);
    // No pool: no scan may wait for an end event.
    EXPECT_FALSE(xSrvMGR->canAwaitScanEnd());
    xSrvMGR->pPlayerImpl->disconnect();
    xSrvMGR->pChannelManager->disconnect();
    xSrvMGR->pScanManagerImpl->disconnect();
    android::TvManager::disconnect();
}

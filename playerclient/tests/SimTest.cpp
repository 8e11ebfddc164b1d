// The client against the simulated middleware in another process: every operation reaches the
// service's stub and its journal; routes, country and signal over the shared TV; events from
// the service to every connected player; player-call as people use it.
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>
#include <tvmanager/TvManager.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <clientframework/testing/SimJournal.h>
#include "Listener.h"
#include "PlayerFixture.h"

using namespace android;

namespace {

using cftest::missingFromJournal;

// Runs a program of build/bin with the board's environment; its standard output and status.
struct Ran {
    std::string out;
    // Stays -1 if popen fails or the program is killed by a signal, so it cannot be mistaken for
    // the 0 or 2 that the cases expect.
    int status = -1;
};
Ran run(const std::string& command) {
    Ran r;
    // The timeout sends TERM after 30 seconds and KILL 5 seconds later, so a hung program ends the
    // read loop instead of blocking the test run. The pipe carries standard output alone; error
    // text goes to the test's own standard error.
    const std::string line = "timeout -k 5 30 " + testing_support::binDir() + "/" + command;
    FILE* p = popen(line.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Called after the output is read to its end, so a program with much to print cannot stall on
    // a full pipe while it is waited for.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Gives each test its own board, simulator process and connected player. Members are destroyed in
// reverse order of declaration, so the player's reference goes first, then the simulator, then the
// board it runs on.
class PlayerSim : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        sim.start({"middleware-sim"});
        // The simulator registers its service from another process some time after start()
        // returns, so the wait has to come before connect().
        ASSERT_NE(cftest::waitForService("halvo.PlayerImpl"), nullptr);
        player = PlayerImpl::connect();
        ASSERT_NE(player, nullptr);
    }
    // End the connections before the service goes, so no death notice races the test's exit.
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, so the player may
        // be null here.
        if (player != nullptr) player->disconnect();
        TvManager::disconnect();
    }
    cftest::Board board;
    cftest::Child sim;
    sp<PlayerImpl> player;
};

}  // namespace

TEST_F(PlayerSim, EveryOperationReachesTheService) {
    std::vector<std::string> wanted;
    for (const auto& e : playertest::catalogue()) {
        // Entries without a facade call are passed over: the stub test counts 149 operations on
        // the connection, while 148 are expected here.
        if (!e.facade) continue;
        const std::string args = e.callFacade(player.get());
        wanted.push_back("player " + std::to_string(e.code) + " " + e.name + " " + args);
    }
    // Guards the loop itself: with a shortened catalogue the journal check below would pass
    // without having tried every operation.
    EXPECT_EQ(wanted.size(), 148u);
    const auto missing = missingFromJournal(wanted);
    for (const auto& m : missing) ADD_FAILURE() << "not in the journal: " << m;
}

TEST_F(PlayerSim, RoutesCountryAndSignal) {
    EXPECT_EQ(player->getDtvRouteCount(), 3);
    EXPECT_TRUE(player->switchDtvRoute(1));
    EXPECT_EQ(TvManager::getCurrentDtvRoute(), 1);
    player->setDtvRoute(0);
    EXPECT_EQ(TvManager::getCurrentDtvRoute(), 0);
    // Covers values below, just past and far past the three routes. A refused switch must leave
    // the current route alone, which the next line checks against the 0 set before.
    for (short slot : {-1, 3, 4, 200}) EXPECT_FALSE(player->switchDtvRoute(slot)) << slot;  // slot 3 holds none
    EXPECT_EQ(TvManager::getCurrentDtvRoute(), 0);
    // The accepted values include both ends, 0 and 85; the refused ones start right outside them,
    // at -1 and 86.
    for (int32_t c : {0, 25, 85}) EXPECT_TRUE(player->setCountry(c)) << c;
    for (int32_t c : {-1, 86, 99}) EXPECT_FALSE(player->setCountry(c)) << c;
    EXPECT_TRUE(player->isSignalStable());
    EXPECT_TRUE(player->playCurrentProgram());
    EXPECT_TRUE(TvManager::setInputSource(1));  // ATV: nothing to play as DTV
    EXPECT_FALSE(player->playCurrentProgram());
    // The journal records calls, not successes: setCountry 99 was answered false above and still
    // has its line.
    EXPECT_TRUE(missingFromJournal({"player 59 switchDtvRoute 1", "player 62 setCountry 99"}).empty());
}

// Every connected player hears a programme being played; one that disconnected does not.
TEST_F(PlayerSim, EventsReachEveryConnectedPlayer) {
    sp<playertest::RecordingListener> first = new playertest::RecordingListener();
    sp<playertest::RecordingListener> second = new playertest::RecordingListener();
    sp<playertest::RecordingListener> gone = new playertest::RecordingListener();
    player->setListener(first);
    sp<PlayerImpl> other = PlayerImpl::connect();
    sp<PlayerImpl> left = PlayerImpl::connect();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(left, nullptr);
    other->setListener(second);
    left->setListener(gone);
    // Disconnects before the programme is played, so the listener set on this connection must stay
    // silent.
    left->disconnect();
    EXPECT_TRUE(player->playCurrentProgram());
    for (auto* l : {first.get(), second.get()}) {
        // Events arrive asynchronously from the service's process, hence a wait with a time limit
        // and not an immediate look.
        auto heard = l->waitFor(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].op, "PostEvent_SignalLock");
        EXPECT_EQ(heard[0].values, (std::vector<int32_t>{1, 1}));  // DTV programme 1
    }
    // Silence cannot be waited for, so a stray event gets 200 ms to arrive before the list is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(gone->heard().empty());
    other->disconnect();
}

TEST_F(PlayerSim, PlayerCall) {
    struct Case {
        const char* command;
        const char* out;
        int status;
    };
    // The rows run in order against one simulator, each in a new process: the first sets route 1
    // and the second reads it back through the other tool, so their order matters. Output is
    // compared exactly, including the blank before the newline in "true \n". The rows with a
    // missing or bad argument or an unknown operation expect status 2 and nothing on standard
    // output.
    const Case cases[] = {
        {"player-call switchDtvRoute 1", "true\n", 0},
        {"tvmanager-call getCurrentDtvRoute", "1\n", 0},
        {"player-call setCountry 25", "true\n", 0},
        {"player-call setCountry 99", "false\n", 0},
        {"player-call getDtvRouteCount", "3\n", 0},
        {"player-call getVideoInfo", "done {1920,1080,50,1,0}\n", 0},
        {"player-call setHDMIGPIO 1,2,3,4", "false\n", 0},
        {"player-call getEWSInfo -", "true \n", 0},
        {"player-call getRrtInformation 1,2", "0 \n", 0},
        {"player-call getDTVDemodVersion 1", "true 53494d44010000000000000000000000\n", 0},
        {"player-call switchDtvRoute", "", 2},
        {"player-call switchDtvRoute x", "", 2},
        {"player-call noSuchOperation", "", 2},
        {"player-call --listen", "", 2},
        {"player-call --listen -1", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Ran r = run(c.command);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_TRUE(missingFromJournal({"player 59 switchDtvRoute 1"}).empty());
}

// --listen prints the events it hears, one line each, and ends after the time given.
TEST_F(PlayerSim, PlayerCallListens) {
    // Standard error is merged into the pipe, so the opening line is seen whichever stream the
    // tool prints it on.
    const std::string line = "timeout -k 5 30 " + testing_support::binDir() + "/player-call --listen 2 2>&1";
    FILE* p = popen(line.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char first[256] = {};
    // Blocks until the opening line arrives, which the test takes as the sign that the tool is
    // listening. Playing the programme earlier could send the event before anyone there hears it.
    ASSERT_NE(std::fgets(first, sizeof first, p), nullptr);
    EXPECT_STREQ(first, "player-call: listening for 2 s\n");
    EXPECT_TRUE(player->playCurrentProgram());
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // The whole remaining output must be this one line: code 7, the operation's name and its two
    // values.
    EXPECT_EQ(out, "event 7 PostEvent_SignalLock 1 1\n");
}

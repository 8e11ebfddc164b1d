// The direct-command suite against the simulated middleware, with recorded waits.
#include "SuiteFixture.h"

using namespace tvprobe_test;

namespace {

const char kMagenta[] = "\033[0;35m";

std::string magentaLine(const std::string& text) { return kMagenta + text + "\033[0m\n"; }

}  // namespace

TEST_F(SuiteFixture, UnhandledCodesFailSilently) {
    const int codes[] = {5, 6, 7, 9, 10, 13, 20, 21, 22, 23, 24, 25, 26, 27, 30, 90, 91, 93, 94, 96, 97, 95, 0, -1, 1000};
    for (int code : codes) {
        SCOPED_TRACE(code);
        std::string out;
        EXPECT_FALSE(run(direct(code, 1), &out));
        EXPECT_EQ(out, "");
    }
    for (int code : {11, 12}) {
        std::string out;
        EXPECT_FALSE(run(direct(code, 600), &out));
        EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(slept().empty());
}

TEST_F(SuiteFixture, SourceSetThenReadBack) {
    startSim();
    EXPECT_TRUE(run(direct(1, 23)));
    EXPECT_TRUE(run(direct(8)));
    EXPECT_EQ(resultLog(), "23\n");
    EXPECT_EQ(journal("tv 30 setInputSource 23").size(), 2u);
    EXPECT_EQ(slept(), (std::vector<unsigned>{1000, 1000}));
}

TEST_F(SuiteFixture, SignalBeforeAnySelectionUsesTheCurrentSource) {
    startSim("atv 1 A\n");
    connect();
    std::string out;
    // The sim starts on DTV, which has no programme here: the check fails as "no service".
    EXPECT_FALSE(run(direct(2), &out));
    EXPECT_NE(out.find("No service available!!\n"), std::string::npos) << out;
    // Read, applied again, then switched to for the check.
    std::vector<std::string> calls;
    for (const std::string& line : journal("tv ")) {
        if (line.find(" connect ") == std::string::npos) calls.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"tv 9 getCurrentInputSource", "tv 30 setInputSource 28",
                                               "tv 30 setInputSource 28"}));
}

TEST_F(SuiteFixture, AtvSourceSelectsTheCurrentChannelOrZero) {
    startSim("atv 300 Big\natv 7 Small\n");
    connect();
    xSrvMGR->programSel(300, 0);
    EXPECT_TRUE(run(direct(1, 1)));
    EXPECT_EQ(journal("selectProgram").back(), "channel 8 selectProgram 0, 0, 0");
}

TEST_F(SuiteFixture, ChannelCounts) {
    std::string channels;
    for (int k = 1; k <= 12; ++k) channels += "atv " + std::to_string(k) + " A" + std::to_string(k) + "\n";
    channels += "dtv 1 D1\ndtv 2 D2\n";
    startSim(channels);
    connect();
    std::string out;
    EXPECT_TRUE(run(direct(44), &out));
    EXPECT_EQ(out, "serviceNum=12\n");
    EXPECT_TRUE(run(direct(45), &out));
    EXPECT_EQ(out, "serviceNum=2\n");
}

// The raw recorder as the TV manager: the route table and the current route as scripted.
TEST_F(SuiteFixture, RoutesAsTheTvReportsThem) {
    ASSERT_TRUE(board.ready());
    mkdir(board::path("/Customer").c_str(), 0755);
    cftest::Recorder tv("halvo.TvManager");
    ASSERT_TRUE(tv.waitRegistered());
    auto routes = [&](std::vector<int32_t> table) {
        android::Parcel info;
        for (int32_t v : {0, 0, 0, 0, 0, 0}) info.writeInt32(v);
        for (int32_t v : table) info.writeInt32(v);
        tv.script(16, info);  // getTvInfo: six types, then the four route entries
    };
    struct Case {
        const char* name;
        std::vector<int32_t> table;
        int32_t current;  // getCurrentDtvRoute's answer
        AT_CMD cmd;
        bool result;
        const char* log;  // what the result log gains
        const char* out;  // null: not checked
    } cases[] = {
        {"89 with 3", {1, 2, 2, 0}, 0, direct(89, 3), false, "Error SYS route type\n", ""},
        {"89 with 0", {1, 2, 2, 0}, 0, direct(89, 0), false, "Error SYS route type\n", ""},
        {"89 with 4, no DVB-S entry", {1, 2, 2, 0}, 0, direct(89, 4), false, "E_ROUTE_DVBS\n",
         "xSrvMGR->switchDtvRoute(-1)xSrvMGR->switchDtvRoute(-1)"},
        // Entry found, but without the player the switch itself fails.
        {"89 with 2, last entry wins", {1, 2, 2, 0}, 0, direct(89, 2), false, "E_ROUTE_DVBC\n",
         "xSrvMGR->switchDtvRoute(2)"},
        {"88 on DVB-C", {1, 2, 4, 0}, 2, direct(88), true, "DVBC\n", ""},
        {"88 on DVB-T", {1, 2, 4, 0}, 1, direct(88), true, "DVBT\n", ""},
        {"88 on DTMB", {1, 2, 4, 0}, 128, direct(88), true, "DTMB\n", ""},
        {"88 on DVB-S", {1, 2, 4, 0}, 4, direct(88), false, "", ""},
        {"3 on DVB-S", {1, 2, 4, 0}, 2, direct(3, 25), false, "",
         "Set Country Failed\n\033[1;31m[TestSuite/src/TestSuite_Direct_Cmd_ZARN][StartDTVAutoTuning][594] "
         "Check GetCurrentDtvRoute Fail \n\033[m"},
        {"3 with the slot out of range", {1, 2, 4, 0}, 4, direct(3, 25), false, "", nullptr},
    };
    std::string logSoFar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes(c.table);
        tv.script(35, c.current);
        std::string out;
        EXPECT_EQ(run(c.cmd, &out), c.result);
        if (c.out != nullptr) EXPECT_EQ(out, c.out);
        else EXPECT_NE(out.find("Check GetCurrentDtvRoute Fail"), std::string::npos) << out;
        logSoFar += c.log;
        EXPECT_EQ(resultLog(), logSoFar);
    }
}

TEST_F(SuiteFixture, ScanWithoutItsEventSourceFailsAtOnce) {
    startSim();
    connect();
    for (int cmd : {4, 3}) {
        SCOPED_TRACE(cmd);
        std::string out;
        EXPECT_FALSE(run(direct(cmd, 25), &out));
        EXPECT_NE(out.find("Scan Fail: service not connected\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Waiting Event"), std::string::npos) << out;
        EXPECT_FALSE(AT_ServiceManager::bIsWaitEvent);
    }
    EXPECT_TRUE(journal("setAutoTuningStart").empty());
    EXPECT_TRUE(journal("startAutoScan").empty());
}

TEST_F(SuiteFixture, SignalChecksThatTryNoProgrammeFail) {
    struct Case {
        const char* channels;
        int cmd;
    } cases[] = {
        {"atv 1 A\natv 2 B\n", 28},  // DTV check, ATV only
        {"atv 1 A\n", 92},
        {"dtv 1 D\n", 29},           // ATV check, DTV only
    };
    startSim("atv 1 A\n");
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        restartSim(c.channels);
        std::string out;
        EXPECT_FALSE(run(direct(c.cmd), &out));
        EXPECT_NE(out.find("No service available!!\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("OK"), std::string::npos) << out;
        EXPECT_TRUE(slept().empty());
    }
}

TEST_F(SuiteFixture, ChannelChangeWithoutTwoProgrammesMakesNoPasses) {
    struct Case {
        const char* channels;
        int cmd;
        const char* startLine;
        const char* endLine;
    } cases[] = {
        {"atv 1 A\n", 33, "[AT] u32ChannelChange_ATV_Start_Index = 0 ", "[AT] u32ChannelChange_ATV_End_Index = -1 "},
        {"dtv 1 D scrambled\ndtv 2 E scrambled\n", 31, "[AT] u32ChannelChange_Start_ProgID = -1 ",
         "[AT] u32ChannelChange_End_Different_Mux_ProgID = -1 "},
    };
    startSim("atv 1 A\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        restartSim(c.channels);
        const size_t selectsBefore = journal("selectProgram").size();
        std::string out;
        EXPECT_FALSE(run(direct(c.cmd), &out));
        EXPECT_NE(out.find(magentaLine("[AT] Test Info. ") + magentaLine(c.startLine) + magentaLine(c.endLine)),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("[AUTO TEST]Run TV Channel Change"), std::string::npos);
        EXPECT_TRUE(slept().empty());
        EXPECT_EQ(journal("selectProgram").size(), selectsBefore);
    }
}

TEST_F(SuiteFixture, DtvChannelChangeZapsThirtyTimes) {
    startSim("atv 1 A\ndtv 11 First\ndtv 12 Scr scrambled\ndtv 13 Last\ndtv 14 Scr2 scrambled\n");
    connect();
    std::string out;
    EXPECT_TRUE(run(direct(31), &out));
    EXPECT_NE(out.find(magentaLine("[AT] u32ChannelChange_Start_ProgID = 0 ") +
                       magentaLine("[AT] u32ChannelChange_End_Different_Mux_ProgID = 2 ") +
                       "[AUTO TEST]Run TV Channel Change *****\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(countOf(out, magentaLine("[DTV channel change] Zapping  start   ")), 30u);
    // what the channel listener heard, as far as it came in while the command ran: the zaps
    for (const std::string& n : notices)
        EXPECT_TRUE(n == "Receive EVENT_NOTIFY_TEMPLATE\n" || n == "notify(1, 11, 1)\n" || n == "notify(1, 13, 1)\n") << n;
    EXPECT_EQ(journal("selectProgram 11, 1, 0").size(), 30u);
    EXPECT_EQ(journal("selectProgram 13, 1, 0").size(), 30u);
    EXPECT_EQ(slept(), std::vector<unsigned>(60, 3000));
}

TEST_F(SuiteFixture, SameMuxChannelChangeStepsUp) {
    startSim("dtv 11 First\ndtv 13 Last\n");
    connect();
    EXPECT_TRUE(run(direct(32)));
    EXPECT_EQ(journal("selectProgram 11, 1, 0").size(), 30u);
    EXPECT_EQ(journal("selectProgram 13, 1, 0").size(), 0u);
    EXPECT_EQ(journal("programUp 0").size(), 30u);
}

TEST_F(SuiteFixture, AtvChannelChangeGoesBetweenTheFirstTwo) {
    startSim("dtv 1 D\natv 5 A\natv 6 B\natv 7 C\n");
    connect();
    std::string out;
    EXPECT_TRUE(run(direct(33), &out));
    EXPECT_EQ(countOf(out, magentaLine("[AT] Index 1 => 2 ")), 30u);
    EXPECT_EQ(journal("selectProgram 5, 0, 0").size(), 30u);
    EXPECT_EQ(journal("selectProgram 6, 0, 0").size(), 30u);
    EXPECT_EQ(journal("selectProgram 7, 0, 0").size(), 0u);
    EXPECT_EQ(slept(), std::vector<unsigned>(60, 3000));
}

// The TV manager refuses the source again: nothing is reported, nothing checked.
TEST_F(SuiteFixture, SourceThatCannotBeAppliedAgainReportsNothing) {
    ASSERT_TRUE(board.ready());
    mkdir(board::path("/Customer").c_str(), 0755);
    cftest::Recorder tv("halvo.TvManager");
    ASSERT_TRUE(tv.waitRegistered());
    tv.script(9, 23);  // getCurrentInputSource
    tv.script(30, 0);  // setInputSource fails
    for (int cmd : {8, 2}) {
        SCOPED_TRACE(cmd);
        std::string out;
        EXPECT_FALSE(run(direct(cmd), &out));
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(resultLog(), "");
}

// Parameters of the test host outside their enumeration fail the command before anything is
// asked of the middleware (they were cast to the enumeration as they came).
TEST_F(SuiteFixture, ParametersOutsideTheirRangeFailBeforeAnyCall) {
    startSim();
    ASSERT_TRUE(cftest::waitForService("halvo.PlayerImpl") != nullptr);
    ASSERT_EQ(xSrvMGR->initService(), 0);
    struct Case {
        int cmd;
        int p0;
        const char* out;
        const char* log;  // what the result log gains
    } cases[] = {
        {1, -1, "SourceType -1 not support \n", ""},
        {1, 38, "SourceType 38 not support \n", ""},
        {1, 100000, "SourceType 100000 not support \n", ""},
        {3, 100000, "Country 100000 not support \n", ""},
        {3, -1, "Country -1 not support \n", ""},
        {4, 100000, "Country 100000 not support \n", ""},
        {4, 87, "Country 87 not support \n", ""},
        {89, 100000, "", "Error SYS route type\n"},
        {89, -2147483647 - 1, "", "Error SYS route type\n"},
    };
    const size_t callsBefore = journal().size();
    std::string logSoFar = resultLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cmd) + " " + std::to_string(c.p0));
        std::string out;
        EXPECT_FALSE(run(direct(c.cmd, c.p0), &out));
        EXPECT_EQ(out, c.out);
        logSoFar += c.log;
        EXPECT_EQ(resultLog(), logSoFar);
    }
    // Only the route command reads the table before it looks at its parameter.
    const auto calls = journal();
    for (size_t k = callsBefore; k < calls.size(); ++k) EXPECT_EQ(calls[k], "tv 16 getTvInfo ");
    EXPECT_EQ(calls.size(), callsBefore + 2);
    // The last value of each range still runs (a whole ATV scan with the sim's player).
    EXPECT_TRUE(run(direct(4, 86)));
    EXPECT_EQ(journal("player 62 setCountry 86").size(), 1u);
    EXPECT_TRUE(run(direct(1, 37)) || true);  // the sim takes 37 (none); its answer is not the point
    EXPECT_EQ(journal("tv 30 setInputSource 37").size(), 1u);
}

// The middleware restarted under a running agent: while it is gone a command fails even where
// the defaults would have made it pass; afterwards the clients connect again on their own.
TEST_F(SuiteFixture, RestartedMiddlewareIsConnectedAgainAtTheNextCommand) {
    startSim();
    ASSERT_TRUE(cftest::waitForService("halvo.PlayerImpl") != nullptr);
    ASSERT_EQ(xSrvMGR->initService(), 0);
    std::string out;
    EXPECT_TRUE(run(direct(44), &out));
    EXPECT_EQ(out, "serviceNum=3\n");
    EXPECT_TRUE(run(direct(4, 25), &out)) << out;

    sim.stop(SIGKILL);
    for (int cmd : {44, 45}) {
        SCOPED_TRACE(cmd);
        EXPECT_FALSE(run(direct(cmd), &out));
        EXPECT_EQ(out, "serviceNum=0\nCommand Fail: service not connected\n");
    }
    EXPECT_FALSE(run(direct(4, 25), &out));
    EXPECT_EQ(out.find("Waiting Event"), std::string::npos) << out;
    EXPECT_FALSE(run(direct(8), &out));

    startSim();
    ASSERT_TRUE(cftest::waitForService("halvo.PlayerImpl") != nullptr);
    const size_t connectsBefore = journal(" connect ").size();
    EXPECT_TRUE(run(direct(44), &out));
    EXPECT_EQ(out, "serviceNum=3\n");
    EXPECT_TRUE(run(direct(4, 25), &out)) << out;
    EXPECT_NE(out.find("###after lock\n"), std::string::npos) << out;
    EXPECT_TRUE(run(direct(8), &out));
    // Each client once: channel, then TV, player and scan for the scan.
    EXPECT_EQ(journal(" connect ").size() - connectsBefore, 4u);
    EXPECT_TRUE(xSrvMGR->canAwaitScanEnd());
}

// A DTV scan of the sim's cable route, its progress as the agent's listener prints it: every
// step names the channel and frequency being scanned.
TEST_F(SuiteFixture, DtvScanProgressCarriesChannelAndFrequency) {
    startSim();
    ASSERT_TRUE(cftest::waitForService("halvo.PlayerImpl") != nullptr);
    ASSERT_EQ(xSrvMGR->initService(), 0);
    std::string out;
    EXPECT_TRUE(run(direct(3, 25), &out)) << out;
    EXPECT_EQ(journal("scan 29 startFullScan").size(), 1u);
    // The listener prints on a binder thread, between the waiting lines: one line at a time.
    EXPECT_NE(out.find("u8CurrRFCh = 21\n"), std::string::npos) << out;
    EXPECT_NE(out.find("u8CurrRFCh = 69\n"), std::string::npos) << out;
    EXPECT_NE(out.find("u32CurrFrequency = 474000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("u32CurrFrequency = 858000\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("u32CurrFrequency = 0\n"), std::string::npos) << out;
}

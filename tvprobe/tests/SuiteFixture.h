// The suite in this process against the simulated middleware in another, every fixed wait
// recorded instead of slept.
#pragma once

#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "Agent.h"
#include "tvprobe/AT_CmdManager_ZARN.h"
#include "tvprobe/AT_ServiceManager.h"
#include "tvprobe/Sleep.h"
#include "tvprobe/TestSuite_Direct_Cmd_ZARN.h"

namespace tvprobe_test {

inline std::vector<unsigned>& slept() {
    static std::vector<unsigned> s;
    return s;
}
inline void recordSleep(unsigned ms) { slept().push_back(ms); }

inline AT_CMD direct(int cmd, int p0 = 0) {
    AT_CMD c{};
    c.iCmdType = 17;
    c.iCmd = cmd;
    c.pnCmdPara[0] = p0;
    return c;
}

class SuiteFixture : public ::testing::Test {
protected:
    // The programme database (dtv|atv NUMBER NAME [scrambled] [nosignal] a line); empty: the sim's own.
    void startSim(const std::string& channels = "", std::vector<std::string> extra = {}) {
        ASSERT_TRUE(board.ready());
        mkdir(board::path("/Customer").c_str(), 0755);
        mkdir(board::path("/config").c_str(), 0755);
        std::vector<std::string> argv = {"middleware-sim", "--scan-step-ms", "1"};
        if (!channels.empty()) {
            std::ofstream(board::path("/config/channels")) << channels;
            argv.push_back("--channels");
            argv.push_back("/config/channels");
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim.start(argv);
        for (const char* name : {"halvo.TvManager", "halvo.ScanManagerImpl", "halvo.channelManager", "halvo.TimerManager"})
            ASSERT_NE(cftest::waitForService(name), nullptr) << name;
    }
    // The clients the suite needs, connected as initService would (without the player service).
    void connect() {
        ASSERT_TRUE(xSrvMGR->connectScan());
        ASSERT_TRUE(xSrvMGR->connectChannel());
    }
    void SetUp() override {
        tvprobe::setSleeper(&recordSleep);
        slept().clear();
        AT_CmdManager_ZARN::GetInstance();
    }
    // Ends the connections before their service goes, so that no death notice races the test.
    void disconnectAll() { xSrvMGR->disconnectAll(); }
    void TearDown() override {
        disconnectAll();
        tvprobe::setSleeper(nullptr);
    }
    // Runs one command; returns its result, its standard output in `out`.
    // The channel events a selection causes are printed by the channel client on a binder thread
    // ("Receive EVENT_NOTIFY_TEMPLATE", then the listener's "notify(...)"), wherever the suite's
    // own output stands: they are taken out of `out` and kept, in order, in `notices`.
    bool run(const AT_CMD& cmd, std::string* out = nullptr) {
        bool result = false;
        const std::string text = testing_support::captureStdout([&] { result = suite.ProcessATCommand(cmd); });
        notices.clear();
        std::string kept;
        for (size_t i = 0; i < text.size();) {
            const size_t n = eventLineAt(text, i);
            if (n > 0) {
                notices.push_back(text.substr(i, n));
                i += n;
            } else {
                kept += text[i++];
            }
        }
        if (out != nullptr) *out = kept;
        return result;
    }
    std::vector<std::string> notices;
    // Length of the channel-event line ("Receive EVENT_NOTIFY_TEMPLATE" or "notify(A, B, C)",
    // with its newline) at text[i], or 0.
    static size_t eventLineAt(const std::string& text, size_t i) {
        static const std::string kReceive = "Receive EVENT_NOTIFY_TEMPLATE\n";
        if (text.compare(i, kReceive.size(), kReceive) == 0) return kReceive.size();
        static const std::string kNotify = "notify(";
        if (text.compare(i, kNotify.size(), kNotify) != 0) return 0;
        size_t p = i + kNotify.size();
        for (int field = 0; field < 3; ++field) {
            if (p < text.size() && text[p] == '-') ++p;
            const size_t digits = p;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
            if (p == digits) return 0;
            const char* sep = field < 2 ? ", " : ")\n";
            if (text.compare(p, 2, sep) != 0) return 0;
            p += 2;
        }
        return p - i;
    }
    std::string resultLog() {
        AT_CmdManager::GetInstance()->FlushLog();
        return testing_support::readFile(board::path("/Customer/testlog"));
    }
    std::vector<std::string> journal(const std::string& containing = "") { return journalLines(containing); }
    // The simulated middleware again with other programmes; the waits recorded from then on.
    void restartSim(const std::string& channels) {
        disconnectAll();
        sim.stop(SIGKILL);
        startSim(channels);
        connect();
        slept().clear();
    }

    cftest::Board board;
    cftest::Child sim;
    TestSuite_Direct_Cmd_ZARN suite;
};

inline size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace tvprobe_test

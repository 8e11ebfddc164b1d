#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <testing/BoardRoot.h>
#include <testing/Capture.h>
#include "probelink/AT_CmdManager.h"
#include "probelink/AT_TestSuiteManager.h"
#include "probelink/TestSuite.h"

using testing_support::ScopedBoardRoot;
using testing_support::readFile;

namespace {

struct ParseCase {
    const char* line;
    bool ok;
    std::vector<int> fields;  // type, cmd, p0...; the rest must be 0
};

class RecordingSuite : public TestSuite {
public:
    explicit RecordingSuite(std::vector<AT_CMD>* seen, bool result = true, bool* deleted = nullptr)
        : mSeen(seen), mResult(result), mDeleted(deleted) {}
    ~RecordingSuite() override {
        if (mDeleted != nullptr) *mDeleted = true;
    }
    bool ProcessATCommand(AT_CMD cmd) override {
        mSeen->push_back(cmd);
        AT_CmdManager::GetInstance()->WriteLog("out\n", false);
        return mResult;
    }

private:
    std::vector<AT_CMD>* mSeen;
    bool mResult;
    bool* mDeleted;
};

class ProbelinkCmd : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((root / "/Customer").c_str(), 0755);
        AT_CmdManager::m_instance = &manager;
        AT_TestSuiteManager::m_instance = &registry;
    }
    void TearDown() override {
        AT_CmdManager::m_instance = nullptr;
        AT_TestSuiteManager::m_instance = nullptr;
    }
    void feed(const std::string& bytes) {
        std::vector<unsigned char> buf(bytes.begin(), bytes.end());
        manager.MainCmdHandler(buf.data(), static_cast<unsigned int>(buf.size()));
    }
    std::string log() { return readFile(root / "/Customer/testlog"); }

    ScopedBoardRoot root;
    AT_TestSuiteManager registry;
    AT_CmdManager manager;
    std::vector<AT_CMD> seen;
};

}  // namespace

TEST(ProbelinkParse, LinesAndValues) {
    const ParseCase cases[] = {
        {"17 4 25", true, {17, 4, 25}},
        {"17 1", true, {17, 1}},
        {"  17\t89   2  ", true, {17, 89, 2}},
        {"17 1 -5 +6", true, {17, 1, -5, 6}},
        {"17 1 2147483647 -2147483648", true, {17, 1, 2147483647, -2147483648}},
        {"17 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", true,
         {17, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"17 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", false, {}},
        {"17", false, {}},
        {"17 x", false, {}},
        {"17 0x10", false, {}},
        {"17 1 2147483648", false, {}},
        {"17 1 -", false, {}},
        {"17 1 5%n", false, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        AT_CMD cmd;
        std::memset(&cmd, 0x5a, sizeof(cmd));
        ASSERT_EQ(AT_ParseCommandLine(c.line, &cmd), c.ok);
        if (!c.ok) continue;
        std::vector<int> all = {cmd.iCmdType, cmd.iCmd};
        all.insert(all.end(), cmd.pnCmdPara, cmd.pnCmdPara + 16);
        std::vector<int> want = c.fields;
        want.resize(18, 0);
        EXPECT_EQ(all, want);
    }
}

TEST_F(ProbelinkCmd, UnitsSplitAndJoinedIntoLines) {
    registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new RecordingSuite(&seen));
    feed("17 1 2");     // partial, kept
    feed("3\r\n17 8\n17 4");
    feed(" 25\n\n   \n");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].iCmd, 1);
    EXPECT_EQ(seen[0].pnCmdPara[0], 23);
    EXPECT_EQ(seen[1].iCmd, 8);
    EXPECT_EQ(seen[2].iCmd, 4);
    EXPECT_EQ(seen[2].pnCmdPara[0], 25);
    EXPECT_EQ(log(), "out\nRESULT 17 1 PASS\nout\nRESULT 17 8 PASS\nout\nRESULT 17 4 PASS\n");
}

TEST_F(ProbelinkCmd, OnlyCountedBytesAreRead) {
    registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new RecordingSuite(&seen));
    unsigned char buf[] = "17 1 5\n17 2\n";
    manager.MainCmdHandler(buf, 9);  // "17 1 5\n17"
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].pnCmdPara[0], 5);
    feed(" 2\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].iCmdType, 17);
    EXPECT_EQ(seen[1].iCmd, 2);
}

TEST_F(ProbelinkCmd, VerdictsBadLinesAndUnknownTypes) {
    registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new RecordingSuite(&seen, false));
    feed("17 3 1\nhello\n18 1\n17 a\n");
    EXPECT_EQ(log(), "out\nRESULT 17 3 FAIL\nERROR bad command\nRESULT 18 1 NOSUITE\nERROR bad command\n");
}

TEST_F(ProbelinkCmd, OverlongLineIsOneErrorAndTheNextLineRuns) {
    registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new RecordingSuite(&seen));
    const std::string longLine(1500, '7');
    for (size_t at = 0; at < longLine.size(); at += 128) feed(longLine.substr(at, 128));
    feed("\n17 44\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].iCmd, 44);
    EXPECT_EQ(log(), "ERROR bad command\nout\nRESULT 17 44 PASS\n");
}

TEST_F(ProbelinkCmd, LogIsLiteralAndFlushedOnlyWhenAsked) {
    manager.WriteLog("\n*HV*\n", false);
    manager.WriteLog("%%HV%%\n", false);
    EXPECT_EQ(log(), "");
    manager.FlushLog();
    EXPECT_EQ(log(), "\n*HV*\n%%HV%%\n");
    manager.WriteLog("%s%n\n", true);
    EXPECT_EQ(log(), "\n*HV*\n%%HV%%\n%s%n\n");
}

TEST_F(ProbelinkCmd, LinkAtTheLogPathIsNotFollowed) {
    const std::string target = root / "/elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (root / "/Customer/testlog").c_str()), 0);
    manager.WriteLog("x\n", true);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
}

TEST(ProbelinkRegistry, OwnsAndReplacesSuites) {
    std::vector<AT_CMD> seen;
    bool firstGone = false, secondGone = false, outOfRangeGone = false;
    {
        AT_TestSuiteManager registry;
        registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new RecordingSuite(&seen, true, &firstGone));
        auto* second = new RecordingSuite(&seen, true, &secondGone);
        registry.SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, second);
        EXPECT_TRUE(firstGone);
        EXPECT_EQ(registry.GetTestSuite(17), second);
        EXPECT_EQ(registry.GetTestSuite(18), nullptr);
        EXPECT_EQ(registry.GetTestSuite(-1), nullptr);
        registry.SetTestSuite(static_cast<EN_AUTO_TEST_CMD_TYPE>(1000), new RecordingSuite(&seen, true, &outOfRangeGone));
        EXPECT_TRUE(outOfRangeGone);
        EXPECT_FALSE(secondGone);
    }
    EXPECT_TRUE(secondGone);
}

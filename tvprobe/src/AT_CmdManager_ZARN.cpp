#include "tvprobe/AT_CmdManager_ZARN.h"

#include <common/BoardPath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tvprobe/AT_ServiceManager.h"
#include "tvprobe/Sleep.h"
#include "tvprobe/TestSuite_Direct_Cmd_ZARN.h"

namespace {

// Only the test host's group may drive the TV through the pipe.
constexpr mode_t kPipeMode = 0660;
// The most one read of the pipe takes.
constexpr size_t kReadMax = 128;

}  // namespace

AT_CmdManager* AT_CmdManager_ZARN::GetInstance() {
    if (AT_CmdManager::m_instance == nullptr) AT_CmdManager::m_instance = new AT_CmdManager_ZARN();
    return AT_CmdManager::m_instance;
}

AT_TestSuiteManager* AT_CmdManager_ZARN::CreateTestSuiteManager() { return AT_TestSuiteManager_ZARN::GetInstance(); }

void AT_CmdManager_ZARN::Start() {
    m_pTestSuiteManager = CreateTestSuiteManager();
    m_pTestSuiteManager->SetupAllTestSuite();
    AT_ServiceManager::GetInstance()->initService();
    AT_CmdManager::GetInstance()->CmdReceiver();
}

void AT_CmdManager_ZARN::createPipeFile() {
    const std::string path = board::path(kPipePath);
    unlink(path.c_str());
    if (mkfifo(path.c_str(), kPipeMode) != 0) {
        std::printf("failed to make tvprobe fifo \n");
    } else {
        std::printf("make tvprobe fifo OK \n");
    }
}

void AT_CmdManager_ZARN::CmdReceiver() {
    // One byte more than a read: it stays zero and ends the text for the log line.
    unsigned char CmdLine[kReadMax + 1] = {};
    createPipeFile();
    const std::string path = board::path(kPipePath);
    // A link put in place of the FIFO is not followed.
    if (fchmodat(AT_FDCWD, path.c_str(), kPipeMode, AT_SYMLINK_NOFOLLOW) != 0) std::printf("failed to chmode! \n");

    WriteLog("\n*HV*\n", false);
    WriteLog("QSTART\n", false);
    WriteLog("%%HV%%\n", false);
    FlushLog();

    std::printf("Uart Auto Test Start\n");
    std::printf("######auto test loop start##########\n");
    std::fflush(stdout);

    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        std::printf("pipe file open failed! \n");
        std::printf("AUTO TEST READ FAIL.........Break\n");
        if (fd >= 0) close(fd);
        return;
    }
    while (true) {
        const ssize_t ReceivedBytes = read(fd, CmdLine, kReadMax);
        if (ReceivedBytes > 0) {
            std::printf("get command %s\n", reinterpret_cast<char*>(CmdLine));
            std::fflush(stdout);
            MainCmdHandler(CmdLine, static_cast<unsigned int>(ReceivedBytes));
            std::memset(CmdLine, 0, static_cast<size_t>(ReceivedBytes));
            continue;
        }
        tvprobe::sleepMs(1000);
    }
}

AT_TestSuiteManager* AT_TestSuiteManager_ZARN::GetInstance() {
    if (AT_TestSuiteManager::m_instance == nullptr) AT_TestSuiteManager::m_instance = new AT_TestSuiteManager_ZARN();
    return AT_TestSuiteManager::m_instance;
}

void AT_TestSuiteManager_ZARN::SetupAllTestSuite() {
    SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new TestSuite_Direct_Cmd_ZARN());
}

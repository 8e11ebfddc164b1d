// What a test host writes into tvprobe's pipe: the framework's parser and dispatcher
// (AT_CmdManager::MainCmdHandler), with a suite registered for command type 17 as the agent
// registers its own. The input is a series of reads of the pipe, each a byte n (the read
// returns n % 128 + 1 bytes) and those bytes, handed over as the agent's loop does: copied to
// the start of its zeroed 1024-byte line. The agent's own suite is not used: with no
// middleware service each of its commands waits seconds for the service lookups.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "PipeSupport.h"
#include "probelink/AT_CmdManager.h"
#include "probelink/AT_TestSuiteManager.h"
#include "probelink/TestSuite.h"

namespace {

std::string gLog;  // the result log, made afresh for every input

// Writes to the result log from inside the command, as the agent's test cases do.
class EchoSuite : public TestSuite {
public:
    bool ProcessATCommand(AT_CMD cmd) override {
        AT_CmdManager::GetInstance()->WriteLog("case\n", false);
        return (cmd.iCmd ^ cmd.pnCmdPara[15]) % 2 == 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& root = fuzz::boardRoot();
    mkdir((root + "/Customer").c_str(), 0755);
    gLog = root + AT_CmdManager::kResultLogPath;
    AT_TestSuiteManager::m_instance = new AT_TestSuiteManager();
    AT_TestSuiteManager::m_instance->SetTestSuite(EN_AUTO_TEST_CMD_TYPE_DIRECT_CMD, new EchoSuite());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unlink(gLog.c_str());
    // A fresh manager: no partial line of an earlier input.
    AT_CmdManager::m_instance = new AT_CmdManager();
    fuzz::pipeReads(data, size);
    AT_CmdManager::GetInstance()->FlushLog();
    delete AT_CmdManager::m_instance;
    AT_CmdManager::m_instance = nullptr;
    return 0;
}

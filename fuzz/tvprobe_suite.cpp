// What a test host writes into tvprobe's pipe, through the agent's own direct-command suite
// (TestSuite_Direct_Cmd_ZARN, registered as the agent registers it): the parser, the dispatch, the
// parameter checks and the test cases over the service wrapper. The input is read as for
// pipe_commands (a byte n, then n % 128 + 1 bytes, per read). The suite's waits go through its
// seam (recorded, not slept), and the wrapper's service lookup finds a board without middleware,
// so each command answers at once as it does when the services are gone.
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
#include "tvprobe/AT_CmdManager_ZARN.h"
#include "tvprobe/AT_ServiceManager.h"
#include "tvprobe/Sleep.h"
#include "tvprobe/TestSuite_Direct_Cmd_ZARN.h"

namespace {

std::string gLog;
unsigned long gSlept = 0;  // milliseconds the suite would have slept

void noSleep(unsigned int ms) { gSlept += ms; }
android::sp<android::IBinder> noService(const char*) { return nullptr; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& root = fuzz::boardRoot();
    mkdir((root + "/Customer").c_str(), 0755);
    gLog = root + AT_CmdManager::kResultLogPath;
    tvprobe::setSleeper(&noSleep);
    AT_ServiceManager::setLookup(&noService);
    AT_TestSuiteManager_ZARN::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unlink(gLog.c_str());
    // A fresh manager and suite: no partial line, no source remembered from an earlier input.
    AT_CmdManager::m_instance = new AT_CmdManager();
    AT_TestSuiteManager::m_instance->SetupAllTestSuite();
    fuzz::pipeReads(data, size);
    AT_CmdManager::GetInstance()->FlushLog();
    delete AT_CmdManager::m_instance;
    AT_CmdManager::m_instance = nullptr;
    return 0;
}

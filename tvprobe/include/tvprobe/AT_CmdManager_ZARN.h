// The agent's command manager: start-up and the loop that reads the test pipe.
#pragma once

#include <probelink/AT_CmdManager.h>
#include <probelink/AT_TestSuiteManager.h>

class AT_CmdManager_ZARN : public AT_CmdManager {
public:
    static AT_CmdManager* GetInstance();
    void Start() override;
    void CmdReceiver() override;
    AT_TestSuiteManager* CreateTestSuiteManager() override;
    // (Re)creates the FIFO.
    static void createPipeFile();

    static constexpr const char* kPipePath = "/Customer/testpipe";
};

// The agent's suite registry: the direct-command suite for type 17 only.
class AT_TestSuiteManager_ZARN : public AT_TestSuiteManager {
public:
    static AT_TestSuiteManager* GetInstance();
    void SetupAllTestSuite() override;
};

// The registry of test suites by command type; it owns the suites it holds.
#pragma once

#include "probelink/AT_Types.h"

class TestSuite;

class AT_TestSuiteManager {
public:
    AT_TestSuiteManager();
    virtual void SetupAllTestSuite();
    virtual ~AT_TestSuiteManager();

    // Registers `suite` for `type`, replacing (and deleting) one registered before.
    void SetTestSuite(EN_AUTO_TEST_CMD_TYPE type, TestSuite* suite);
    // The suite for `type`, null when none is registered.
    TestSuite* GetTestSuite(int type) const;

    static AT_TestSuiteManager* m_instance;

    AT_TestSuiteManager(const AT_TestSuiteManager&) = delete;
    AT_TestSuiteManager& operator=(const AT_TestSuiteManager&) = delete;

private:
    static constexpr int kTypeSlots = 64;
    TestSuite* mSuites[kTypeSlots] = {};
};

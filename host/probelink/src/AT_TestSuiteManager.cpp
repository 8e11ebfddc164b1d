#include "probelink/AT_TestSuiteManager.h"

#include "probelink/TestSuite.h"

AT_TestSuiteManager* AT_TestSuiteManager::m_instance = nullptr;

AT_TestSuiteManager::AT_TestSuiteManager() = default;

AT_TestSuiteManager::~AT_TestSuiteManager() {
    for (TestSuite*& s : mSuites) {
        delete s;
        s = nullptr;
    }
}

void AT_TestSuiteManager::SetupAllTestSuite() {}

void AT_TestSuiteManager::SetTestSuite(EN_AUTO_TEST_CMD_TYPE type, TestSuite* suite) {
    const int t = static_cast<int>(type);
    if (t < 0 || t >= kTypeSlots) {
        delete suite;  // owned from the call on, even when it cannot be kept
        return;
    }
    if (mSuites[t] != suite) delete mSuites[t];
    mSuites[t] = suite;
}

TestSuite* AT_TestSuiteManager::GetTestSuite(int type) const {
    return (type >= 0 && type < kTypeSlots) ? mSuites[type] : nullptr;
}

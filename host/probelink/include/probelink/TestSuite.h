// A suite of test cases for one command type.
#pragma once

#include "probelink/AT_Types.h"

class TestSuite {
public:
    TestSuite();
    // True: the test case passed.
    virtual bool ProcessATCommand(AT_CMD stCmd) = 0;
    virtual ~TestSuite();

    TestSuite(const TestSuite&) = delete;
    TestSuite& operator=(const TestSuite&) = delete;
};

// The command manager of the automatic-test framework: parser, dispatcher and result log.
//
// Command syntax: one command a line, "TYPE CMD [P0 ... P15]", decimal int32 values separated by
// blanks, ended by "\n" or "\r\n"; missing parameters are 0. A unit handed to MainCmdHandler may
// hold several lines and a partial one, which is kept (up to kLineMax bytes) for the next unit.
// A line that does not parse writes "ERROR bad command\n" to the result log.
//
// Result log: the board file "/Customer/testlog", text appended as given (never used as a
// format). After each command: "RESULT TYPE CMD PASS" or "FAIL" from the suite's result, or
// "NOSUITE" when no suite is registered for TYPE; the log is flushed then and by FlushLog.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "probelink/AT_Types.h"

class AT_TestSuiteManager;

class AT_CmdManager {
public:
    AT_CmdManager();

    virtual void Start();
    // Appends `text` to the result log; `flag` true also flushes it.
    virtual void WriteLog(const char* text, bool flag);
    virtual void FlushLog();
    // A formatted diagnostic line on standard output (not the result log).
    virtual void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    virtual void CmdReceiver();
    virtual ~AT_CmdManager();
    virtual AT_TestSuiteManager* CreateTestSuiteManager();
    // Runs CmdReceiver on a thread of its own.
    virtual void StartRecvThread();

    static AT_CmdManager* GetInstance();

    // Parses exactly `length` bytes of `line` and runs each complete command.
    void MainCmdHandler(unsigned char* line, unsigned int length);

    static AT_CmdManager* m_instance;

    static constexpr size_t kLineMax = 1024;
    static constexpr const char* kResultLogPath = "/Customer/testlog";

    AT_CmdManager(const AT_CmdManager&) = delete;
    AT_CmdManager& operator=(const AT_CmdManager&) = delete;

protected:
    AT_TestSuiteManager* m_pTestSuiteManager = nullptr;

private:
    void runLine(const std::string& line);
    void flushLocked();

    std::mutex mLogLock;
    std::string mPendingLog;  // written to the file on flush
    int mLogFd = -1;
    std::string mPartial;     // an unfinished line from the previous unit
    bool mSkipping = false;   // dropping an over-long line up to its end
    std::thread mRecvThread;
};

// One command line (without its line end) into `cmd`; false when it does not parse.
bool AT_ParseCommandLine(const std::string& line, AT_CMD* cmd);

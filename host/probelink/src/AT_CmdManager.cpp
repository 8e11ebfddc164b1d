#include "probelink/AT_CmdManager.h"

#include <common/BoardPath.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "probelink/AT_TestSuiteManager.h"
#include "probelink/TestSuite.h"

AT_CmdManager* AT_CmdManager::m_instance = nullptr;

AT_CmdManager::AT_CmdManager() = default;

AT_CmdManager::~AT_CmdManager() {
    if (mRecvThread.joinable()) mRecvThread.detach();
    std::lock_guard<std::mutex> lock(mLogLock);
    flushLocked();
    if (mLogFd >= 0) close(mLogFd);
}

AT_CmdManager* AT_CmdManager::GetInstance() { return m_instance; }

void AT_CmdManager::Start() {
    m_pTestSuiteManager = CreateTestSuiteManager();
    if (m_pTestSuiteManager != nullptr) m_pTestSuiteManager->SetupAllTestSuite();
    CmdReceiver();
}

void AT_CmdManager::CmdReceiver() {}

AT_TestSuiteManager* AT_CmdManager::CreateTestSuiteManager() { return AT_TestSuiteManager::m_instance; }

void AT_CmdManager::StartRecvThread() {
    if (mRecvThread.joinable()) return;
    mRecvThread = std::thread([this] { CmdReceiver(); });
}

void AT_CmdManager::WriteLog(const char* text, bool flag) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> lock(mLogLock);
    mPendingLog.append(text);
    if (flag) flushLocked();
}

void AT_CmdManager::FlushLog() {
    std::lock_guard<std::mutex> lock(mLogLock);
    flushLocked();
}

void AT_CmdManager::Log(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    std::printf("%s\n", buf);
    std::fflush(stdout);
}

void AT_CmdManager::flushLocked() {
    if (mPendingLog.empty()) return;
    if (mLogFd < 0) {
        // The log is read back by the test host; a link planted at its path is not followed.
        mLogFd = open(board::path(kResultLogPath).c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0660);
        if (mLogFd < 0) {
            std::fprintf(stderr, "probelink: cannot open the result log: %s\n", std::strerror(errno));
            mPendingLog.clear();
            return;
        }
    }
    const char* p = mPendingLog.data();
    size_t left = mPendingLog.size();
    while (left > 0) {
        const ssize_t n = write(mLogFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "probelink: result log write failed: %s\n", std::strerror(errno));
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    mPendingLog.clear();
}

bool AT_ParseCommandLine(const std::string& line, AT_CMD* cmd) {
    AT_CMD out{};
    int* fields[18] = {&out.iCmdType, &out.iCmd};
    for (int k = 0; k < 16; ++k) fields[k + 2] = &out.pnCmdPara[k];
    size_t count = 0;
    size_t at = 0;
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at == line.size()) break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (count == 18) return false;
        const std::string token = line.substr(at, end - at);
        // Decimal only: an optional sign and digits, within int32.
        size_t digits = (token[0] == '-' || token[0] == '+') ? 1 : 0;
        if (digits == token.size()) return false;
        for (size_t k = digits; k < token.size(); ++k) {
            if (token[k] < '0' || token[k] > '9') return false;
        }
        errno = 0;
        const long long v = std::strtoll(token.c_str(), nullptr, 10);
        if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
        *fields[count++] = static_cast<int>(v);
        at = end;
    }
    if (count < 2) return false;
    *cmd = out;
    return true;
}

void AT_CmdManager::MainCmdHandler(unsigned char* line, unsigned int length) {
    if (line == nullptr) return;
    for (unsigned int k = 0; k < length; ++k) {
        const char c = static_cast<char>(line[k]);
        if (c == '\n') {
            if (mSkipping) {
                mSkipping = false;
            } else {
                std::string text;
                text.swap(mPartial);
                if (!text.empty() && text.back() == '\r') text.pop_back();
                runLine(text);
            }
            continue;
        }
        if (mSkipping) continue;
        if (mPartial.size() == kLineMax) {
            // No line is that long: report it once and drop it up to its end.
            mPartial.clear();
            mSkipping = true;
            WriteLog("ERROR bad command\n", true);
            continue;
        }
        mPartial.push_back(c);
    }
}

void AT_CmdManager::runLine(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    AT_CMD cmd{};
    if (line.find('\0') != std::string::npos || !AT_ParseCommandLine(line, &cmd)) {
        WriteLog("ERROR bad command\n", true);
        return;
    }
    AT_TestSuiteManager* registry =
        m_pTestSuiteManager != nullptr ? m_pTestSuiteManager : AT_TestSuiteManager::m_instance;
    TestSuite* suite = registry != nullptr ? registry->GetTestSuite(cmd.iCmdType) : nullptr;
    const char* verdict = "NOSUITE";
    if (suite != nullptr) verdict = suite->ProcessATCommand(cmd) ? "PASS" : "FAIL";
    char result[64];
    std::snprintf(result, sizeof(result), "RESULT %d %d %s\n", cmd.iCmdType, cmd.iCmd, verdict);
    WriteLog(result, true);
}

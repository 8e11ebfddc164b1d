// Runs build/bin/tvprobe in a board root, its standard output and error kept in files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <common/BoardPath.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>

namespace tvprobe_test {

class Agent {
public:
    explicit Agent(const testing_support::ScopedBoardRoot& root, std::vector<std::string> args = {})
        : Agent(root.path(), std::move(args)) {}
    // In the board root in force (BOARD_ROOT), whose folder is `rootPath`.
    explicit Agent(const std::string& rootPath, std::vector<std::string> args = {})
        : mOut(rootPath + "/tvprobe.out"), mErr(rootPath + "/tvprobe.err") {
        const std::string program = testing_support::binDir() + "/tvprobe";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A missing service is given up after a few short lookups.
        setenv("HOST_BINDER_LOOKUP_PAUSE_MS", "1", 1);
        mPid = fork();
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int o = open(mOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(mErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Agent() { kill(); }
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // The exit status once it ended by itself within `ms`; -1 when it still runs.
    int waitExit(int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void kill() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
    }
    std::string out() const { return testing_support::readFile(mOut); }
    std::string err() const { return testing_support::readFile(mErr); }

private:
    std::string mOut;
    std::string mErr;
    pid_t mPid = -1;
};

template <class Done>
bool waitUntil(Done&& done, int ms = 10000) {
    for (int i = 0; i < ms / 10; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The simulated middleware's journal lines that hold `containing`.
inline std::vector<std::string> journalLines(const std::string& containing = "") {
    std::vector<std::string> lines;
    std::ifstream in(board::path("/data/middleware-sim/journal.log"));
    for (std::string line; std::getline(in, line);)
        if (line.find(containing) != std::string::npos) lines.push_back(line);
    return lines;
}

inline bool isFifo(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

inline void writeFile(const std::string& path, const std::string& text) {
    if (FILE* f = fopen(path.c_str(), "w")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

}  // namespace tvprobe_test

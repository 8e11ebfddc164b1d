// Child programs for the tests that run streamtap itself.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "RtpPeer.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace child {

// A child program with its output in a file; killed at the end if still running.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::string& log,
          const std::vector<std::string>& env = {}) {
        mPid = fork();
        if (mPid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    // Exit code, -1 while running after timeout_ms, -2 when killed by a signal.
    int wait(int timeout_ms) {
        for (int waited = 0; mPid > 0; waited += 10) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            if (waited >= timeout_ms) return -1;
            usleep(10000);
        }
        return -3;
    }
    void signal(int sig) {
        if (mPid > 0) kill(mPid, sig);
    }
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
};

inline std::string program(const std::string& name) { return testing_support::binDir() + "/" + name; }

// This test process moves into a network namespace of its own with only loopback up.
inline bool private_network(std::string* why) {
    if (geteuid() != 0) {
        *why = "needs root for a network namespace";
        return false;
    }
    if (unshare(CLONE_NEWNET) != 0) {
        *why = std::string("unshare(CLONE_NEWNET): ") + strerror(errno);
        return false;
    }
    if (peer::run_command("ip link set lo up") != 0) {
        *why = "cannot bring up lo";
        return false;
    }
    return true;
}

inline bool wait_listening(int port, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        peer::RtspClient c;
        if (c.connect(port, "127.0.0.200")) return true;
        usleep(20000);
    }
    return false;
}

}  // namespace child

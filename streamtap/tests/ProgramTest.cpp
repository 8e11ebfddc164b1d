// The streamtap program itself: version banner, SIGTERM, port 554 (inside a private network
// namespace, as root; skipped elsewhere).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <fstream>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "RtpPeer.h"
#include "binder_testing/ScopedServiceManager.h"
#include "testing/BoardRoot.h"

namespace {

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

private:
    pid_t mPid = -1;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string program() { return testing_support::binDir() + "/streamtap"; }

// This test process moves into a network namespace of its own with only loopback up.
bool private_network(std::string* why) {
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

bool wait_listening(int port, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        peer::RtspClient c;
        if (c.connect(port, "127.0.0.200")) return true;
        usleep(20000);
    }
    return false;
}

TEST(Program, VersionBanner) {
    testing_support::ScopedBoardRoot root;
    struct { std::vector<std::string> args; } cases[] = {{{program(), "-v"}}};
    for (const auto& c : cases) {
        Child p(c.args, root.path() + "/v.log");
        EXPECT_EQ(p.wait(5000), 0);
        std::string out = slurp(root.path() + "/v.log");
        EXPECT_NE(out.find("\n vistrelap version:1.5.7.android - CL1448092,\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Begin listen"), std::string::npos) << "nothing started";
    }
}

TEST(Program, SigtermEndsWithExitCodeZero) {
    std::string why;
    if (!private_network(&why)) GTEST_SKIP() << why;
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    // "-v" with a further argument starts the service.
    Child p({program(), "-v", "x"}, root.path() + "/st.log");
    ASSERT_TRUE(wait_listening(554, 10000)) << slurp(root.path() + "/st.log");
    {
        peer::RtspClient c;
        ASSERT_TRUE(c.connect(554));
        EXPECT_EQ(c.request("OPTIONS", "rtsp://127.0.0.1:554/vistrel").status, 200);
        p.signal(SIGTERM);
        EXPECT_EQ(p.wait(10000), 0);
    }
    std::string out = slurp(root.path() + "/st.log");
    EXPECT_NE(out.find("received SIGTERM"), std::string::npos) << out;
    EXPECT_NE(out.find("elapse time is"), std::string::npos);
    EXPECT_NE(out.find("streamtap all services exit !"), std::string::npos);
    // The service is destroyed before the binder-service thread stops.
    EXPECT_LT(out.find("RtspTransport listen thread is closed!"), out.find("close_streamtap_system_service"));
}

TEST(Program, PortTakenExitsWithOne) {
    std::string why;
    if (!private_network(&why)) GTEST_SKIP() << why;
    testing_support::ScopedBoardRoot root;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(554);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 1), 0);
    Child p({program()}, root.path() + "/st.log");
    EXPECT_EQ(p.wait(10000), 1);
    close(s);
    EXPECT_NE(slurp(root.path() + "/st.log").find("open rtstp server failed !"), std::string::npos);
}

}  // namespace

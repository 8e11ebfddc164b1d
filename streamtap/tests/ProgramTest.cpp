// The streamtap program itself: version banner, SIGTERM, port 554 (inside a private network
// namespace, as root; skipped elsewhere).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "RtpPeer.h"
#include "binder_testing/ScopedServiceManager.h"
#include "testing/BoardRoot.h"

namespace {

using namespace child;

TEST(Program, VersionBanner) {
    testing_support::ScopedBoardRoot root;
    struct { std::vector<std::string> args; } cases[] = {{{program("streamtap"), "-v"}}};
    for (const auto& c : cases) {
        Child p(c.args, root.path() + "/v.log");
        EXPECT_EQ(p.wait(5000), 0);
        std::string out = testing_support::readFile(root.path() + "/v.log");
        EXPECT_NE(out.find("\n vistrelap version:1.5.7.android - CL1448092,\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Begin listen"), std::string::npos) << "nothing started";
    }
}

// Usage without starting anything; an unknown option is refused before a server starts.
TEST(Program, HelpAndUnknownOptions) {
    testing_support::ScopedBoardRoot root;
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {{{"--help"}, 0}, {{"-h"}, 0}, {{"-v", "--help"}, 0}, {{"--port=1"}, 2}, {{"x", "-q"}, 2}};
    for (const Case& c : cases) {
        std::vector<std::string> argv = {program("streamtap")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(argv.back());
        Child p(argv, root.path() + "/h.log");
        EXPECT_EQ(p.wait(5000), c.code);
        const std::string out = testing_support::readFile(root.path() + "/h.log");
        EXPECT_NE(out.find("usage: streamtap"), std::string::npos) << out;
        EXPECT_EQ(out.find("Begin listen"), std::string::npos) << "nothing started";
        EXPECT_EQ(out.find("main"), std::string::npos) << out;
    }
}

TEST(Program, SigtermEndsWithExitCodeZero) {
    std::string why;
    if (!private_network(&why)) GTEST_SKIP() << why;
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    // "-v" with a further argument starts the service.
    Child p({program("streamtap"), "-v", "x"}, root.path() + "/st.log");
    ASSERT_TRUE(wait_listening(554, 10000)) << testing_support::readFile(root.path() + "/st.log");
    {
        peer::RtspClient c;
        ASSERT_TRUE(c.connect(554));
        EXPECT_EQ(c.request("OPTIONS", "rtsp://127.0.0.1:554/vistrel").status, 200);
        p.signal(SIGTERM);
        EXPECT_EQ(p.wait(10000), 0);
    }
    std::string out = testing_support::readFile(root.path() + "/st.log");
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
    Child p({program("streamtap")}, root.path() + "/st.log");
    EXPECT_EQ(p.wait(10000), 1);
    close(s);
    EXPECT_NE(testing_support::readFile(root.path() + "/st.log").find("open rtstp server failed !"), std::string::npos);
}

}  // namespace

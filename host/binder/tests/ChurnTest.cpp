// Many short-lived clients against one service manager and one service, as a board meets them
// over days: some end normally, some are killed while they hold a proxy. Nothing the dead
// ones leave behind may pile up (descriptors, threads, endpoint files).
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"
#include "Tool.h"

using namespace binder_test;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kClients = 300;  // each client starts a sanitized program
#else
constexpr int kClients = 2000;
#endif
constexpr int kAtOnce = 8;

size_t entries(const std::string& dir) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        n++;
    }
    return n;
}

struct Usage {
    size_t fds, threads;
};

Usage usage(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    return {entries(proc + "/fd"), entries(proc + "/task")};
}

// A `bindertool watch` that is killed once it watches (it holds the service's proxy then),
// or a `bindertool ping` that ends by itself.
class Client {
public:
    Client(const std::string& name, bool killed) : mKilled(killed) {
        int out[2];
        if (pipe(out) != 0) return;
        const std::string bin = testing_support::binDir() + "/bindertool";
        mPid = fork();
        if (mPid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(bin.c_str(), "bindertool", killed ? "watch" : "ping", name.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        mOut = out[0];
    }
    // Its exit status as expected (killed once it watched, or 0).
    bool finish() {
        if (mPid <= 0) return false;
        std::string got;
        char buf[128];
        pollfd p{mOut, POLLIN, 0};
        const std::string want = mKilled ? "watching" : "alive";
        while (got.find(want) == std::string::npos && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(mOut, buf, sizeof(buf));
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        if (mKilled) kill(mPid, SIGKILL);
        int st = 0;
        waitpid(mPid, &st, 0);
        close(mOut);
        const bool seen = got.find(want) != std::string::npos;
        return seen && (mKilled ? WIFSIGNALED(st) : WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }

private:
    bool mKilled;
    pid_t mPid = -1;
    int mOut = -1;
};

}  // namespace

TEST(Churn, ShortLivedClientsLeaveNothingBehind) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    Child svc([] { serveForever("test.churn", new ScriptedService); });
    ASSERT_TRUE(eventually([] { return exitCode(tool({"check", "test.churn"})) == 0; }));
    const std::string dir = root / "/dev/binder";

    // A first round sets up what stays (pool threads, the service's channel to the manager).
    auto round = [&](int n) {
        int failed = 0;
        for (int i = 0; i < n; i += kAtOnce) {
            std::vector<std::unique_ptr<Client>> batch;
            for (int j = 0; j < kAtOnce; j++) {
                batch.push_back(std::make_unique<Client>("test.churn", (i + j) % 2 == 0));
            }
            for (auto& c : batch) failed += c->finish() ? 0 : 1;
        }
        return failed;
    };
    ASSERT_EQ(round(4 * kAtOnce), 0);
    const Usage smBefore = usage(sm.pid());
    const Usage svcBefore = usage(svc.pid());

    EXPECT_EQ(round(kClients), 0);

    // The last ones' ends may still be on their way; a few more calls carry them through.
    EXPECT_TRUE(eventually([&] {
        tool({"ping", "test.churn"});
        // The service manager's endpoint and the service's.
        return entries(dir) <= 2;
    })) << entries(dir) << " files in " << dir;
    EXPECT_TRUE(eventually([&] {
        const Usage a = usage(sm.pid()), b = usage(svc.pid());
        return a.fds <= smBefore.fds && b.fds <= svcBefore.fds;
    }));
    const Usage smAfter = usage(sm.pid()), svcAfter = usage(svc.pid());
    EXPECT_LE(smAfter.fds, smBefore.fds);
    EXPECT_LE(svcAfter.fds, svcBefore.fds);
    // Pool threads come and stay up to the pool's size, never one per client.
    EXPECT_LE(smAfter.threads, smBefore.threads + 4);
    EXPECT_LE(svcAfter.threads, svcBefore.threads + 15);
    // And the service still answers a new client.
    ToolRun ping = tool({"ping", "test.churn"});
    EXPECT_EQ(exitCode(ping), 0);
}

TEST(Churn, StaleEndpointsGoAtTheNextStart) {
    // Files left by processes that are gone (killed while no service manager ran to notice).
    testing_support::ScopedBoardRoot root;
    const std::string dir = root / "/dev/binder";
    std::filesystem::create_directories(dir);
    pid_t dead = 0;
    {
        Child gone([] { pause(); });
        dead = gone.pid();
    }
    // Socket files nobody listens on: one of a process that is gone, one of a live process.
    auto socketFile = [](const std::string& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof(addr.sun_path)) return false;
        path.copy(addr.sun_path, path.size());
        const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    };
    const std::string stale = dir + "/" + std::to_string(dead);
    ASSERT_TRUE(socketFile(stale));
    const std::string live = dir + "/" + std::to_string(getppid());
    ASSERT_TRUE(socketFile(live));
    // Not an endpoint: it stays.
    const std::string other = dir + "/notes";
    { std::ofstream(other) << "x"; }

    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(live));
}

// bindertool against a live service manager and a service in a child process.
#include <gtest/gtest.h>
#include <poll.h>

#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"

using namespace binder_test;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs bindertool with `args`, output bounded to what it prints within `ms`.
ToolRun tool(const std::vector<std::string>& args, int ms = 10000) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const std::string bin = testing_support::binDir() + "/bindertool";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        close(pipefd[0]);
        std::vector<char*> argv{const_cast<char*>("bindertool")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    ToolRun r;
    char buf[256];
    pollfd p{pipefd[0], POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
        const ssize_t n = read(pipefd[0], buf, sizeof(buf));
        if (n <= 0) break;
        r.out.append(buf, static_cast<size_t>(n));
    }
    close(pipefd[0]);
    kill(pid, SIGKILL);
    waitpid(pid, &r.status, 0);
    return r;
}

int exitCode(const ToolRun& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

}  // namespace

TEST(BinderTool, ListCheckPing) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    ToolRun empty = tool({"list"});
    EXPECT_EQ(exitCode(empty), 0);
    EXPECT_EQ(empty.out, "Found 0 services:\n");

    Child svc([] { serveForever("test.tool", new ScriptedService); });
    ToolRun list;
    ASSERT_TRUE(eventually([&] {
        list = tool({"list"});
        return list.out.find("test.tool") != std::string::npos;
    }));
    EXPECT_EQ(list.out, "Found 1 services:\n0\ttest.tool\n");

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {{"check", "test.tool"}, 0, "Service test.tool: found\n"},
        {{"check", "test.none"}, 1, "Service test.none: not found\n"},
        {{"ping", "test.tool"}, 0, "test.tool: alive\n"},
        {{"ping", "test.none"}, 1, ""},
        {{"frobnicate"}, 2, ""},
        {{}, 2, ""},
    };
    for (const Case& c : cases) {
        ToolRun r = tool(c.args);
        EXPECT_EQ(exitCode(r), c.code) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(BinderTool, WatchReportsTheDeath) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    Child svc([] { serveForever("test.watched", new ScriptedService); });
    ASSERT_TRUE(eventually([] {
        return tool({"check", "test.watched"}).status == 0;
    }));
    // Kill the service once the watcher says it watches.
    std::thread killer([&] {
        usleep(300 * 1000);
        svc.kill();
    });
    ToolRun r = tool({"watch", "test.watched"}, 5000);
    killer.join();
    EXPECT_EQ(exitCode(r), 0);
    EXPECT_EQ(r.out, "watching test.watched\ntest.watched died\n");
}

TEST(BinderTool, NoServiceManager) {
    testing_support::ScopedBoardRoot root;
    ToolRun r = tool({"list"});
    EXPECT_EQ(exitCode(r), 1);
    EXPECT_EQ(r.out, "");
}

// bindertool against a live service manager and a service in a child process.
#include <gtest/gtest.h>
#include <poll.h>

#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"
#include "Tool.h"

using namespace binder_test;


namespace {
// Runs the command-line client as a user would and compares its exit code and exact standard
// output. Each test makes its own board root, then as needed a service manager and a child process
// that serves one name. Registration happens in that child at its own pace, so the tests poll with
// eventually() before relying on the name. Later tests kill the service or the manager and check
// what the client then reports.
const char kUsage[] =
        "usage: bindertool list\n"
        "       bindertool check NAME\n"
        "       bindertool ping NAME\n"
        "       bindertool watch NAME\n";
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

    // Exit codes: 0 for success, 1 when the named service is absent, 2 for a missing or unknown
    // command. `out` covers standard output alone, so an empty string says nothing about standard
    // error.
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
        {{"--frobnicate"}, 2, ""},
        {{}, 2, ""},
        {{"--help"}, 0, kUsage},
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
    // The thread uses `svc` by reference, so it must finish before `svc` goes out of scope.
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

TEST(BinderTool, ServicesComeBackWhenTheServiceManagerRestarts) {
    testing_support::ScopedBoardRoot root;
    auto sm = std::make_unique<testing_support::ScopedServiceManager>();
    ASSERT_TRUE(sm->ready());
    Child svc([] { serveForever("test.again", new ScriptedService); });
    ASSERT_TRUE(eventually([] { return exitCode(tool({"check", "test.again"})) == 0; }));

    // Reset before making the new manager: a plain assignment would construct the second while the
    // first still ran.
    sm.reset();  // killed: its table is gone
    EXPECT_EQ(exitCode(tool({"list"})), 1);
    sm = std::make_unique<testing_support::ScopedServiceManager>();
    ASSERT_TRUE(sm->ready());
    // The service's process publishes it again by itself, and a new client reaches it.
    ToolRun list;
    // The same child is still running and is not told to register again, so poll until its name
    // returns.
    EXPECT_TRUE(eventually([&] {
        list = tool({"list"});
        return list.out.find("test.again") != std::string::npos;
    }));
    EXPECT_EQ(list.out, "Found 1 services:\n0\ttest.again\n");
    ToolRun ping = tool({"ping", "test.again"});
    EXPECT_EQ(exitCode(ping), 0);
    EXPECT_EQ(ping.out, "test.again: alive\n");
}

/*
 * Checks the property store through its C calls and through the getprop and setprop programs. Each
 * test first creates a ScopedBoardRoot and relies on it for an empty store: ro.boot.AT_K is set
 * for the first time in two tests, which could not both succeed on shared data.
 */
#include <cutils/properties.h>
#include <sys/system_properties.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "host/PropertyStore.h"
#include "testing/BoardRoot.h"

namespace {

using testing_support::ScopedBoardRoot;

std::string get(const char* name, const char* def = "") {
    char v[PROPERTY_VALUE_MAX];
    property_get(name, v, def);
    return v;
}

TEST(Properties, SetInOneProcessIsSeenInAnother) {
    ScopedBoardRoot root;
    pid_t pid = fork();
    // _exit ends the child here, before it can run the remaining tests or the destructor of the
    // root that the parent still uses. The result travels back as the exit status.
    if (pid == 0) _exit(property_set("zelk.halvo.atStarted", "1") == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(get("zelk.halvo.atStarted"), "1");
    EXPECT_EQ(property_set("zelk.halvo.atStarted", "0"), 0);
    EXPECT_EQ(get("zelk.halvo.atStarted"), "0");
}

TEST(Properties, ReadOnlyNamesAreSetOnce) {
    ScopedBoardRoot root;
    EXPECT_EQ(property_set("ro.boot.AT_K", "1"), 0);
    EXPECT_EQ(property_set("ro.boot.AT_K", "0"), -1);
    EXPECT_EQ(get("ro.boot.AT_K"), "1");
}

TEST(Properties, RefusesBadNamesAndLongValues) {
    ScopedBoardRoot root;
    // The lengths sit on both sides of each limit: a name of 31 characters and a value of 91 are
    // accepted, one more is refused, which leaves room for the closing NUL in 32 and 92 bytes.
    struct Case {
        std::string name, value;
        int result;
    } cases[] = {
        {std::string(31, 'n'), "v", 0},
        {std::string(32, 'n'), "v", -1},
        {"p.value", std::string(91, 'v'), 0},
        {"p.value2", std::string(92, 'v'), -1},
        {"", "v", -1},
        {"../escape", "v", -1},
        {"a/b", "v", -1},
        {".hidden", "v", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(__system_property_set(c.name.c_str(), c.value.c_str()), c.result) << c.name;
        char v[PROP_VALUE_MAX];
        int len = __system_property_get(c.name.c_str(), v);
        // A refused set must also leave nothing behind, so the length read back is 0.
        EXPECT_EQ(len, c.result == 0 ? static_cast<int>(c.value.size()) : 0) << c.name;
    }
}

TEST(Properties, DefaultsAndTypedGetters) {
    ScopedBoardRoot root;
    EXPECT_EQ(get("unset.name", "dflt"), "dflt");
    char v[PROPERTY_VALUE_MAX];
    EXPECT_EQ(property_get("unset.name", v, nullptr), 0);
    EXPECT_STREQ(v, "");

    // The defaults passed below are -1 and -7, so these numbers in a row mean that the text was
    // not accepted for that type. "12abc" fails on its tail and 99999999999 does not fit in 32
    // bits.
    struct Case {
        const char* value;
        int8_t asBool;
        int32_t asInt;
    } cases[] = {
        {"1", 1, 1}, {"true", 1, -7}, {"on", 1, -7}, {"0", 0, 0}, {"no", 0, -7},
        {"0x10", -1, 16}, {"12abc", -1, -7}, {"-5", -1, -5}, {"99999999999", -1, -7},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(property_set("typed.p", c.value), 0);
        EXPECT_EQ(property_get_bool("typed.p", -1), c.asBool) << c.value;
        EXPECT_EQ(property_get_int32("typed.p", -7), c.asInt) << c.value;
    }
    // Reads the value left by the last row of the table, so that row has to stay last.
    EXPECT_EQ(property_get_int64("typed.p", 0), 99999999999LL);
    EXPECT_EQ(property_get_int32("never.set", 42), 42);
}

TEST(Properties, ControlRequestsGoToTheJournal) {
    ScopedBoardRoot root;
    EXPECT_EQ(property_set("ctl.start", "sys_ctl:facsave"), 0);
    EXPECT_EQ(property_set("ctl.stop", "sys_ctl"), 0);
    // A ctl. request is appended to the journal as one line and not kept as a property, so the
    // default comes back.
    EXPECT_EQ(get("ctl.start", "none"), "none");
    std::ifstream in(hostprops::controlJournal());
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a, "ctl.start=sys_ctl:facsave");
    EXPECT_EQ(b, "ctl.stop=sys_ctl");
}

// Returns the command's standard output. The status is the raw one from pclose, which is why
// callers apply WEXITSTATUS.
std::string run(const std::string& cmd, int* status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    *status = pclose(p);
    return out;
}

TEST(Properties, GetpropAndSetpropTools) {
    ScopedBoardRoot root;
    const std::string bin = testing_support::binDir();
    int st = 0;
    run(bin + "/setprop ro.boot.AT_K 1", &st);
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_EQ(run(bin + "/getprop ro.boot.AT_K", &st), "1\n");
    run(bin + "/setprop ro.boot.AT_K 0 2>/dev/null", &st);
    EXPECT_EQ(WEXITSTATUS(st), 1);
    run(bin + "/setprop b.second x", &st);
    // b.second was set last but is listed first: the listing is sorted by name.
    EXPECT_EQ(run(bin + "/getprop", &st), "[b.second]: [x]\n[ro.boot.AT_K]: [1]\n");
    EXPECT_EQ(run(bin + "/getprop missing.one fallback", &st), "fallback\n");
}

}  // namespace

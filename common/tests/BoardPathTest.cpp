/*
 * Checks that absolute paths are put under the folder named by BOARD_ROOT, that relative and empty
 * paths stay as they are, and that an unset or empty variable changes nothing.
 */
#include "common/BoardPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Case {
    const char* root;  // nullptr: unset
    const char* in;
    const char* out;
};

TEST(BoardPath, PrefixesAbsolutePathsWithTheRoot) {
    const Case cases[] = {
        {nullptr, "/dev/ttyS0", "/dev/ttyS0"},
        {"", "/dev/ttyS0", "/dev/ttyS0"},
        {"/tmp/b", "/dev/ttyS0", "/tmp/b/dev/ttyS0"},
        {"/tmp/b/", "/config/sys.ini", "/tmp/b/config/sys.ini"},
        {"/tmp/b", "relative/file", "relative/file"},
        {"/tmp/b", "", ""},
    };
    for (const Case& c : cases) {
        if (c.root == nullptr) unsetenv("BOARD_ROOT");
        else setenv("BOARD_ROOT", c.root, 1);
        EXPECT_EQ(board::path(c.in), c.out) << "root " << (c.root ? c.root : "(unset)") << " path " << c.in;
    }
    // The environment belongs to the process, so later tests would inherit the last root.
    unsetenv("BOARD_ROOT");
}

}  // namespace

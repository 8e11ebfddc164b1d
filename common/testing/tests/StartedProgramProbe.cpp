// Run by SanitizerLogTest: each test starts sanitizer-report once.
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>

#include <cstdlib>
#include <string>

namespace {

int runChild(const char* mode) {
    const std::string cmd = testing_support::programPath("sanitizer-report") + " " + mode + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace

// The child's exit status is not what this checks: only its log.
TEST(Probe, ChildReports) { runChild("report"); }
TEST(Probe, ChildClean) { EXPECT_EQ(runChild("clean"), 0); }

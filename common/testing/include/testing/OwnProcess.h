// Runs a test's body in a process of its own, for code that keeps state for the life of its
// process (read once, never reloaded; a service object in the caller's process), so that the
// test binary also passes run directly with every test in one process. The body uses the usual
// EXPECT/ASSERT macros; their failures fail the test and are shown with it.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

// The child: runs the body, tells its failures on standard error (which the parent shows) and
// exits with 1 if there were any.
template <class Body>
[[noreturn]] void runBodyAndExit(Body& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() != nullptr ? r.file_name() : "?", r.line_number(),
                     r.message());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failed > 0 ? 1 : 0);
}

template <class Body>
void inOwnProcess(Body&& body) {
    // The child is a fresh run of this test binary: no thread or state of the parent in it.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(runBodyAndExit(body), ::testing::ExitedWithCode(0), "");
}

}  // namespace testing_support

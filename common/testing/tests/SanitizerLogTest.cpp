// The test support's own promises: a report of a started program fails the test that started
// it, and reference-count hand-overs are no thread-sanitizer report while our own races are.
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    // Stays -1 when the shell did not exit normally, which no expected status matches.
    int status = -1;
    std::string output;
};

// Runs a shell command line with its output (both streams) collected.
Outcome run(const std::string& cmd, const std::string& dir) {
    const std::string out = dir + "/output";
    Outcome r;
    const int s = std::system((cmd + " >" + out + " 2>&1").c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    r.output = testing_support::readFile(out);
    return r;
}

// Relies on binDir() having no trailing slash: build/bin gives build/tests, but build/bin/ would
// give build/bin/tests.
std::string tests() {
    return std::filesystem::path(testing_support::binDir()).parent_path().string() + "/tests";
}

// What sanitizer-report's report starts with in this build.
#if defined(__SANITIZE_THREAD__)
const char kReportMarker[] = "WARNING: ThreadSanitizer: data race";
#elif defined(__SANITIZE_ADDRESS__)
// Matches the one-byte read just past a 4-byte block in sanitizer-report.
const char kReportMarker[] = "ERROR: AddressSanitizer: heap-buffer-overflow";
#else
// The same text is written by sanitizer-report when built without these sanitizers; change both
// together.
const char kReportMarker[] = "ERROR: stand-in report";
#endif

// Runs the probe as a nested test program, once per case. Probe.ChildReports ignores its child's
// exit status, so only the log check in the probe's main() can turn that run into a failure.
TEST(StartedProgramLogs, AReportFailsTheTestThatStartedTheProgram) {
    struct Case {
        const char* test;
        bool reports;
    } cases[] = {{"Probe.ChildReports", true}, {"Probe.ChildClean", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        testing_support::ScopedBoardRoot logs;  // a folder of its own, outside this test's
        // The assignment in front of the command reaches only the probe, so this program's own log
        // folder stays as it was.
        const Outcome r = run("PROJECT_TEST_LOGS=" + logs.path() + " " + tests() +
                              "/startedprogram_probe --gtest_filter=" + c.test,
                          logs.path());
        // Must follow the layout that the test main() builds: base folder, program name, then
        // suite and test joined by a dot.
        const std::string dir = logs.path() + "/startedprogram_probe/" + c.test;
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        if (c.reports) {
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find("[ SANITIZER ] " + std::string(c.test) + ": a program it started reported ("),
                      std::string::npos) << r.output;
            EXPECT_NE(r.output.find(kReportMarker), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(dir + "/sanitizer."), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output.find("[ SANITIZER ]"), std::string::npos) << r.output;
        }
    }
}

// Checks both directions: the annotated hand-over must stay quiet, while the unannotated one and a
// real race in a destructor must still be reported. A suppression that is too broad would fail the
// last case.
TEST(ThreadSanitizerReferenceCounts, HandOverQuietOwnDestructorRaceReported) {
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "thread-sanitizer builds only";
#else
    const char* own = std::getenv("TSAN_OPTIONS");
    const std::string options = own != nullptr ? own : "";
    struct Case {
        const char* program;
        const char* mode;
        bool reported;
    } cases[] = {
        {"refhandover", "handover", false},
        {"refhandover-unannotated", "handover", true},  // what the annotation is there for
        {"refhandover", "destructor-race", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.mode);
        testing_support::ScopedBoardRoot dir;
        // The options already set are kept and log_path is added last, because the last setting
        // counts. The expected reports thus land in this case's folder and not in the one scanned
        // after this test, where they would fail it.
        const std::string mine = options + ":log_path=" + dir.path() + "/report";
        const Outcome r = run("TSAN_OPTIONS='" + mine + "' " + testing_support::programPath(c.program) + " " + c.mode,
                              dir.path());
        std::string report;
        // The sanitizer adds the process id to log_path, so a report is named like report.123; the
        // prefix check also skips the "output" file that run() puts in the same folder.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("report.", 0) == 0) report += testing_support::readFile(e.path());
        if (!c.reported) {
            // Zero also means that the hand-over read the value 7 under both the strong and the
            // weak lifetime.
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(report, "");
            continue;
        }
        EXPECT_EQ(r.status, 66) << r.output;  // the thread sanitizer's exit code after a report
        EXPECT_NE(report.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << report;
        if (std::string(c.mode) == "destructor-race") {
            // Shows that the report concerns the destructor's own write and not the reference
            // counts.
            EXPECT_NE(report.find("Victim::~Victim"), std::string::npos) << report;
        }
    }
#endif
}

}  // namespace

// The journal on a disk that fills up: a line is written whole or not at all, and the loss is
// told once, not once per line.
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "Journal.h"

namespace {

// The file-size limit as a full disk: writes stop at `bytes`, a write across it is cut short.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mOld);
        signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    sighandler_t mOldHandler;
};

}  // namespace

TEST(SimJournal, LinesAreWholeOrAbsentWhenTheDiskFills) {
    testing_support::ScopedBoardRoot root;
    const std::string path = root.path() + "/data/middleware-sim/journal.log";
    sim::Journal journal("/data/middleware-sim/journal.log");
    const std::string first(4000, 'a');
    ASSERT_TRUE(journal.append(first + "\n"));

    std::string err;
    {
        testing_support::StderrCapture capture(root.path() + "/err");
        FileSizeLimit full(4001 + 10);
        EXPECT_FALSE(journal.append("tv 1 connect client, and then some more\n"));  // would tear
        EXPECT_FALSE(journal.append("tv 2 another line\n"));
        EXPECT_FALSE(journal.append("tv 3 and one more\n"));
        err = capture.text();
    }
    EXPECT_EQ(testing_support::readFile(path), first + "\n");
    // One line for the three losses (the first a part write, the others refused).
    EXPECT_EQ(err.rfind("middleware-sim: journal line lost: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // Room again: lines are whole again, and that is told.
    testing_support::StderrCapture capture(root.path() + "/err2");
    EXPECT_TRUE(journal.append("tv 4 back\n"));
    EXPECT_EQ(capture.text(), "middleware-sim: journal written again\n");
    EXPECT_EQ(testing_support::readFile(path), first + "\ntv 4 back\n");
}

TEST(SimJournal, AddWritesOneLinePerCall) {
    testing_support::ScopedBoardRoot root;
    sim::Journal journal("/j/journal.log");
    testing_support::captureStdout([&] {
        journal.add("tv", 30, "setInputSource", "23");
        journal.add("scan", 8, "setAutoTuningStart", "1, 2");
    });
    EXPECT_EQ(testing_support::readFile(root.path() + "/j/journal.log"),
              "tv 30 setInputSource 23\nscan 8 setAutoTuningStart 1, 2\n");
}

/*
 * Checks that writing a file through a temporary one either puts the whole new content in place or
 * leaves the old file as it was. The fixture makes a data folder under a scoped board root, and
 * listing that folder shows whether a temporary file stayed behind. Failures are provoked by a
 * missing folder, a file-size limit, a filled tmpfs and an AtomicFile that goes away without
 * commit.
 */
#include "common/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/BoardRoot.h"
#include "testing/FullDisk.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder that cannot be opened gives an empty list, so a comparison with an expected name fails
// instead of passing by accident. The order is whatever readdir yields.
std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

class AtomicFileTest : public ::testing::Test {
protected:
    std::string dir() { return root / "/data"; }
    std::string file() { return dir() + "/store.dat"; }
    void SetUp() override { ASSERT_EQ(0, mkdir(dir().c_str(), 0755)); }
    testing_support::ScopedBoardRoot root;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithTheGivenMode) {
    // With the umask at 0, stat shows exactly the mode the writer asked for; a usual 022 would
    // make 0666 look like 0644.
    mode_t old = umask(0);
    ASSERT_TRUE(board::writeFileAtomically(file(), "first", 5));
    struct stat st;
    ASSERT_EQ(0, stat(file().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_TRUE(board::writeFileAtomically(file(), "second!", 7, 0644));
    umask(old);
    ASSERT_EQ(0, stat(file().c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777);
    EXPECT_EQ("second!", slurp(file()));
    EXPECT_EQ(std::vector<std::string>{"store.dat"}, names(dir()));
    ASSERT_TRUE(board::writeFileAtomically(file(), "", 0));
    EXPECT_EQ("", slurp(file()));
}

// A link at the target is replaced, never written through.
TEST_F(AtomicFileTest, LinkIsReplacedNotFollowed) {
    const std::string elsewhere = root / "/elsewhere";
    put(elsewhere, "not yours");
    ASSERT_EQ(0, symlink(elsewhere.c_str(), file().c_str()));
    ASSERT_TRUE(board::writeFileAtomically(file(), "mine", 4));
    struct stat st;
    // lstat looks at the entry itself; stat would follow a surviving link and report a regular
    // file as well.
    ASSERT_EQ(0, lstat(file().c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ("mine", slurp(file()));
    EXPECT_EQ("not yours", slurp(elsewhere));
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFile) {
    put(file(), "old content");
    // No folder to write the temporary file in.
    EXPECT_FALSE(board::writeFileAtomically(root / "/missing/store.dat", "x", 1));
    // A write that stops half-way (the file-size limit stands in for a full disk).
    std::string big(8192, 'n');
    testing_support::withFileSizeLimit(4096, [&] {
        EXPECT_FALSE(board::writeFileAtomically(file(), big.data(), big.size()));
    });
    EXPECT_EQ("old content", slurp(file()));
    // Abandoned without commit.
    {
        // The inner scope ends the object's life before the checks below, so its destructor has
        // run by then.
        board::AtomicFile f(file());
        ASSERT_GE(f.fd(), 0);
        ASSERT_TRUE(f.write("new", 3));
    }
    EXPECT_EQ("old content", slurp(file()));
    EXPECT_EQ(std::vector<std::string>{"store.dat"}, names(dir()));
}

TEST_F(AtomicFileTest, FullFilesystemLeavesTheOldFile) {
    if (!testing_support::tmpfsAvailable()) GTEST_SKIP() << "needs root to mount a tmpfs";
    testing_support::onSmallTmpfs(dir(), 64, [&] {
        // The old record has to be written before the filler takes the remaining room.
        ASSERT_TRUE(board::writeFileAtomically(file(), "old content", 11));
        testing_support::fillUp(dir());
        std::string big(4096, 'n');
        EXPECT_FALSE(board::writeFileAtomically(file(), big.data(), big.size()));
        EXPECT_EQ("old content", slurp(file()));
        std::vector<std::string> left = names(dir());
        EXPECT_EQ(2u, left.size());  // the record and the filler
    });
}

}  // namespace

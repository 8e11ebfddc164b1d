// A fresh board root folder per test, set as BOARD_ROOT for the test's lifetime and removed after.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testing_support {

class ScopedBoardRoot {
public:
    ScopedBoardRoot() {
        char tmpl[] = "/tmp/boardroot.XXXXXX";
        const char* dir = mkdtemp(tmpl);
        mPath = dir != nullptr ? dir : "";
        const char* old = std::getenv("BOARD_ROOT");
        mHadOld = old != nullptr;
        if (mHadOld) mOld = old;
        setenv("BOARD_ROOT", mPath.c_str(), 1);
    }
    ~ScopedBoardRoot() {
        if (mHadOld) setenv("BOARD_ROOT", mOld.c_str(), 1);
        else unsetenv("BOARD_ROOT");
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    ScopedBoardRoot(const ScopedBoardRoot&) = delete;
    ScopedBoardRoot& operator=(const ScopedBoardRoot&) = delete;

    const std::string& path() const { return mPath; }
    // The host path of a board path inside this root.
    std::string operator/(const std::string& boardPath) const { return mPath + boardPath; }

private:
    std::string mPath;
    std::string mOld;
    bool mHadOld = false;
};

// Folder of the built programs (build/bin), as CTest passes it to every test.
inline std::string binDir() {
    const char* d = std::getenv("PROJECT_BIN");
    return d != nullptr ? d : "";
}

// Folder of the programs only tests start (build/test-bin).
inline std::string testBinDir() {
    const char* d = std::getenv("PROJECT_TEST_BIN");
    return d != nullptr ? d : "";
}

// A program by name: a test program when there is one, else a user's program.
inline std::string programPath(const std::string& name) {
    const std::string test = testBinDir() + "/" + name;
    if (!testBinDir().empty() && access(test.c_str(), X_OK) == 0) return test;
    return binDir() + "/" + name;
}

}  // namespace testing_support

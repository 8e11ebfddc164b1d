// Shared set-up of the libsounddec tests: a fresh board root and driver stand-in per test, the
// library's log captured from standard error, the driver calls read back from the journal.
#pragma once

#include <gtest/gtest.h>

#include <android/log.h>
#include <cutils/properties.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "chipdrv/Sim.h"
#include "sounddec/HvAdec.h"
#include "testing/BoardRoot.h"

namespace adectest {

namespace sim = chipdrv::sim;

// Redirects fd 2 into a file for its lifetime; text() reads what was written so far.
class StderrCapture {
public:
    StderrCapture() {
        // The host log hides debug lines by default; the library's debug lines are part of its
        // behaviour. Verbose stays hidden.
        __android_log_set_minimum_priority(ANDROID_LOG_DEBUG);
        char tmpl[] = "/tmp/adec-stderr.XXXXXX";
        mFd = mkstemp(tmpl);
        mPath = tmpl;
        fflush(stderr);
        mSaved = dup(2);
        dup2(mFd, 2);
    }
    ~StderrCapture() {
        fflush(stderr);
        dup2(mSaved, 2);
        close(mSaved);
        close(mFd);
        unlink(mPath.c_str());
    }
    std::string text() const {
        fflush(stderr);
        std::ifstream in(mPath);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int count(const std::string& needle) const {
        std::string t = text();
        int n = 0;
        for (size_t p = t.find(needle); p != std::string::npos; p = t.find(needle, p + 1)) ++n;
        return n;
    }

private:
    int mFd = -1, mSaved = -1;
    std::string mPath;
};

// The driver's audio calls in a compact form: "P id code value" for SetAudioParam2, "I id code"
// for GetAudioInfo2, the journal's own text for the others. HvOS calls are left out.
inline std::vector<std::string> audioCalls() {
    std::vector<std::string> out;
    for (const sim::Call& c : sim::journal()) {
        if (c.name == "HApi_AUDIO_SetAudioParam2")
            out.push_back("P " + std::to_string(c.args[0]) + " " + std::to_string(c.args[1]) + " " +
                          std::to_string(c.args[2]) + (c.result == 1 ? "" : " fail"));
        else if (c.name == "HApi_AUDIO_GetAudioInfo2")
            out.push_back("I " + std::to_string(c.args[0]) + " " + std::to_string(c.args[1]) +
                          (c.result == 1 ? "" : " fail"));
        else if (c.name.rfind("HApi_", 0) == 0)
            out.push_back(c.text());
    }
    return out;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AdecTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::reset();
        std::filesystem::create_directories(root / "/data");
    }
    void TearDown() override { sim::reset(); }

    // Open + Init of a decoder of `type`, journal cleared after.
    HvAdecHandle* openInit(int type) {
        HvAdecHandle* h = nullptr;
        EXPECT_EQ(HvAdecOpen(type, &h), HVADEC_OK);
        if (h != nullptr) {
            EXPECT_EQ(HvAdecInit(h), HVADEC_OK);
        }
        sim::clearJournal();
        return h;
    }

    testing_support::ScopedBoardRoot root;
};

}  // namespace adectest

/*
 * Checks the text that the Android log calls print on standard output. The tests capture
 * descriptor 1 around the calls and compare the result with headers built for the running process
 * and thread. The levels in force are process-wide, so a test that changes them applies them again
 * under a fresh board root when it is done.
 */
#include <android/log.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <cutils/properties.h>

#include "host/LogLevel.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

using testing_support::captureStdout;

namespace {

// The tag is right-aligned in eight columns and a longer one is not cut here. The ids are those of
// the calling thread, so call this on the thread that logged.
std::string header(char letter, const std::string& tag) {
    char buf[256];
    snprintf(buf, sizeof(buf), "%c/%8s( %d %d): ", letter, tag.c_str(), getpid(), gettid());
    return buf;
}

struct Case {
    int prio;
    const char* tag;
    std::string text;
    std::string expected;  // with '|' standing for a header of (letter, tag)
    char letter;
    const char* shownTag;
};

// Each '|' becomes a header, so an expected text cannot contain a literal bar.
std::string expand(const Case& c) {
    std::string out;
    for (char ch : c.expected) {
        if (ch == '|') out += header(c.letter, c.shownTag);
        else out += ch;
    }
    return out;
}

// Every priority is printed at the level "log.tag V".
class AllLevels {
public:
    // mRoot is constructed before this body runs, so the property is set while the scoped root is
    // in force.
    AllLevels() {
        property_set("log.tag", "V");
        hostlog::applyLogLevel();
    }
    ~AllLevels() {
        // mRoot is still alive here; a second root on top of it keeps "V" from being read again.
        testing_support::ScopedBoardRoot none;
        hostlog::applyLogLevel();
    }

private:
    testing_support::ScopedBoardRoot mRoot;
};

TEST(LogStdout, WriteFormatsEachLine) {
    AllLevels all;
    // Inner empty lines get a header of their own, a final newline adds none: "a\n\nb\n" gives
    // three lines. An empty text prints nothing, 300 characters are cut to 127, and priorities 1
    // and 9 show as X.
    const Case cases[] = {
        {2, "T", "v", "|v\n", 'V', "T"},
        {3, "TvManager", "a\n\nb\n", "|a\n|\n|b\n", 'D', "TvManager"},
        {4, "tag", "i", "|i\n", 'I', "tag"},
        {5, "tag", "w", "|w\n", 'W', "tag"},
        {6, "tag", "e", "|e\n", 'E', "tag"},
        {7, "tag", "f", "|f\n", 'F', "tag"},
        {9, "tag", "x", "|x\n", 'X', "tag"},
        {1, "tag", "x", "|x\n", 'X', "tag"},
        {4, nullptr, "no tag", "|no tag\n", 'I', ""},
        {4, "tag", "", "", 'I', "tag"},
        {4, "tag", "\nlead", "|\n|lead\n", 'I', "tag"},
        {4, "tag", std::string(300, 'z'), "|" + std::string(127, 'z') + "\n", 'I', "tag"},
        {4, "tag", std::string(127, 'y'), "|" + std::string(127, 'y') + "\n", 'I', "tag"},
        {4, "AVeryLongTagName", "t", "|t\n", 'I', "AVeryLongTagName"},
    };
    for (const Case& c : cases) {
        std::string out = captureStdout([&] { EXPECT_EQ(__android_log_write(c.prio, c.tag, c.text.c_str()), 0); });
        EXPECT_EQ(out, expand(c)) << "prio " << c.prio << " text " << c.text.substr(0, 20);
    }
}

// tvprobe prints through this back end: the board's "log.tag" levels hold there too.
TEST(LogStdout, LogTagLevelsHold) {
    testing_support::ScopedBoardRoot root;
    property_set("log.tag", "W");
    // The level for a single tag wins over the general one: "loud" passes at verbose while "quiet"
    // loses its info line.
    property_set("log.tag.loud", "V");
    hostlog::applyLogLevel();
    std::string out = captureStdout([] {
        __android_log_write(ANDROID_LOG_INFO, "quiet", "dropped");
        __android_log_write(ANDROID_LOG_WARN, "quiet", "kept");
        __android_log_write(ANDROID_LOG_VERBOSE, "loud", "kept too");
    });
    EXPECT_EQ(out, header('W', "quiet") + "kept\n" + header('V', "loud") + "kept too\n");
    testing_support::ScopedBoardRoot none;
    hostlog::applyLogLevel();
}

TEST(LogStdout, PaddingIsEightColumnsOnTheLeft) {
    std::string out = captureStdout([] { __android_log_write(4, "ab", "x"); });
    // Two characters for "I/", eight for the tag and one for the bracket make 11.
    EXPECT_EQ(out.substr(0, 11), "I/      ab(");
}

TEST(LogStdout, PrintCutsMessagesAt1023Characters) {
    // 1030 characters in lines of 100: the formatted text keeps 1023 of them.
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(99, char('a' + i)) + "\n";
    text += std::string(40, 'k');
    std::string out = captureStdout([&] { __android_log_print(3, "t", "%s", text.c_str()); });
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += header('D', "t") + std::string(99, char('a' + i)) + "\n";
    // The ten full lines take 1000 of the 1023 characters, which leaves 23 for the last line.
    expected += header('D', "t") + std::string(23, 'k') + "\n";
    EXPECT_EQ(out, expected);
}

TEST(LogStdout, BufferFormsIgnoreTheBufferId) {
    std::string out = captureStdout([] {
        // The first argument is the buffer and the second the priority: 4 prints as I, and 5 below
        // as W.
        __android_log_buf_print(3, 4, "t", "n=%d", 7);
        __android_log_buf_write(1, 5, "t", "w");
    });
    EXPECT_EQ(out, header('I', "t") + "n=7\n" + header('W', "t") + "w\n");
}

struct AssertCase {
    const char* cond;
    const char* fmt;
    const char* text;
};

TEST(LogStdout, AssertPrintsAtFatalAndAborts) {
    const AssertCase cases[] = {
        {"x > 1", "custom %d", "custom 5"},
        {"x > 1", nullptr, "Assertion failed: x > 1"},
        {nullptr, nullptr, "Unspecified assertion failed"},
    };
    for (const AssertCase& c : cases) {
        // The statement runs in a child process, so its ids are matched by pattern; the brackets
        // are escaped because this is a regular expression.
        std::string expected = "F/     tag\\( [0-9]+ [0-9]+\\): " + std::string(c.text);
        EXPECT_DEATH(
            {
                dup2(2, 1);  // the death test reads stderr
                if (c.fmt) __android_log_assert(c.cond, "tag", c.fmt, 5);
                else __android_log_assert(c.cond, "tag", nullptr);
            },
            expected);
    }
}

}  // namespace

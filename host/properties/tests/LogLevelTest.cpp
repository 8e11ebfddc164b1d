// The board's log level: debug and above unless "log.tag" / "log.tag.TAG" say otherwise.
#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/LogLevel.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace {

// What reaches stderr (where liblog prints on the host) for each line logged through liblog.
std::string logged(const std::vector<std::pair<int, const char*>>& lines, const std::string& file) {
    testing_support::FdCapture capture(2, file);
    for (const auto& [prio, tag] : lines) __android_log_print(prio, tag, "line %d %s", prio, tag);
    return capture.text();
}

bool has(const std::string& text, int prio, const char* tag) {
    return text.find("line " + std::to_string(prio) + " " + tag) != std::string::npos;
}

}  // namespace

// Linked into every program: this test program too has applied it before main(), with no
// property and no BOARD_LOG_LEVEL: a tool run by a person keeps liblog's info level.
TEST(LogLevel, AProgramOutsideTheBoardKeepsInfo) {
    EXPECT_EQ(__android_log_get_minimum_priority(), ANDROID_LOG_DEFAULT);
    EXPECT_TRUE(__android_log_is_loggable(ANDROID_LOG_INFO, "any", ANDROID_LOG_INFO));
    EXPECT_FALSE(__android_log_is_loggable(ANDROID_LOG_DEBUG, "any", ANDROID_LOG_INFO));
}

TEST(LogLevel, PropertiesSetTheLevel) {
    struct Case {
        const char* env;     // BOARD_LOG_LEVEL (init gives its programs D), or nullptr
        const char* global;  // log.tag, or nullptr
        const char* tagA;    // log.tag.A, or nullptr
        int lowestA;         // lowest priority of tag A that is logged
        int lowestB;         // the same for tag B, which has no property of its own
    } cases[] = {
        {nullptr, nullptr, nullptr, ANDROID_LOG_INFO, ANDROID_LOG_INFO},
        {"D", nullptr, nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},  // a program of the board
        {"x", nullptr, nullptr, ANDROID_LOG_INFO, ANDROID_LOG_INFO},
        {nullptr, "D", nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},
        {"D", "V", nullptr, ANDROID_LOG_VERBOSE, ANDROID_LOG_VERBOSE},
        {"D", "W", nullptr, ANDROID_LOG_WARN, ANDROID_LOG_WARN},
        {nullptr, "e", nullptr, ANDROID_LOG_ERROR, ANDROID_LOG_ERROR},
        {"D", "SUPPRESS", nullptr, ANDROID_LOG_SILENT, ANDROID_LOG_SILENT},
        {"D", "?", nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},  // unknown: the default stays
        {nullptr, "I", "V", ANDROID_LOG_VERBOSE, ANDROID_LOG_INFO},
        {"D", "D", "E", ANDROID_LOG_ERROR, ANDROID_LOG_DEBUG},
        {"D", nullptr, "S", ANDROID_LOG_SILENT, ANDROID_LOG_DEBUG},
        {nullptr, nullptr, "D", ANDROID_LOG_DEBUG, ANDROID_LOG_INFO},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot root;
        if (c.env != nullptr) setenv("BOARD_LOG_LEVEL", c.env, 1);
        else unsetenv("BOARD_LOG_LEVEL");
        if (c.global != nullptr) {
            ASSERT_EQ(property_set("log.tag", c.global), 0);
        }
        if (c.tagA != nullptr) {
            ASSERT_EQ(property_set("log.tag.A", c.tagA), 0);
        }
        hostlog::applyLogLevel();
        std::vector<std::pair<int, const char*>> lines;
        for (int prio = ANDROID_LOG_VERBOSE; prio <= ANDROID_LOG_FATAL; ++prio) {
            lines.emplace_back(prio, "A");
            lines.emplace_back(prio, "B");
        }
        std::string text = logged(lines, root / "/stderr.txt");
        std::string what = std::string(c.env ? c.env : "-") + "/" + (c.global ? c.global : "-") + "/" +
                           (c.tagA ? c.tagA : "-");
        for (int prio = ANDROID_LOG_VERBOSE; prio <= ANDROID_LOG_FATAL; ++prio) {
            EXPECT_EQ(has(text, prio, "A"), prio >= c.lowestA) << what << " A prio " << prio << ":\n" << text;
            EXPECT_EQ(has(text, prio, "B"), prio >= c.lowestB) << what << " B prio " << prio << ":\n" << text;
            // A back end of its own (tvprobe's) prints everything where nothing is configured.
            bool configured = (c.env != nullptr && std::string(c.env) != "x") || c.global != nullptr || c.tagA != nullptr;
            EXPECT_EQ(board_log_allows(prio, "A") != 0, !configured || prio >= c.lowestA) << what;
        }
    }
    unsetenv("BOARD_LOG_LEVEL");
    testing_support::ScopedBoardRoot none;
    hostlog::applyLogLevel();
}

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
// property set (its board root has none).
TEST(LogLevel, ProgramsStartAtDebug) {
    EXPECT_EQ(__android_log_get_minimum_priority(), ANDROID_LOG_DEBUG);
    EXPECT_TRUE(__android_log_is_loggable(ANDROID_LOG_DEBUG, "any", ANDROID_LOG_INFO));
    EXPECT_FALSE(__android_log_is_loggable(ANDROID_LOG_VERBOSE, "any", ANDROID_LOG_INFO));
}

TEST(LogLevel, PropertiesSetTheLevel) {
    struct Case {
        const char* global;  // log.tag, or nullptr
        const char* tagA;    // log.tag.A, or nullptr
        int lowestA;         // lowest priority of tag A that is logged
        int lowestB;         // the same for tag B, which has no property of its own
    } cases[] = {
        {nullptr, nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},
        {"D", nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},
        {"V", nullptr, ANDROID_LOG_VERBOSE, ANDROID_LOG_VERBOSE},
        {"W", nullptr, ANDROID_LOG_WARN, ANDROID_LOG_WARN},
        {"e", nullptr, ANDROID_LOG_ERROR, ANDROID_LOG_ERROR},
        {"SUPPRESS", nullptr, ANDROID_LOG_SILENT, ANDROID_LOG_SILENT},
        {"?", nullptr, ANDROID_LOG_DEBUG, ANDROID_LOG_DEBUG},  // unknown: the default stays
        {"I", "V", ANDROID_LOG_VERBOSE, ANDROID_LOG_INFO},
        {"D", "E", ANDROID_LOG_ERROR, ANDROID_LOG_DEBUG},
        {nullptr, "S", ANDROID_LOG_SILENT, ANDROID_LOG_DEBUG},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot root;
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
        std::string what = std::string(c.global ? c.global : "-") + "/" + (c.tagA ? c.tagA : "-");
        for (int prio = ANDROID_LOG_VERBOSE; prio <= ANDROID_LOG_FATAL; ++prio) {
            EXPECT_EQ(has(text, prio, "A"), prio >= c.lowestA) << what << " A prio " << prio << ":\n" << text;
            EXPECT_EQ(has(text, prio, "B"), prio >= c.lowestB) << what << " B prio " << prio << ":\n" << text;
            EXPECT_EQ(board_log_allows(prio, "A") != 0, prio >= c.lowestA) << what;
        }
    }
    testing_support::ScopedBoardRoot none;
    hostlog::applyLogLevel();
}

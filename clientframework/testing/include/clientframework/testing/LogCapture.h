// Collects what the process logs through liblog (priority, tag, text) while it exists.
#pragma once

#include <android/log.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace cftest {

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    LogCapture() {
        lines().clear();
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger(&LogCapture::log);
    }
    ~LogCapture() { __android_log_set_logger(__android_log_stderr_logger); }

    // Lines with this priority and tag whose text is `text`.
    int count(int priority, const char* tag, const std::string& text) const {
        return countIf([&](const LogLine& line) {
            return line.priority == priority && line.tag == tag && line.text == text;
        });
    }
    // Lines with this priority and tag.
    int count(int priority, const char* tag) const {
        return countIf([&](const LogLine& line) { return line.priority == priority && line.tag == tag; });
    }
    // Lines with this tag, whatever their priority.
    int count(const char* tag) const {
        return countIf([&](const LogLine& line) { return line.tag == tag; });
    }

private:
    template <class Match>
    static int countIf(Match&& match) {
        std::lock_guard<std::mutex> l(mutex());
        return static_cast<int>(std::count_if(lines().begin(), lines().end(), match));
    }
    static void log(const struct __android_logger_data* data, const char* message) {
        std::lock_guard<std::mutex> l(mutex());
        lines().push_back(LogLine{data->priority, data->tag != nullptr ? data->tag : "", message});
    }
    static std::vector<LogLine>& lines() {
        static std::vector<LogLine> l;
        return l;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

}  // namespace cftest

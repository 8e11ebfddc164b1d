// Collects what the process logs through liblog (priority, tag, text) while it exists.
#pragma once

#include <android/log.h>

#include <mutex>
#include <string>
#include <vector>

namespace tvtest {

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
        std::lock_guard<std::mutex> l(mutex());
        int n = 0;
        for (const auto& line : lines())
            if (line.priority == priority && line.tag == tag && line.text == text) ++n;
        return n;
    }
    // Lines with this priority and tag.
    int count(int priority, const char* tag) const {
        std::lock_guard<std::mutex> l(mutex());
        int n = 0;
        for (const auto& line : lines())
            if (line.priority == priority && line.tag == tag) ++n;
        return n;
    }

    // Lines with this tag, whatever their priority.
    int count(const char* tag) const {
        std::lock_guard<std::mutex> l(mutex());
        int n = 0;
        for (const auto& line : lines())
            if (line.tag == tag) ++n;
        return n;
    }

private:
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

}  // namespace tvtest

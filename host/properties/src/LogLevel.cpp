// The board's log level, set once at program start from the properties, as on Android:
//   log.tag       V, D, I, W, E, F or S (silent): the level of every tag;
//   log.tag.TAG   the level of one tag, whichever way it differs from log.tag.
// Without log.tag the level is BOARD_LOG_LEVEL's (the board's init gives its programs D, as
// logcat shows debug lines), else info: a tool run from a terminal prints its log there, and
// debug lines would mix with its answers.
// liblog on a host knows no per-tag property, so its minimum priority is set to the lowest
// level asked for, and a logger in front of its stderr logger drops what a tag's own level does
// not let through.
#include <android/log.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "host/LogLevel.h"
#include "host/PropertyStore.h"

namespace {

constexpr int kDefaultLevel = ANDROID_LOG_INFO;  // liblog's own on a host
constexpr char kGlobal[] = "log.tag";
constexpr char kProgramDefault[] = "BOARD_LOG_LEVEL";

struct Levels {
    int global = kDefaultLevel;
    bool configured = false;  // a property or the environment said something
    std::map<std::string, int> tags;
};

// Written once before main() runs, read by every thread afterwards.
const Levels* gLevels = nullptr;

int levelOf(const Levels& levels, const char* tag) {
    if (tag != nullptr && !levels.tags.empty()) {
        auto it = levels.tags.find(tag);
        if (it != levels.tags.end()) return it->second;
    }
    return levels.global;
}

void filteredLogger(const struct __android_logger_data* data, const char* message) {
    if (gLevels != nullptr && data->priority < levelOf(*gLevels, data->tag)) return;
    __android_log_stderr_logger(data, message);
}

__attribute__((constructor)) void setUp() { hostlog::applyLogLevel(); }

}  // namespace

namespace hostlog {

int parseLevel(const std::string& value) {
    if (value.empty()) return -1;
    switch (value[0]) {
        case 'V': case 'v': return ANDROID_LOG_VERBOSE;
        case 'D': case 'd': return ANDROID_LOG_DEBUG;
        case 'I': case 'i': return ANDROID_LOG_INFO;
        case 'W': case 'w': return ANDROID_LOG_WARN;
        case 'E': case 'e': return ANDROID_LOG_ERROR;
        case 'F': case 'f': case 'A': case 'a': return ANDROID_LOG_FATAL;
        case 'S': case 's': return ANDROID_LOG_SILENT;
        default: return -1;
    }
}

void applyLogLevel() {
    auto* levels = new Levels;
    const char* env = getenv(kProgramDefault);
    if (env != nullptr && parseLevel(env) >= 0) {
        levels->global = parseLevel(env);
        levels->configured = true;
    }
    const std::string prefix = std::string(kGlobal) + ".";
    for (const auto& [name, value] : hostprops::list()) {
        int level = parseLevel(value);
        if (level < 0) continue;  // an unknown letter leaves the default, as on Android
        levels->configured = true;
        if (name == kGlobal) levels->global = level;
        else if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size())
            levels->tags[name.substr(prefix.size())] = level;
    }
    int lowest = levels->global;
    for (const auto& t : levels->tags) lowest = std::min(lowest, t.second);
    const Levels* old = gLevels;
    gLevels = levels;
    delete old;
    __android_log_set_minimum_priority(levels->configured ? lowest : ANDROID_LOG_DEFAULT);
    if (!levels->tags.empty()) __android_log_set_logger(filteredLogger);
}

}  // namespace hostlog

extern "C" int board_log_allows(int priority, const char* tag) {
    // A priority that is none of the levels is not ours to drop.
    if (priority < ANDROID_LOG_VERBOSE || priority > ANDROID_LOG_FATAL) return 1;
    // Where nothing is configured, a back end of its own keeps printing everything.
    return gLevels == nullptr || !gLevels->configured || priority >= levelOf(*gLevels, tag);
}

// tvprobe runs on plain Linux, where there is no system log: every log line goes to stdout.
#include <android/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kMessageMax = 1024;  // formatted text, NUL included
// Bounds only the message part, since the prefix is printed in addition. A longer line is cut to
// its first 127 bytes and the rest of it is dropped.
constexpr size_t kLineMax = 128;      // one printed line, NUL included

char priorityLetter(int prio) {
    static const char kLetters[] = "VDIWEF";
    // ANDROID_LOG_VERBOSE is 2, hence the offset: 2 gives 'V', 4 gives 'I' and ANDROID_LOG_FATAL,
    // 7, gives 'F'.
    return (prio >= ANDROID_LOG_VERBOSE && prio <= ANDROID_LOG_FATAL) ? kLetters[prio - 2] : 'X';
}

}  // namespace

// The board's "log.tag" levels, where the program links them (every board program does).
extern "C" int board_log_allows(int priority, const char* tag) __attribute__((weak));

extern "C" {

int __android_log_write(int prio, const char* tag, const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    if (tag == nullptr) tag = "";
    // The weak symbol is null in a program that does not link board_log_allows, and then every
    // priority is printed.
    if (board_log_allows != nullptr && !board_log_allows(prio, tag)) return 0;
    const char letter = priorityLetter(prio);
    const int pid = getpid();
    const int tid = gettid();
    const char* p = text;
    while (*p != '\0') {
        // Each line of the text gets its own prefix. "a\n\nb" prints three lines, the middle one
        // empty, while "a\n" prints one, because the loop ends at the NUL after the last newline.
        const char* nl = std::strchr(p, '\n');
        size_t len = nl != nullptr ? static_cast<size_t>(nl - p) : std::strlen(p);
        char line[kLineMax];
        size_t n = len < kLineMax - 1 ? len : kLineMax - 1;
        std::memcpy(line, p, n);
        line[n] = '\0';
        printf("%c/%8s( %d %d): %s\n", letter, tag, pid, tid, line);
        if (nl == nullptr) break;
        p = nl + 1;
    }
    return 0;
}

int __android_log_buf_write(int /*bufID*/, int prio, const char* tag, const char* text) {
    return __android_log_write(prio, tag, text);
}

int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    // Text over 1023 bytes is cut here, before it is split into lines.
    char buf[kMessageMax];
    vsnprintf(buf, sizeof(buf), fmt, ap);
    return __android_log_write(prio, tag, buf);
}

int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int r = __android_log_vprint(prio, tag, fmt, ap);
    va_end(ap);
    return r;
}

int __android_log_buf_print(int bufID, int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char buf[kMessageMax];
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return __android_log_buf_write(bufID, prio, tag, buf);
}

void __android_log_assert(const char* cond, const char* tag, const char* fmt, ...) {
    char buf[kMessageMax];
    if (fmt != nullptr) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof(buf), fmt, ap);
        va_end(ap);
    } else if (cond != nullptr) {
        snprintf(buf, sizeof(buf), "Assertion failed: %s", cond);
    } else {
        snprintf(buf, sizeof(buf), "Unspecified assertion failed");
    }
    // The level check applies to this message too, so it may not be printed; the abort below
    // happens either way.
    __android_log_write(ANDROID_LOG_FATAL, tag, buf);
    // abort() need not flush stdio buffers, so without this the message could be lost when stdout
    // is a pipe or a file.
    fflush(stdout);
    abort();
}

}  // extern "C"

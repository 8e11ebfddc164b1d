// Collects what is written on a file descriptor (1: stdout, 2: stderr, where the Android log
// prints on the host) while alive.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

inline std::string readFile(const std::string& path) {
    std::string out;
    if (FILE* f = fopen(path.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
        fclose(f);
    }
    return out;
}

class FdCapture {
public:
    // Captures into `file` (kept, for a look after a failure).
    FdCapture(int fd, const std::string& file) : mFd(fd), mFile(file) {
        flush();
        mSaved = dup(fd);
        int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(out, fd);
        close(out);
    }
    ~FdCapture() { restore(); }
    FdCapture(const FdCapture&) = delete;
    FdCapture& operator=(const FdCapture&) = delete;

    // Stops capturing and returns what was written.
    std::string text() {
        restore();
        return readFile(mFile);
    }

private:
    void flush() { fflush(mFd == 1 ? stdout : stderr); }
    void restore() {
        if (mSaved < 0) return;
        flush();
        dup2(mSaved, mFd);
        close(mSaved);
        mSaved = -1;
    }

    int mFd;
    std::string mFile;
    int mSaved = -1;
};

class StderrCapture : public FdCapture {
public:
    explicit StderrCapture(const std::string& file) : FdCapture(2, file) {}
};

// What `fn` prints on standard output.
inline std::string captureStdout(const std::function<void()>& fn) {
    char tmpl[] = "/tmp/stdout.XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    std::string text;
    {
        FdCapture cap(1, tmpl);
        fn();
        text = cap.text();
    }
    unlink(tmpl);
    return text;
}

}  // namespace testing_support

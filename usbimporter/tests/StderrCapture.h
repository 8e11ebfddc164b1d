// Collects what the Android log (standard error on the host) prints while it is alive.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : mFile(file) {
        fflush(stderr);
        mSaved = dup(2);
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() { restore(); }

    // Stops capturing and returns what was written.
    std::string text() {
        restore();
        std::string out;
        if (FILE* f = fopen(mFile.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
            fclose(f);
        }
        return out;
    }

private:
    void restore() {
        if (mSaved < 0) return;
        fflush(stderr);
        dup2(mSaved, 2);
        close(mSaved);
        mSaved = -1;
    }

    std::string mFile;
    int mSaved = -1;
};

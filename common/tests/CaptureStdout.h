// Captures what a piece of code prints on file descriptor 1.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

inline std::string captureStdout(const std::function<void()>& fn) {
    fflush(stdout);
    FILE* tmp = tmpfile();
    int saved = dup(1);
    dup2(fileno(tmp), 1);
    fn();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    rewind(tmp);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), tmp)) > 0) out.append(buf, n);
    fclose(tmp);
    return out;
}

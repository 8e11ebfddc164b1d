#include "MediaJournal.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "common/BoardPath.h"

namespace mediahost {

namespace {
std::mutex g_lock;
}

void journal(const char* fmt, ...) {
    char line[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::lock_guard<std::mutex> g(g_lock);
    const std::string path = board::path("/data/media/journal.log");
    std::error_code ec;  // a folder that cannot be made shows as the open failing
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = fopen(path.c_str(), "ae");
    if (f == nullptr) return;
    fprintf(f, "%s\n", line);
    fclose(f);
}

}  // namespace mediahost

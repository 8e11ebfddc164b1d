#include "hardware_legacy/wifi.h"

#include <common/BoardPath.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {
int journal(const char* line) {
    static std::mutex m;
    std::lock_guard<std::mutex> l(m);
    mkdir(board::path("/data").c_str(), 0755);
    mkdir(board::path("/data/wifi").c_str(), 0755);
    FILE* f = fopen(board::path("/data/wifi/journal.log").c_str(), "ae");
    if (f == nullptr) return -1;
    fprintf(f, "%s\n", line);
    fclose(f);
    return 0;
}
}  // namespace

int init_detect_wifi_device() { return journal("init_detect_wifi_device") == 0 ? 0 : -1; }
int wifi_load_driver() { return journal("wifi_load_driver") == 0 ? 0 : -1; }

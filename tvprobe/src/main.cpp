// tvprobe: the automatic-test agent, dormant unless the kernel command line holds "tvprobe=true".
#include <common/BoardPath.h>

#include <cstdio>
#include <cstring>

#include "tvprobe/AT_CmdManager_ZARN.h"

int main(int argc, char** argv) {
    // Its log is a file on the host board; each line is seen as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s  (runs as the test agent when /proc/cmdline holds tvprobe=true)\n", argv[0]);
        return 0;
    }
    FILE* f = std::fopen(board::path("/proc/cmdline").c_str(), "r");
    if (f == nullptr) {
        std::printf("\nAUTO_TEST is Enable, but read cmdline FAIL!!\n\n");
        return 0;
    }
    char line[1024];
    if (std::fgets(line, sizeof(line), f) == nullptr) line[0] = '\0';
    std::fclose(f);
    if (std::strstr(line, "tvprobe=true") != nullptr) AT_CmdManager_ZARN::GetInstance()->Start();
    return 0;
}

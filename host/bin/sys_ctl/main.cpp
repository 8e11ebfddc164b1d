// sys_ctl ARG: the init service that the factory library asks for through "ctl.start".
// facsave makes the factory data durable: the partition is flushed to its medium. Every call is
// journalled, one line each, in $BOARD_ROOT/tmp/sys_ctl.journal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/BoardPath.h"

namespace {

constexpr const char* kPartition = "/dev/block/platform/halvo_mci.0/by-name/factorydata";
constexpr const char* kJournal = "/tmp/sys_ctl.journal";

void journal(const std::string& line) {
    std::string path = board::path(kJournal);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string text = line + "\n";
    ssize_t n = write(fd, text.data(), text.size());
    (void)n;
    close(fd);
}

int facsave() {
    int fd = open(board::path(kPartition).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        journal("facsave failed: no factory-data partition");
        return 1;
    }
    bool ok = fsync(fd) == 0;
    close(fd);
    journal(ok ? "facsave ok" : "facsave failed: flush");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: sys_ctl facsave\n";
    std::string arg = argc > 1 ? argv[1] : "";
    if (argc == 2 && arg == "--help") {
        fputs(usage, stdout);
        return 0;
    }
    // Not a request at all: nothing to journal.
    if (argc != 2 || arg.empty() || arg[0] == '-') {
        fputs(usage, stderr);
        return 2;
    }
    if (arg == "facsave") {
        int rc = facsave();
        printf("sys_ctl facsave: %s\n", rc == 0 ? "saved" : "failed");
        return rc;
    }
    journal("unknown " + arg);
    fprintf(stderr, "sys_ctl: unknown request '%s'\n%s", arg.c_str(), usage);
    return 2;
}

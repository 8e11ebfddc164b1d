// board-init: follows the property store's control journal and starts the init services it
// knows. Only "ctl.start=sys_ctl:<arg>" is served; the service runs from this program's folder.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/PropertyStore.h"

namespace {

volatile sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

std::string ownFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Service arguments are words, never anything a program could take for an option or a path.
bool plainArg(const std::string& arg) {
    if (arg.empty() || arg[0] == '-') return false;
    for (char c : arg) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void runService(const std::string& program, const std::string& arg) {
    pid_t pid = fork();
    if (pid < 0) {
        printf("board-init: cannot start %s: %s\n", program.c_str(), strerror(errno));
        return;
    }
    if (pid == 0) {
        execl(program.c_str(), "sys_ctl", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    printf("board-init: sys_ctl %s exited with %d\n", arg.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void handle(const std::string& line, const std::string& sysCtl) {
    const std::string prefix = "ctl.start=sys_ctl:";
    if (line.rfind(prefix, 0) == 0) {
        std::string arg = line.substr(prefix.size());
        if (plainArg(arg)) runService(sysCtl, arg);
        else printf("board-init: refused sys_ctl argument '%s'\n", arg.c_str());
    } else {
        printf("board-init: no service for '%s'\n", line.c_str());
    }
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // No arguments: anything else is a mistake, answered before anything starts.
    if (argc > 1) {
        bool help = argc == 2 && strcmp(argv[1], "--help") == 0;
        fprintf(help ? stdout : stderr, "usage: board-init\n");
        return help ? 0 : 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::string journal = hostprops::controlJournal();
    const std::string sysCtl = ownFolder() + "/sys_ctl";
    printf("board-init: following %s\n", journal.c_str());
    off_t done = 0;
    std::string pending;
    while (!gStop) {
        int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buf[4096];
            ssize_t n;
            while ((n = pread(fd, buf, sizeof(buf), done)) > 0) {
                done += n;
                pending.append(buf, static_cast<size_t>(n));
            }
            close(fd);
            // Only whole lines: a writer may be half-way through one.
            size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                handle(pending.substr(0, nl), sysCtl);
                pending.erase(0, nl + 1);
            }
        }
        usleep(100 * 1000);
    }
    printf("board-init: stopped\n");
    return 0;
}

// board-init: the board's init. It follows the property store's control journal and
//   ctl.start=NAME      starts the service NAME defined in /dev/init/services/NAME
//   ctl.stop=NAME       stops it (and it stays stopped)
//   ctl.restart=NAME    stops it and starts it again
//   ctl.start=sys_ctl:<arg>   runs sys_ctl <arg> from this program's folder, once
// Like Android's init it restarts a service that exits without being asked to: at once, then
// after 1, 2, 4 ... 30 s while it keeps dying within 30 s of its start. A service's output goes
// to /logs/NAME.log, which is kept below a size (the older half in NAME.log.1). The state of each
// service is in the properties init.svc.NAME (running, restarting, stopped), init.pid.NAME and
// init.restarts.NAME. SIGTERM or SIGINT stops every service, then init.
//
// Services log debug and above (BOARD_LOG_LEVEL=D) unless "log.tag" says otherwise.
// A service definition holds one "arg WORD" line per argument of its command and any number of
// "onrestart NAME" lines (NAME is restarted with it when it dies). It must belong to init's user
// and be writable by no one else: it says what init runs.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cutils/properties.h>

#include "common/BoardPath.h"
#include "host/PropertyStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kStableRun = seconds(30);   // a run this long resets the back-off
constexpr auto kMaxDelay = seconds(30);
constexpr auto kStopGrace = seconds(5);    // SIGTERM, then SIGKILL
constexpr size_t kDefaultLogSize = 8u << 20;
constexpr size_t kLineSlack = 64u << 10;   // a log waits this long past its cap for a line's end

volatile sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }
void onChild(int) {}  // only wakes poll()

std::string ownFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool wordChar(char c, bool dot) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           (dot && c == '.');
}

// Service arguments are words, never anything a program could take for an option or a path.
bool plainArg(const std::string& arg) {
    if (arg.empty() || arg[0] == '-') return false;
    return std::all_of(arg.begin(), arg.end(), [](char c) { return wordChar(c, true); });
}

// Service names become file and property names: no dots, no slashes, short.
bool serviceName(const std::string& name) {
    if (name.empty() || name.size() > 16 || name[0] == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return wordChar(c, false); });
}

void setState(const std::string& name, const char* state) { property_set(("init.svc." + name).c_str(), state); }

// One service's log: appended as the output comes, rotated to NAME.log.1 at a line's end once
// it is past its cap, so that a reader finds each line whole in one of the two files.
class LogFile {
public:
    LogFile(std::string path, size_t cap) : mPath(std::move(path)), mCap(cap) { open(); }
    ~LogFile() {
        if (mFd >= 0) close(mFd);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(const char* data, size_t len) {
        while (len > 0) {
            if (mSize >= mCap && (mLineEnd || mSize >= mCap + kLineSlack)) rotate();
            // Up to the first line end past the cap, so that the rotation falls on it.
            size_t n = len;
            if (mSize + n > mCap) {
                size_t room = mSize < mCap ? mCap - mSize : 0;
                const void* nl = memchr(data + room, '\n', len - room);
                if (nl != nullptr) n = static_cast<size_t>(static_cast<const char*>(nl) - data) + 1;
            }
            writeAll(data, n);
            mLineEnd = data[n - 1] == '\n';
            data += n;
            len -= n;
        }
    }

private:
    void open() {
        mFd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
        struct stat st {};
        mSize = (mFd >= 0 && fstat(mFd, &st) == 0) ? static_cast<size_t>(st.st_size) : 0;
        mLineEnd = true;
    }
    void rotate() {
        if (mFd >= 0) close(mFd);
        rename(mPath.c_str(), (mPath + ".1").c_str());
        open();
    }
    void writeAll(const char* data, size_t len) {
        if (mFd < 0) return;
        while (len > 0) {
            ssize_t n = ::write(mFd, data, len);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a full disk loses this output, not the service
            data += n;
            len -= static_cast<size_t>(n);
            mSize += static_cast<size_t>(n);
        }
    }

    std::string mPath;
    size_t mCap;
    int mFd = -1;
    size_t mSize = 0;
    bool mLineEnd = true;
};

struct Service {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> onRestart;
    std::shared_ptr<LogFile> log;
    bool wanted = false;         // started and not stopped: init keeps it running
    bool restartNow = false;     // asked to restart: the next exit restarts at once
    pid_t pid = 0;
    Clock::time_point startedAt{};
    Clock::time_point dueAt{};   // when restarting: the time of the next start
    Clock::time_point killAt{};  // when stopping: the time of SIGKILL
    bool stopping = false;
    int quickDeaths = 0;
    int restarts = 0;
};

// The read end of a started program's output and the log it goes to. A pipe outlives its
// program while the program's children hold it.
struct Output {
    int fd;
    std::shared_ptr<LogFile> log;
};

class Init {
public:
    Init(size_t logSize) : mLogSize(logSize), mSysCtl(ownFolder() + "/sys_ctl") {}

    int run();

private:
    std::string dir(const std::string& sub = "") const { return board::path("/dev/init") + sub; }
    void handle(const std::string& line);
    void readJournal();
    bool load(const std::string& name, Service* svc);
    Service* service(const std::string& name);
    void start(Service& svc);
    void stop(Service& svc);
    void exited(pid_t pid, int status);
    void runSysCtl(const std::string& arg);
    void adoptLeftovers();
    void drain(int timeoutMs);
    void tick();
    void shutdown();
    void remember(const std::string& name, bool started);

    size_t mLogSize;
    std::string mSysCtl;
    std::vector<std::unique_ptr<Service>> mServices;  // in the order of their first start
    std::vector<Output> mOutputs;
    std::map<pid_t, std::string> mSysCtlRuns;
    off_t mJournalDone = 0;
    std::string mPending;
    pid_t mSelf = getpid();
};

std::string describe(int status) {
    char buf[64];
    if (WIFEXITED(status)) snprintf(buf, sizeof buf, "exited with %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) snprintf(buf, sizeof buf, "killed by signal %d", WTERMSIG(status));
    else snprintf(buf, sizeof buf, "ended (%d)", status);
    return buf;
}

bool Init::load(const std::string& name, Service* svc) {
    std::string path = dir("/services/" + name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022) != 0 ||
        st.st_size > 65536) {
        printf("board-init: refused service definition %s (not a private file of init's user)\n", path.c_str());
        close(fd);
        return false;
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    svc->argv.clear();
    svc->onRestart.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line.rfind("arg ", 0) == 0) svc->argv.push_back(line.substr(4));
        else if (line.rfind("onrestart ", 0) == 0 && serviceName(line.substr(10))) svc->onRestart.push_back(line.substr(10));
    }
    return !svc->argv.empty();
}

Service* Init::service(const std::string& name) {
    for (auto& s : mServices)
        if (s->name == name) return s.get();
    return nullptr;
}

void Init::remember(const std::string& name, bool started) {
    // The services init keeps running, for an init that starts after this one died.
    std::string marker = dir("/stopped/" + name);
    if (started) unlink(marker.c_str());
    else close(open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

void Init::start(Service& svc) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        printf("board-init: cannot start %s: %s\n", svc.name.c_str(), strerror(errno));
        return;
    }
    std::vector<char*> argv;
    for (auto& a : svc.argv) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        printf("board-init: cannot start %s: %s\n", svc.name.c_str(), strerror(errno));
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    if (pid == 0) {
        // Its own session: a Ctrl-C reaches init, which stops the services in order. A service
        // does not outlive init.
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != mSelf) _exit(1);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) signal(sig, SIG_DFL);
        // The board's programs log debug and above unless log.tag says otherwise.
        setenv("BOARD_LOG_LEVEL", "D", 1);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(argv[0], argv.data());
        dprintf(2, "board-init: cannot run %s: %s\n", argv[0], strerror(errno));
        _exit(127);
    }
    close(pipeFds[1]);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    mOutputs.push_back(Output{pipeFds[0], svc.log});
    svc.pid = pid;
    svc.startedAt = Clock::now();
    svc.stopping = false;
    setState(svc.name, "running");
    property_set(("init.pid." + svc.name).c_str(), std::to_string(pid).c_str());
    printf("board-init: started %s (pid %d)\n", svc.name.c_str(), pid);
}

void Init::stop(Service& svc) {
    if (svc.pid <= 0 || svc.stopping) return;
    kill(-svc.pid, SIGTERM);
    svc.stopping = true;
    svc.killAt = Clock::now() + kStopGrace;
}

void Init::exited(pid_t pid, int status) {
    auto run = mSysCtlRuns.find(pid);
    if (run != mSysCtlRuns.end()) {
        printf("board-init: sys_ctl %s exited with %d\n", run->second.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        mSysCtlRuns.erase(run);
        return;
    }
    Service* svc = nullptr;
    for (auto& s : mServices)
        if (s->pid == pid) svc = s.get();
    if (svc == nullptr) return;
    // What it left behind in its session goes with it.
    kill(-pid, SIGKILL);
    svc->pid = 0;
    bool asked = svc->stopping;
    svc->stopping = false;
    Clock::time_point now = Clock::now();
    if (!svc->wanted || gStop) {
        setState(svc->name, "stopped");
        printf("board-init: %s %s (stopped)\n", svc->name.c_str(), describe(status).c_str());
        return;
    }
    auto delay = Clock::duration::zero();
    if (asked && svc->restartNow) {
        svc->restartNow = false;
    } else {
        if (now - svc->startedAt >= kStableRun) svc->quickDeaths = 0;
        if (svc->quickDeaths > 0) delay = std::min<Clock::duration>(seconds(1) * (1 << std::min(svc->quickDeaths - 1, 5)), kMaxDelay);
        ++svc->quickDeaths;
        ++svc->restarts;
        property_set(("init.restarts." + svc->name).c_str(), std::to_string(svc->restarts).c_str());
        for (const auto& other : svc->onRestart) {
            Service* o = service(other);
            if (o != nullptr && o->wanted && o->pid > 0) {
                o->restartNow = true;
                stop(*o);
            }
        }
    }
    svc->dueAt = now + delay;
    setState(svc->name, "restarting");
    long ms = static_cast<long>(std::chrono::duration_cast<milliseconds>(delay).count());
    if (ms == 0) printf("board-init: %s %s; restarting it at once\n", svc->name.c_str(), describe(status).c_str());
    else printf("board-init: %s %s; restarting it in %ld ms\n", svc->name.c_str(), describe(status).c_str(), ms);
}

void Init::runSysCtl(const std::string& arg) {
    pid_t pid = fork();
    if (pid < 0) {
        printf("board-init: cannot start %s: %s\n", mSysCtl.c_str(), strerror(errno));
        return;
    }
    if (pid == 0) {
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) signal(sig, SIG_DFL);
        execl(mSysCtl.c_str(), "sys_ctl", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    mSysCtlRuns[pid] = arg;
}

void Init::handle(const std::string& line) {
    const std::string sysCtl = "ctl.start=sys_ctl:";
    if (line.rfind(sysCtl, 0) == 0) {
        std::string arg = line.substr(sysCtl.size());
        if (plainArg(arg)) runSysCtl(arg);
        else printf("board-init: refused sys_ctl argument '%s'\n", arg.c_str());
        return;
    }
    size_t eq = line.find('=');
    std::string verb = line.substr(0, eq), name = eq == std::string::npos ? "" : line.substr(eq + 1);
    bool known = verb == "ctl.start" || verb == "ctl.stop" || verb == "ctl.restart";
    Service* svc = known && serviceName(name) ? service(name) : nullptr;
    if (known && serviceName(name) && svc == nullptr && verb != "ctl.stop") {
        auto fresh = std::make_unique<Service>();
        fresh->name = name;
        if (load(name, fresh.get())) {
            fresh->log = std::make_shared<LogFile>(board::path("/logs/" + name + ".log"), mLogSize);
            mServices.push_back(std::move(fresh));
            svc = mServices.back().get();
            int fd = open(dir("/order").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd >= 0) {
                dprintf(fd, "%s\n", name.c_str());
                close(fd);
            }
        }
    }
    if (svc == nullptr) {
        printf("board-init: no service for '%s'\n", line.c_str());
        return;
    }
    if (verb == "ctl.stop") {
        svc->wanted = false;
        remember(name, false);
        if (svc->pid > 0) stop(*svc);
        else setState(name, "stopped");
        return;
    }
    load(name, svc);  // a changed definition counts from its next start
    svc->wanted = true;
    remember(name, true);
    if (svc->pid > 0) {
        if (verb == "ctl.restart") {
            svc->restartNow = true;
            stop(*svc);
        }
        return;
    }
    svc->quickDeaths = 0;
    svc->dueAt = Clock::now();
    setState(name, "restarting");
}

void Init::readJournal() {
    const std::string journal = hostprops::controlJournal();
    int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buf[4096];
    ssize_t n;
    off_t before = mJournalDone;
    while ((n = pread(fd, buf, sizeof(buf), mJournalDone)) > 0) {
        mJournalDone += n;
        mPending.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    if (mJournalDone == before) return;
    // Kept before the requests are served: an init that follows this one does not serve them twice.
    std::string tmp = dir("/journal.offset.tmp");
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        dprintf(out, "%lld\n", static_cast<long long>(mJournalDone));
        close(out);
        rename(tmp.c_str(), dir("/journal.offset").c_str());
    }
    // Only whole lines: a writer may be half-way through one.
    size_t nl;
    while ((nl = mPending.find('\n')) != std::string::npos) {
        std::string line = mPending.substr(0, nl);
        mPending.erase(0, nl + 1);
        handle(line);
    }
}

// After an earlier init died: its services got SIGTERM with it; what is left of them is ended
// before the services start again, so that no two run at once.
void Init::adoptLeftovers() {
    FILE* f = fopen(dir("/journal.offset").c_str(), "r");
    if (f != nullptr) {
        long long done = 0;
        if (fscanf(f, "%lld", &done) == 1 && done > 0) mJournalDone = static_cast<off_t>(done);
        fclose(f);
    }
    std::vector<std::string> order;
    if (FILE* o = fopen(dir("/order").c_str(), "r")) {
        char line[64];
        while (fgets(line, sizeof line, o) != nullptr) {
            std::string name(line);
            while (!name.empty() && name.back() == '\n') name.pop_back();
            if (serviceName(name) && std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
        }
        fclose(o);
    }
    std::vector<pid_t> left;
    for (const auto& name : order) {
        char value[PROPERTY_VALUE_MAX];
        property_get(("init.pid." + name).c_str(), value, "0");
        pid_t pid = static_cast<pid_t>(atoi(value));
        // A service leads its own session; anything else with that number is not ours.
        if (pid > 1 && getpgid(pid) == pid && kill(-pid, SIGKILL) == 0) left.push_back(pid);
    }
    for (int i = 0; i < 50 && !left.empty(); ++i) {
        left.erase(std::remove_if(left.begin(), left.end(), [](pid_t p) { return kill(-p, 0) != 0; }), left.end());
        usleep(100 * 1000);
    }
    for (const auto& name : order) {
        if (access(dir("/stopped/" + name).c_str(), F_OK) == 0) continue;
        handle("ctl.start=" + name);
    }
}

void Init::drain(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const auto& o : mOutputs) fds.push_back(pollfd{o.fd, POLLIN, 0});
    int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return;
    char buf[65536];
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        ssize_t got;
        while ((got = read(fds[i].fd, buf, sizeof buf)) > 0) mOutputs[i].log->write(buf, static_cast<size_t>(got));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            close(fds[i].fd);
            mOutputs[i].fd = -1;
        }
    }
    mOutputs.erase(std::remove_if(mOutputs.begin(), mOutputs.end(), [](const Output& o) { return o.fd < 0; }),
                   mOutputs.end());
}

void Init::tick() {
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) exited(pid, status);
    Clock::time_point now = Clock::now();
    for (auto& s : mServices) {
        if (s->pid > 0 && s->stopping && now >= s->killAt) kill(-s->pid, SIGKILL);
        if (s->pid == 0 && s->wanted && !gStop && now >= s->dueAt) start(*s);
    }
}

int Init::run() {
    mkdir(board::path("/dev").c_str(), 0755);
    mkdir(dir().c_str(), 0755);
    mkdir(dir("/services").c_str(), 0755);
    mkdir(dir("/stopped").c_str(), 0755);
    mkdir(board::path("/logs").c_str(), 0755);
    printf("board-init: following %s\n", hostprops::controlJournal().c_str());
    adoptLeftovers();
    while (!gStop) {
        readJournal();
        tick();
        // The next restart due sets how long init may sleep (at most 100 ms: the journal).
        int wait = 100;
        Clock::time_point now = Clock::now();
        for (auto& s : mServices) {
            if (s->pid == 0 && s->wanted) {
                auto ms = std::chrono::duration_cast<milliseconds>(s->dueAt - now).count();
                wait = std::max(0, std::min(wait, static_cast<int>(ms)));
            }
        }
        drain(wait);
    }
    shutdown();
    printf("board-init: stopped\n");
    return 0;
}

void Init::shutdown() {
    // The last started first, as a board stops.
    for (auto it = mServices.rbegin(); it != mServices.rend(); ++it) stop(**it);
    Clock::time_point end = Clock::now() + kStopGrace + seconds(1);
    auto running = [this] {
        return !mSysCtlRuns.empty() ||
               std::any_of(mServices.begin(), mServices.end(), [](const auto& s) { return s->pid > 0; });
    };
    while (running() && Clock::now() < end) {
        tick();
        drain(20);
    }
    for (auto& s : mServices)
        if (s->pid > 0) kill(-s->pid, SIGKILL);
    while (running()) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid <= 0) break;
        exited(pid, status);
    }
    while (!mOutputs.empty()) {
        size_t before = mOutputs.size();
        drain(200);
        if (mOutputs.size() == before) break;  // a leftover child holds it: not waited for
    }
}

int usage(FILE* to, int status) {
    fprintf(to,
            "usage: board-init [--log-size BYTES]\n"
            "  the board's init: starts, restarts and stops the services of ctl.start / ctl.stop /\n"
            "  ctl.restart, runs sys_ctl for ctl.start=sys_ctl:<arg>; logs in /logs (default %zu bytes each)\n",
            kDefaultLogSize);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    size_t logSize = kDefaultLogSize;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 && argc == 2) return usage(stdout, 0);
        if (strcmp(argv[i], "--log-size") == 0 && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            unsigned long long v = strtoull(argv[++i], &end, 10);
            if (errno != 0 || end == argv[i] || *end != '\0' || argv[i][0] == '-' || v < 1024 || v > (1ull << 40))
                return usage(stderr, 2);
            logSize = static_cast<size_t>(v);
            continue;
        }
        return usage(stderr, 2);
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = onChild;
    sigaction(SIGCHLD, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // The board stops with whoever started init.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    Init init(logSize);
    return init.run();
}

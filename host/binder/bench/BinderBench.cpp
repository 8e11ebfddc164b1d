// Round trips between two processes: binder calls beside a raw AF_UNIX ping-pong that does the
// same work, measured in alternating batches within one run; per-round ratios and their median.
// Then N callers at once: N client threads against a raw peer with one server thread per
// caller, and against the binder service's pool.
#include <binder/Binder.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include <errno.h>
#include <libgen.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/BoardPath.h"

using namespace android;

namespace {

constexpr size_t kBig = 256 * 1024;
constexpr size_t kHeader = 48;  // what an empty binder message carries on the wire
enum : uint32_t { EMPTY = IBinder::FIRST_CALL_TRANSACTION, BIG };

// Both servers do the same per call: nothing for an empty call; for the big one, fill 256 KiB
// of fresh reply (the binder service into its reply parcel, the raw peer into its buffer) and
// send it with its header in one sendmsg, as the runtime does.
class BenchService : public BBinder {
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        if (code == EMPTY) return NO_ERROR;
        if (code == BIG) {
            void* d = reply->writeInplace(kBig);
            if (d == nullptr) return NO_MEMORY;
            memset(d, 1, kBig);
            return NO_ERROR;
        }
        return BBinder::onTransact(code, data, reply, flags);
    }
};

bool readAll(int fd, void* p, size_t n) {
    char* c = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = recv(fd, c, n, MSG_WAITALL);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Sends `a` then `b` (none when nb is 0) with as few system calls as the socket allows, as
// the runtime sends a header and its payload.
bool writeAll(int fd, const void* a, size_t na, const void* b = nullptr, size_t nb = 0) {
    iovec iov[2] = {{const_cast<void*>(a), na}, {const_cast<void*>(b), nb}};
    iovec* at = iov;
    int count = nb > 0 ? 2 : 1;
    while (count > 0) {
        msghdr msg{};
        msg.msg_iov = at;
        msg.msg_iovlen = static_cast<size_t>(count);
        const ssize_t r = sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (r <= 0) return false;
        size_t left = static_cast<size_t>(r);
        while (count > 0 && left >= at->iov_len) {
            left -= at->iov_len;
            at++;
            count--;
        }
        if (count > 0) {
            at->iov_base = static_cast<char*>(at->iov_base) + left;
            at->iov_len -= left;
        }
    }
    return true;
}

// Answers a header-sized request with a header-sized reply, or with a header and kBig freshly
// filled bytes when the request's first byte is 1.
void rawServe(int fd) {
    std::vector<char> big(kBig);
    char req[kHeader];
    while (readAll(fd, req, sizeof(req))) {
        if (req[0] == 1) {
            memset(big.data(), 1, big.size());
            char head[kHeader] = {};
            if (!writeAll(fd, head, sizeof(head), big.data(), big.size())) break;
        } else if (!writeAll(fd, req, sizeof(req))) {
            break;
        }
    }
}

void rawPeer(int fd) {
    rawServe(fd);
    _exit(0);
}

// One server thread per caller, as many as `fds`.
void rawPool(const std::vector<int>& fds) {
    std::vector<std::thread> threads;
    for (int fd : fds) threads.emplace_back(rawServe, fd);
    for (std::thread& t : threads) t.join();
    _exit(0);
}

// What was started, for every way out (signals included).
pid_t gChildren[4];
int gChildCount = 0;
char gRoot[64] = {};

// Children get a moment to end on SIGTERM (a profiler that runs them writes its counts then),
// then are killed.
void stopAll() {
    for (int i = 0; i < gChildCount; i++) kill(gChildren[i], SIGTERM);
    for (int i = 0; i < gChildCount; i++) {
        int waited = 0;
        while (waitpid(gChildren[i], nullptr, WNOHANG) == 0) {
            if (waited++ == 200) {
                kill(gChildren[i], SIGKILL);
                waitpid(gChildren[i], nullptr, 0);
                break;
            }
            const timespec tick{0, 10 * 1000 * 1000};
            nanosleep(&tick, nullptr);  // signal-safe: this runs in the handler too
        }
    }
    gChildCount = 0;
    if (gRoot[0] != '\0') {
        std::error_code ec;
        std::filesystem::remove_all(gRoot, ec);
        gRoot[0] = '\0';
    }
}

void onSignal(int sig) {
    stopAll();
    _exit(128 + sig);
}

// Forks a child that dies with this process.
pid_t forkChild() {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The inherited handlers must not stop the siblings or remove the root from here.
        gChildCount = 0;
        gRoot[0] = '\0';
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        return 0;
    }
    if (pid > 0) gChildren[gChildCount++] = pid;
    return pid;
}

struct Options {
    int rounds = 21;
    int emptyBatch = 2000;
    int bigBatch = 100;
    int cpu = -1;
    std::vector<int> callers{1, 4, 16};
    int concurrentBatch = 500;
};

constexpr int kMaxCallers = 64;

void usage(FILE* to) {
    fprintf(to,
            "usage: binder_bench [--rounds N] [--empty-batch N] [--big-batch N] [--cpu N]\n"
            "                    [--callers N,N,...] [--concurrent-batch N]\n"
            "Alternates batches of raw AF_UNIX round trips and binder calls (an empty call, a\n"
            "256 KiB reply) between two processes; prints per-call medians and, per kind, the\n"
            "median of the per-round ratios binder / raw. --cpu pins every process to one CPU.\n"
            "Then, for each number of callers (default 1,4,16; 0 for none), that many threads\n"
            "make empty calls at once, --concurrent-batch each per batch (default 500), against a\n"
            "raw peer with one server thread per caller and against the binder service; prints\n"
            "the throughputs and the median of the per-round ratios binder / raw.\n");
}

// 0: parsed; 1: --help; 2: bad arguments.
int parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return 1;
        if (a == "--callers") {
            if (i + 1 >= argc) return 2;
            o->callers.clear();
            const std::string list = argv[++i];
            size_t at = 0;
            while (at <= list.size()) {
                const size_t comma = std::min(list.find(',', at), list.size());
                const std::string item = list.substr(at, comma - at);
                char* end = nullptr;
                const long v = strtol(item.c_str(), &end, 10);
                if (item.empty() || *end != '\0' || v < 0 || v > kMaxCallers) return 2;
                if (v > 0) o->callers.push_back(static_cast<int>(v));
                at = comma + 1;
            }
            continue;
        }
        int* target = a == "--rounds"        ? &o->rounds
                      : a == "--empty-batch" ? &o->emptyBatch
                      : a == "--big-batch"   ? &o->bigBatch
                      : a == "--cpu"         ? &o->cpu
                      : a == "--concurrent-batch" ? &o->concurrentBatch
                                             : nullptr;
        if (target == nullptr || i + 1 >= argc) return 2;
        char* end = nullptr;
        const long v = strtol(argv[++i], &end, 10);
        if (*end != '\0' || v < (target == &o->cpu ? 0 : 1) || v > 1000000) return 2;
        *target = static_cast<int>(v);
    }
    return 0;
}

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `n` calls of `call`; negative when a call failed.
template <class Call>
double batch(int n, Call call) {
    const auto start = Clock::now();
    for (int i = 0; i < n; i++) {
        if (!call()) return -1;
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

// Threads that run one batch together when told: caller i runs body(i).
class Callers {
public:
    explicit Callers(int n) {
        for (int i = 0; i < n; i++) mThreads.emplace_back([this, i] { loop(i); });
    }
    ~Callers() {
        {
            std::lock_guard<std::mutex> l(mLock);
            mQuit = true;
        }
        mCond.notify_all();
        for (std::thread& t : mThreads) t.join();
    }
    // Seconds from the start until the last caller is done; negative when a call failed.
    double run(const std::function<bool(int)>& body) {
        std::unique_lock<std::mutex> l(mLock);
        mBody = &body;
        mLeft = static_cast<int>(mThreads.size());
        mFailed = false;
        const auto start = Clock::now();
        mGeneration++;
        mCond.notify_all();
        mDone.wait(l, [this] { return mLeft == 0; });
        const double secs = std::chrono::duration<double>(Clock::now() - start).count();
        return mFailed ? -1 : secs;
    }

private:
    void loop(int i) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> l(mLock);
        for (;;) {
            mCond.wait(l, [&] { return mQuit || mGeneration != seen; });
            if (mQuit) return;
            seen = mGeneration;
            const std::function<bool(int)>* body = mBody;
            l.unlock();
            const bool ok = (*body)(i);
            l.lock();
            if (!ok) mFailed = true;
            if (--mLeft == 0) mDone.notify_all();
        }
    }

    std::mutex mLock;
    std::condition_variable mCond, mDone;
    std::vector<std::thread> mThreads;
    const std::function<bool(int)>* mBody = nullptr;
    uint64_t mGeneration = 0;
    int mLeft = 0;
    bool mFailed = false;
    bool mQuit = false;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    switch (parse(argc, argv, &opt)) {
        case 1:
            usage(stdout);
            return 0;
        case 2:
            usage(stderr);
            return 2;
    }
    if (opt.cpu >= 0) {
        // Set before the children are forked: they inherit it.
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(opt.cpu, &set);
        if (sched_setaffinity(0, sizeof(set), &set) != 0) {
            fprintf(stderr, "binder_bench: cannot pin to CPU %d: %s\n", opt.cpu, strerror(errno));
            return 1;
        }
    }
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) < 0) return 1;
    const std::string sm = std::string(dirname(self)) + "/servicemanager";

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);

    // A private board root with its own service manager, beside this program in build/bin.
    snprintf(gRoot, sizeof(gRoot), "/tmp/binderbench.XXXXXX");
    if (mkdtemp(gRoot) == nullptr) return 1;
    setenv("BOARD_ROOT", gRoot, 1);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        stopAll();
        return 1;
    }
    // Children first, before this process touches binder.
    if (forkChild() == 0) {
        close(pair[0]);
        rawPeer(pair[1]);
    }
    close(pair[1]);
    const int rawFd = pair[0];
    // The raw side of the concurrent case: a peer with one server thread per caller.
    const int maxCallers =
            opt.callers.empty() ? 0 : *std::max_element(opt.callers.begin(), opt.callers.end());
    std::vector<int> rawCallerFds, rawServerFds;
    for (int i = 0; i < maxCallers; i++) {
        int p[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, p) != 0) {
            stopAll();
            return 1;
        }
        rawCallerFds.push_back(p[0]);
        rawServerFds.push_back(p[1]);
    }
    if (maxCallers > 0 && forkChild() == 0) {
        for (int fd : rawCallerFds) close(fd);
        rawPool(rawServerFds);
    }
    for (int fd : rawServerFds) close(fd);
    if (forkChild() == 0) {
        execl(sm.c_str(), "servicemanager", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string endpoint = board::path("/dev/binder/servicemanager");
    for (int i = 0; i < 400 && !std::filesystem::exists(endpoint); i++) usleep(5000);
    usleep(20000);
    if (forkChild() == 0) {
        defaultServiceManager()->addService(String16("bench.echo"), new BenchService);
        ProcessState::self()->startThreadPool();
        IPCThreadState::self()->joinThreadPool(true);
        _exit(0);
    }
    sp<IBinder> service;
    for (int i = 0; i < 1000 && service == nullptr; i++) {
        service = defaultServiceManager()->checkService(String16("bench.echo"));
        if (service == nullptr) usleep(5000);
    }
    if (service == nullptr) {
        fprintf(stderr, "binder_bench: the service did not come up\n");
        stopAll();
        return 1;
    }

    // The calls. The raw client reads the 256 KiB into one buffer it keeps; the binder client
    // gets a fresh reply parcel per call (the runtime's allocation is part of its cost).
    std::vector<char> rawBig(kBig);
    auto rawEmpty = [&] {
        char buf[kHeader] = {};
        return writeAll(rawFd, buf, sizeof(buf)) && readAll(rawFd, buf, sizeof(buf));
    };
    auto rawLarge = [&] {
        char req[kHeader] = {1};
        char head[kHeader];
        return writeAll(rawFd, req, sizeof(req)) && readAll(rawFd, head, sizeof(head)) &&
               readAll(rawFd, rawBig.data(), rawBig.size());
    };
    auto binderEmpty = [&] {
        Parcel data, reply;
        return service->transact(EMPTY, data, &reply) == NO_ERROR;
    };
    auto binderLarge = [&] {
        Parcel data, reply;
        return service->transact(BIG, data, &reply) == NO_ERROR && reply.dataSize() == kBig;
    };

    struct Kind {
        const char* name;
        int n;
        std::function<bool()> raw, binder;
        std::vector<double> rawNs, binderNs, ratios;
    } kinds[] = {{"empty call", opt.emptyBatch, rawEmpty, binderEmpty, {}, {}, {}},
                 {"256 KiB reply", opt.bigBatch, rawLarge, binderLarge, {}, {}, {}}};
    // Round 0 warms up and is not counted. Each round runs a raw and a binder batch of each kind
    // back to back, in swapped order every other round, so that a drifting load falls on both.
    for (int round = 0; round <= opt.rounds; round++) {
        for (Kind& k : kinds) {
            double raw, bnd;
            if (round % 2 == 0) {
                raw = batch(k.n, k.raw);
                bnd = batch(k.n, k.binder);
            } else {
                bnd = batch(k.n, k.binder);
                raw = batch(k.n, k.raw);
            }
            if (raw < 0 || bnd < 0) {
                fprintf(stderr, "binder_bench: a %s failed\n", k.name);
                service.clear();
                stopAll();
                return 1;
            }
            if (round == 0) continue;
            k.rawNs.push_back(raw);
            k.binderNs.push_back(bnd);
            k.ratios.push_back(bnd / raw);
        }
    }
    printf("%d rounds%s; per call, median of the rounds:\n", opt.rounds,
           opt.cpu >= 0 ? (", pinned to CPU " + std::to_string(opt.cpu)).c_str() : "");
    for (Kind& k : kinds) {
        const auto range = std::minmax_element(k.ratios.begin(), k.ratios.end());
        printf("  %-14s raw %8.2f us  binder %8.2f us  binder/raw median %.2f (rounds %.2f-%.2f)\n",
               k.name, median(k.rawNs) / 1000, median(k.binderNs) / 1000, median(k.ratios),
               *range.first, *range.second);
    }

    // N callers at once: throughput of each side in alternating batches, per round.
    if (!opt.callers.empty()) {
        printf("%d callers at once, %d empty calls each per batch; median of the rounds:\n",
               static_cast<int>(opt.callers.size()), opt.concurrentBatch);
        printf("  (callers: %s)\n", [&] {
            std::string list;
            for (int n : opt.callers) list += (list.empty() ? "" : ",") + std::to_string(n);
            return list;
        }().c_str());
    }
    for (int n : opt.callers) {
        Callers callers(n);
        const int calls = opt.concurrentBatch;
        const std::function<bool(int)> raw = [&](int i) {
            char buf[kHeader] = {};
            for (int k = 0; k < calls; k++) {
                if (!writeAll(rawCallerFds[static_cast<size_t>(i)], buf, sizeof(buf)) ||
                    !readAll(rawCallerFds[static_cast<size_t>(i)], buf, sizeof(buf))) {
                    return false;
                }
            }
            return true;
        };
        const std::function<bool(int)> bnd = [&](int) {
            for (int k = 0; k < calls; k++) {
                if (!binderEmpty()) return false;
            }
            return true;
        };
        std::vector<double> rawRate, binderRate, ratios;
        for (int round = 0; round <= opt.rounds; round++) {
            double r, b;
            if (round % 2 == 0) {
                r = callers.run(raw);
                b = callers.run(bnd);
            } else {
                b = callers.run(bnd);
                r = callers.run(raw);
            }
            if (r < 0 || b < 0) {
                fprintf(stderr, "binder_bench: a call of %d callers failed\n", n);
                service.clear();
                stopAll();
                return 1;
            }
            if (round == 0) continue;
            const double total = static_cast<double>(n) * calls;
            rawRate.push_back(total / r);
            binderRate.push_back(total / b);
            ratios.push_back(r / b);
        }
        const auto range = std::minmax_element(ratios.begin(), ratios.end());
        printf("  %2d caller%s  raw %8.1f kcalls/s  binder %8.1f kcalls/s  binder/raw median %.2f "
               "(rounds %.2f-%.2f)\n",
               n, n == 1 ? " " : "s", median(rawRate) / 1000, median(binderRate) / 1000,
               median(ratios), *range.first, *range.second);
    }
    service.clear();
    stopAll();
    return 0;
}

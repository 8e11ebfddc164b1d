// Round trips between two processes: binder calls beside a raw AF_UNIX ping-pong of the same
// payload, measured in one run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <binder/Binder.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include <libgen.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/BoardPath.h"

using namespace android;

namespace {

constexpr size_t kBig = 256 * 1024;
constexpr size_t kHeader = 48;  // what an empty binder message carries on the wire
enum : uint32_t { EMPTY = IBinder::FIRST_CALL_TRANSACTION, BIG };

class BenchService : public BBinder {
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        if (code == EMPTY) return NO_ERROR;
        if (code == BIG) {
            memset(reply->writeInplace(kBig), 1, kBig);
            return NO_ERROR;
        }
        return BBinder::onTransact(code, data, reply, flags);
    }
};

std::vector<pid_t> gChildren;
sp<IBinder> gService;
int gRawFd = -1;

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

bool writeAll(int fd, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t r = send(fd, c, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The raw peer answers a header-sized request with a header-sized reply, or with kBig bytes
// when the request's first byte is 1.
void rawPeer(int fd) {
    std::vector<char> big(kBig, 1);
    char req[kHeader];
    while (readAll(fd, req, sizeof(req))) {
        if (req[0] == 1) {
            char head[kHeader] = {};
            if (!writeAll(fd, head, sizeof(head)) || !writeAll(fd, big.data(), big.size())) break;
        } else if (!writeAll(fd, req, sizeof(req))) {
            break;
        }
    }
    _exit(0);
}

void BM_RawPingPong(benchmark::State& state) {
    char buf[kHeader] = {};
    for (auto _ : state) {
        writeAll(gRawFd, buf, sizeof(buf));
        readAll(gRawFd, buf, sizeof(buf));
    }
}

void BM_RawBigReply(benchmark::State& state) {
    std::vector<char> big(kBig);
    char req[kHeader] = {1};
    char head[kHeader];
    for (auto _ : state) {
        writeAll(gRawFd, req, sizeof(req));
        readAll(gRawFd, head, sizeof(head));
        readAll(gRawFd, big.data(), big.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBig));
}

void BM_BinderEmptyCall(benchmark::State& state) {
    for (auto _ : state) {
        Parcel data, reply;
        if (gService->transact(EMPTY, data, &reply) != NO_ERROR) {
            state.SkipWithError("call failed");
            break;
        }
    }
}

void BM_BinderBigReply(benchmark::State& state) {
    for (auto _ : state) {
        Parcel data, reply;
        if (gService->transact(BIG, data, &reply) != NO_ERROR || reply.dataSize() != kBig) {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBig));
}

// Interleaved repetitions, medians compared: the machine's load changes during a run.
BENCHMARK(BM_RawPingPong)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BinderEmptyCall)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawBigReply)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BinderBigReply)->Repetitions(5)->ReportAggregatesOnly(true);

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.aggregate_name == "median") times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void stopChildren() {
    for (pid_t p : gChildren) {
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A private board root with its own service manager, beside this program in build/bin.
    char tmpl[] = "/tmp/binderbench.XXXXXX";
    const char* root = mkdtemp(tmpl);
    if (root == nullptr) return 1;
    setenv("BOARD_ROOT", root, 1);
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) < 0) return 1;
    const std::string sm = std::string(dirname(self)) + "/servicemanager";

    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    // Children first, before this process touches binder.
    pid_t pid = fork();
    if (pid == 0) {
        close(pair[0]);
        rawPeer(pair[1]);
    }
    gChildren.push_back(pid);
    close(pair[1]);
    gRawFd = pair[0];

    pid = fork();
    if (pid == 0) {
        execl(sm.c_str(), "servicemanager", static_cast<char*>(nullptr));
        _exit(127);
    }
    gChildren.push_back(pid);
    const std::string endpoint = board::path("/dev/binder/servicemanager");
    for (int i = 0; i < 400 && !std::filesystem::exists(endpoint); i++) usleep(5000);
    usleep(20000);
    pid = fork();
    if (pid == 0) {
        defaultServiceManager()->addService(String16("bench.echo"), new BenchService);
        ProcessState::self()->startThreadPool();
        IPCThreadState::self()->joinThreadPool(true);
        _exit(0);
    }
    gChildren.push_back(pid);

    for (int i = 0; i < 1000 && gService == nullptr; i++) {
        gService = defaultServiceManager()->checkService(String16("bench.echo"));
        if (gService == nullptr) usleep(5000);
    }
    if (gService == nullptr) {
        fprintf(stderr, "bench: the service did not come up\n");
        stopChildren();
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    auto ratio = [&](const char* a, const char* b) {
        if (rec.times.count(a) == 0 || rec.times.count(b) == 0 || rec.times[b] <= 0) return;
        printf("%s / %s = %.2f\n", a, b, rec.times[a] / rec.times[b]);
    };
    ratio("BM_BinderEmptyCall", "BM_RawPingPong");
    ratio("BM_BinderBigReply", "BM_RawBigReply");
    gService.clear();
    stopChildren();
    std::filesystem::remove_all(root);
    return 0;
}

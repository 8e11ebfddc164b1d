// h264feed [-r FPS] FILE
// The board's media component: H.264 access units of FILE (Annex-B) to "streamtap.rtp",
// one transaction (code 0: int32 n, n bytes, int32 0) per unit at FPS, looping the file.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <binder/IBinder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include "mediafeed/MediaFiles.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: h264feed [-r FPS] FILE\n";
    double fps = 25.0;
    const char* file = nullptr;
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(usage, stdout);
            return 0;
        }
        if (strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
            char* end = nullptr;
            fps = strtod(argv[++i], &end);
            bad = end == argv[i] || *end != '\0';
        } else if (strcmp(argv[i], "--always") == 0) {
            // Sending without a pause was once a choice; it is the only way now.
        } else if (argv[i][0] == '-' || file != nullptr) {
            bad = true;  // an option this tool lacks, a value missing, or a second file
        } else {
            file = argv[i];
        }
    }
    if (bad || file == nullptr || !(fps > 0)) {
        fputs(usage, stderr);
        return 2;
    }
    mediafeed::Bytes stream;
    if (!mediafeed::read_file(file, &stream)) {
        fprintf(stderr, "h264feed: cannot read %s\n", file);
        return 1;
    }
    std::vector<mediafeed::Bytes> units = mediafeed::annexb_access_units(stream);
    if (units.empty()) {
        fprintf(stderr, "h264feed: no H.264 units in %s\n", file);
        return 1;
    }
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    android::ProcessState::self()->startThreadPool();
    android::sp<android::IBinder> service;
    while (!g_stop && service == nullptr) {
        service = android::defaultServiceManager()->getService(android::String16("streamtap.rtp"));
        if (service == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (service == nullptr) return 0;
    printf("h264feed: %zu units at %.2f fps to streamtap.rtp\n", units.size(), fps);
    fflush(stdout);

    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(static_cast<long long>(1e9 / fps));
    {
        auto next = clock::now();
        for (size_t i = 0; !g_stop; i = (i + 1) % units.size()) {
            android::Parcel data;
            android::Parcel reply;
            data.writeInt32(static_cast<int32_t>(units[i].size()));
            data.write(units[i].data(), units[i].size());
            data.writeInt32(0);
            if (service->transact(0, data, &reply) != android::NO_ERROR && !service->isBinderAlive()) {
                fprintf(stderr, "h264feed: streamtap.rtp is gone\n");
                return 1;
            }
            next += period;
            if (next < clock::now() - std::chrono::milliseconds(200)) next = clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

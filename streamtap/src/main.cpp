#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "streamtap/Capture.h"
#include "streamtap/StLog.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"

using streamtap::st_log;
using streamtap::st_print;

namespace {

const char* kMain = "streamtapmainstart";
const char* kVersion = "1.5.7.android - CL1448092";

std::atomic<uint8_t> g_run{1};
volatile sig_atomic_t g_signal = 0;

// Async-signal-safe: the flag and the number only; main reports it.
void sig_usr(int sig) {
    g_signal = sig;
    if (sig == SIGTERM) g_run.store(0);
}

int main_capture_video_open() {
    st_print("main_capture_video_open");
    // The transport refuses a DESCRIBE whose capture does not start.
    return Start_Video_Capture();
}
int main_capture_video_close() {
    st_print("main_capture_video_close");
    Close_Video_Capture();
    return 0;
}
int main_capture_audio_open() {
    st_print("main_capture_audio_open");
    start_audio_record_enc();
    return 0;
}
int main_capture_audio_close() {
    st_print("main_capture_audio_close");
    stop_audio_record_enc();
    return 0;
}

void usage(FILE* to) {
    fprintf(to,
            "usage: streamtap [-v | --help]\n"
            "  Serves the TV picture and sound over RTSP on port 554 (rtsp://HOST:554/vistrel.QUERY)\n"
            "  until SIGTERM.\n"
            "  -v      print the version and exit\n"
            "  --help  print this text and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        // Words that are no option stay ignored, as they always were; an option we do not know is
        // a mistake the caller should hear of before a server starts.
        if (argv[i][0] == '-' && strcmp(argv[i], "-v") != 0) {
            fprintf(stderr, "streamtap: unknown option %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    st_log(kMain, "main");
    if (argc == 2 && strcmp(argv[1], "-v") == 0) {
        st_log(kMain, "\n vistrelap version:%s,\n", kVersion);
        return 0;
    }
    rtsp_service_set_run_flag(&g_run);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = sig_usr;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGTERM, &sa, nullptr) != 0) st_log(kMain, "can't catch SIGTERM");
    signal(SIGPIPE, SIG_IGN);
    g_run.store(1);

    rtsp_service_create_with(main_capture_audio_open, main_capture_audio_close, main_capture_video_open,
                             main_capture_video_close);
    if (rtsp_service_open(554) != 0) {
        st_log(kMain, "\n open rtstp server failed !");
        rtsp_service_destroy();
        return 1;
    }

    st_print("start_streamtap_system_service");
    if (!start_streamtap_service_thread()) st_log(kMain, "streamtap service not started, no video will arrive");

    while (g_run.load() != 0) usleep(10 * 1000);

    timeval stopped;
    gettimeofday(&stopped, nullptr);
    int sig = g_signal;
    if (sig != 0) {
        st_log(kMain, "sig_usr");
        if (sig == SIGTERM) st_log(kMain, "received SIGTERM");
        else st_log(kMain, "received other signal %d\n", sig);
    }

    rtsp_service_destroy();

    st_print("close_streamtap_system_service");
    stop_streamtap_service_thread();

    timeval now;
    gettimeofday(&now, nullptr);
    st_log(kMain, "******elapse time is %d ms",
           static_cast<int>((now.tv_sec - stopped.tv_sec) * 1000 + (now.tv_usec - stopped.tv_usec) / 1000));
    st_log(kMain, "\n streamtap all services exit ! ");
    return 0;
}

// streamtap_bench server  --port P --h264 FILE --aac FILE   (serves until SIGTERM)
// streamtap_bench clients --port P --n N --seconds S [--path vistrel]
// streamtap_bench latency --h264 FILE --aac FILE --seconds S
//
// server: the RTSP server in this process, fed at the files' rates as the board's media
//   recorder and AAC encoder would feed it. clients: N RTSP clients (from 127.0.0.2, .3, ...)
//   that set up every track of the presentation and count what arrives; they speak to any
//   RTSP server, so the same run can measure a reference server. latency: one client, and
//   the time from each unit's push to the arrival of its first RTP packet.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../tests/RtpPeer.h"
#include "mediafeed/AdtsFeeder.h"
#include "mediafeed/MediaFiles.h"
#include "streamtap/Capture.h"
#include "streamtap/RtspServerConfig.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"

namespace {

typedef std::chrono::steady_clock Clock;
std::atomic<bool> g_stop{false};
void on_signal(int) { g_stop = true; }

std::map<std::string, std::string> options(int argc, char** argv) {
    std::map<std::string, std::string> o;
    for (int i = 2; i + 1 < argc; i += 2) o[argv[i]] = argv[i + 1];
    return o;
}

// ---- the server side ----

mediafeed::Bytes g_stream;
std::string g_h264;
std::string g_aac;
std::thread g_video;
std::atomic<bool> g_video_run{false};
mediafeed::AdtsFeeder g_audio;
// Push times of H.264 items in push order (latency mode).
std::mutex g_push_lock;
std::vector<Clock::time_point> g_push_times;
bool g_record_pushes = false;

int items_of(const mediafeed::Bytes& u) {
    int type = u.size() > 4 ? (u[4] & 0x1F) : 0;
    if (type != 7 && type != 8) return 1;
    int n = 0;
    for (size_t i = 0; i + 4 <= u.size(); ++i) {
        if (u[i] == 0 && u[i + 1] == 0 && u[i + 2] == 0 && u[i + 3] == 1) {
            ++n;
            i += 3;
        }
    }
    return n;
}

int video_open() {
    // The file is read when the first PLAY starts the pipeline and split unit by unit as it
    // plays, as the reference server's parser does: all of it inside the measured window.
    if (g_stream.empty()) {
        mediafeed::Bytes unit;
        if (!mediafeed::read_file(g_h264, &g_stream)) return -1;
        if (!mediafeed::AccessUnitReader(g_stream).next(&unit)) {
            g_stream.clear();
            return -1;
        }
    }
    g_video_run = true;
    g_video = std::thread([] {
        std::unique_ptr<mediafeed::AccessUnitReader> units(new mediafeed::AccessUnitReader(g_stream));
        mediafeed::Bytes unit;
        auto next = Clock::now();
        while (g_video_run) {
            if (!units->next(&unit)) {  // at the end: from the start again
                units.reset(new mediafeed::AccessUnitReader(g_stream));
                if (!units->next(&unit)) break;
            }
            if (g_record_pushes) {
                std::lock_guard<std::mutex> g(g_push_lock);
                for (int k = 0; k < items_of(unit); ++k) g_push_times.push_back(Clock::now());
            }
            streamtap_handle_unit(unit.data(), unit.size());
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
    });
    return 0;
}
int video_close() {
    g_video_run = false;
    if (g_video.joinable()) g_video.join();
    return 0;
}
int audio_open() {
    g_audio.start(g_aac, [](const uint8_t* d, int n) { return rtsp_service_push_aac(d, n, 0); });
    return 0;
}
int audio_close() {
    g_audio.stop();
    return 0;
}

bool start_server(const std::string& h264, const std::string& aac, int port) {
    if (access(h264.c_str(), R_OK) != 0 || access(aac.c_str(), R_OK) != 0) return false;
    g_h264 = h264;
    g_aac = aac;
    rtsp_service_create_with(audio_open, audio_close, video_open, video_close);
    RtspServerConfig::instance()->m_video_server_port = 0;
    RtspServerConfig::instance()->m_audio_server_port = 0;
    return rtsp_service_open(port) == 0;
}

// ---- the client side ----

struct Track {
    std::string url;
    std::unique_ptr<peer::RtpReceiver> rx;
};

// DESCRIBE, SETUP of every track the SDP lists, PLAY. false on any refusal.
bool play(peer::RtspClient& c, const std::string& url, std::vector<Track>& tracks, const std::string& local) {
    peer::Response d = c.request("DESCRIBE", url, "Accept: application/sdp\r\n");
    if (d.status != 200) return false;
    std::string base = d.headers.count("content-base") ? d.headers["content-base"] : url;
    if (base.back() != '/') base += "/";
    size_t pos = 0;
    bool in_media = false;
    while (pos < d.body.size()) {
        size_t eol = d.body.find('\n', pos);
        std::string line = d.body.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? d.body.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 2, "m=") == 0) in_media = true;
        if (in_media && line.compare(0, 10, "a=control:") == 0) {
            std::string ctl = line.substr(10);
            Track t;
            t.url = ctl.compare(0, 7, "rtsp://") == 0 ? ctl : base + ctl;
            t.rx.reset(new peer::RtpReceiver(local));
            tracks.push_back(std::move(t));
            in_media = false;
        }
    }
    for (Track& t : tracks) {
        peer::Response s = c.request("SETUP", t.url, peer::transport_for(t.rx->port()));
        if (s.status != 200) return false;
    }
    return !tracks.empty() && c.request("PLAY", url, "Range: npt=0-\r\n").status == 200;
}

int run_clients(int port, int n, int seconds, const std::string& path) {
    std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/" + path;
    std::vector<std::unique_ptr<peer::RtspClient>> clients;
    std::vector<std::vector<Track>> tracks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string local = "127.0.0." + std::to_string(2 + i);
        clients.emplace_back(new peer::RtspClient);
        if (!clients.back()->connect(port, local) || !play(*clients.back(), url, tracks[i], local)) {
            fprintf(stderr, "client %d could not play %s\n", i, url.c_str());
            return 1;
        }
    }
    printf("READY\n");
    fflush(stdout);
    auto end = Clock::now() + std::chrono::seconds(seconds);
    // Nothing is sent meanwhile (no keep-alive): keep --seconds below the server's session timeout.
    while (Clock::now() < end && !g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (int i = 0; i < n; ++i) {
        for (size_t t = 0; t < tracks[i].size(); ++t) {
            auto ps = tracks[i][t].rx->packets();
            size_t bytes = 0;
            for (const auto& p : ps) bytes += p.size;
            printf("client %d track %zu: %zu packets, %zu bytes\n", i, t, ps.size(), bytes);
        }
        clients[i]->request("TEARDOWN", url);
    }
    return 0;
}

int run_latency(const std::string& h264, const std::string& aac, int seconds) {
    g_record_pushes = true;
    if (!start_server(h264, aac, 0)) return 1;
    int port = rtsp_service_port();
    peer::RtspClient c;
    std::vector<Track> tracks;
    if (!c.connect(port, "127.0.0.2") ||
        !play(c, "rtsp://127.0.0.1:" + std::to_string(port) + "/vistrel", tracks, "127.0.0.2")) {
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    auto packets = tracks[0].rx->packets();
    c.request("TEARDOWN", "rtsp://127.0.0.1:" + std::to_string(port) + "/vistrel");
    rtsp_service_destroy();
    // The k-th NAL start on the wire belongs to the k-th item pushed.
    std::vector<double> ms;
    size_t k = 0;
    std::lock_guard<std::mutex> g(g_push_lock);
    for (const auto& p : packets) {
        if (p.payload.empty()) continue;
        int type = p.payload[0] & 0x1F;
        bool start = (type >= 1 && type <= 23) || (type == 28 && p.payload.size() > 1 && (p.payload[1] & 0x80));
        if (!start) continue;
        if (k >= g_push_times.size()) break;
        int64_t pushed = std::chrono::duration_cast<std::chrono::microseconds>(
                             g_push_times[k].time_since_epoch()).count();
        ms.push_back((p.arrival_us - pushed) / 1000.0);
        ++k;
    }
    if (ms.size() < 10) {
        fprintf(stderr, "too few units arrived (%zu)\n", ms.size());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    printf("latency push->first RTP packet over %zu units: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", ms.size(),
           pct(0.50), pct(0.99), ms.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: streamtap_bench server|clients|latency [options]\n");
        return 2;
    }
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    std::string mode = argv[1];
    // The server's signals are taken by sigwait; every thread inherits the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    if (mode == "server") pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    auto o = options(argc, argv);
    if (mode == "server") {
        if (!start_server(o["--h264"], o["--aac"], atoi(o["--port"].c_str()))) return 1;
        printf("READY %d\n", rtsp_service_port());
        fflush(stdout);
        // Blocks until SIGTERM or SIGINT: a polling loop here would be the bench's own cost.
        int sig = 0;
        while (!g_stop && sigwait(&stop, &sig) != 0) {
        }
        rtsp_service_destroy();
        return 0;
    }
    if (mode == "clients") {
        return run_clients(atoi(o["--port"].c_str()), atoi(o["--n"].c_str()), atoi(o["--seconds"].c_str()),
                           o.count("--path") ? o["--path"] : "vistrel");
    }
    if (mode == "latency") return run_latency(o["--h264"], o["--aac"], atoi(o["--seconds"].c_str()));
    return 2;
}

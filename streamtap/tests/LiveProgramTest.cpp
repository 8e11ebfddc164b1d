// streamtap with its real capture (camera and recorder stand-ins, audio recorder and the AAC
// encoder library), the simulated middleware and outside players: port 554 in a private network
// namespace, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cutils/properties.h>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "RtpPeer.h"
#include "binder_testing/ScopedServiceManager.h"
#include "mediafeed/MediaFiles.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace {

using peer::Bytes;
using peer::transport_for;
using testing_support::readFile;

std::string url(const std::string& host, int w, int h, const std::string& kind, int audio_dump = 0,
                const std::string& follow = "followmain") {
    return "rtsp://" + host + ":554/vistrel.k=" + std::to_string(w) + "&&k=" + std::to_string(h) + "&&k=" + kind +
           "&&k=allwithosd&&k=0&&k=0&&k=" + std::to_string(audio_dump) + "&&k=" + follow + "&&k=25";
}

std::string lib_dir(const std::string& sub) { return testing_support::binDir() + "/../lib/" + sub; }

// Power of one frequency in a channel of interleaved stereo samples.
double goertzel(const std::vector<int16_t>& s, int channel, double freq, double rate) {
    const double w = 2 * M_PI * freq / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t k = static_cast<size_t>(channel); k < s.size(); k += 2) {
        const double s0 = s[k] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency between lo and hi Hz, in 2 Hz steps.
double peak(const std::vector<int16_t>& s, int channel, double lo, double hi) {
    double best = lo, bestPower = -1;
    for (double f = lo; f <= hi; f += 2) {
        const double p = goertzel(s, channel, f, 48000);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

long proc_count(pid_t pid, const char* what) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind(what, 0) == 0) return std::atol(line.c_str() + strlen(what));
    }
    return -1;
}

long fd_count(pid_t pid) {
    std::string out;
    peer::run_command("ls /proc/" + std::to_string(pid) + "/fd | wc -l", &out);
    return std::atol(out.c_str());
}

Bytes base64_decode(const std::string& in) {
    Bytes out;
    unsigned v = 0;
    int bits = 0;
    for (char ch : in) {
        const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = strchr(k, ch);
        if (ch == '=' || ch == 0 || at == nullptr) break;
        v = (v << 6) | static_cast<unsigned>(at - k);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(v >> bits));
        }
    }
    return out;
}

// Picture size from an H.264 sequence parameter set (Baseline/Main: no chroma fields).
struct SpsReader {
    Bytes rbsp;
    size_t bit = 0;
    explicit SpsReader(const Bytes& nal) {
        for (size_t i = 1; i < nal.size(); ++i) {  // without the header byte, emulation bytes dropped
            if (i >= 3 && nal[i] == 3 && nal[i - 1] == 0 && nal[i - 2] == 0) continue;
            rbsp.push_back(nal[i]);
        }
    }
    unsigned u(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((rbsp.at(bit / 8) >> (7 - bit % 8)) & 1);
        return v;
    }
    unsigned ue() {
        int zeros = 0;
        while (u(1) == 0) ++zeros;
        return (1u << zeros) - 1 + u(zeros);
    }
    std::pair<int, int> size() {
        const unsigned profile = u(8);
        u(16);  // constraints, level
        ue();   // id
        EXPECT_TRUE(profile == 66 || profile == 77) << profile;
        ue();  // log2_max_frame_num - 4
        const unsigned poc = ue();
        if (poc == 0) ue();
        EXPECT_NE(poc, 1u);
        ue();
        u(1);
        const unsigned w = ue() + 1, h = ue() + 1, frame_mbs_only = u(1);
        if (!frame_mbs_only) u(1);
        u(1);
        unsigned l = 0, r = 0, t = 0, b = 0;
        if (u(1)) {
            l = ue();
            r = ue();
            t = ue();
            b = ue();
        }
        return {static_cast<int>(w * 16 - 2 * (l + r)),
                static_cast<int>((2 - frame_mbs_only) * (h * 16 - 2 * (t + b)))};
    }
};

class LiveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!child::private_network(&why)) GTEST_SKIP() << why;
        android::ProcessState::self()->startThreadPool();
        ASSERT_EQ(peer::run_command("mkdir -p " + root.path() + "/data/app"), 0);
        sim.reset(new child::Child({child::program("middleware-sim")}, root.path() + "/sim.log"));
        for (int i = 0; i < 500 && !registered(); ++i) usleep(10000);
        ASSERT_TRUE(registered()) << readFile(root.path() + "/sim.log");
    }
    void TearDown() override {
        if (st) {
            st->signal(SIGTERM);
            EXPECT_EQ(st->wait(15000), 0) << "streamtap did not end cleanly\n" << log().substr(0, 4000);
            EXPECT_EQ(log().find("ERROR: "), std::string::npos) << "sanitizer report:\n" << log().substr(0, 4000);
        }
        st.reset();
        sim.reset();
    }
    static bool registered() {
        return android::defaultServiceManager()->checkService(android::String16("halvo.PipManager")) != nullptr;
    }
    void start(const std::string& libs = lib_dir("platform"), const std::vector<std::string>& more = {}) {
        std::vector<std::string> env = {"HOST_BINDER_LOOKUP_PAUSE_MS=50", "LD_LIBRARY_PATH=" + libs};
        env.insert(env.end(), more.begin(), more.end());
        st.reset(new child::Child({child::program("streamtap")}, root.path() + "/st.log", env));
        ASSERT_TRUE(child::wait_listening(554, 10000)) << log();
    }
    std::string log() { return readFile(root.path() + "/st.log"); }
    std::string media() { return readFile(root.path() + "/data/media/journal.log"); }
    pid_t pid() { return st ? st->pid() : -1; }

    // DESCRIBE, both SETUPs, PLAY on `c`; the receivers get the two tracks.
    void play(peer::RtspClient& c, const std::string& u, peer::RtpReceiver& v, peer::RtpReceiver& a) {
        ASSERT_TRUE(c.connect(554));
        ASSERT_EQ(c.request("DESCRIBE", u).status, 200);
        ASSERT_EQ(c.request("SETUP", u + "/trackID=1", transport_for(v.port())).status, 200);
        ASSERT_EQ(c.request("SETUP", u + "/trackID=2", transport_for(a.port())).status, 200);
        ASSERT_EQ(c.request("PLAY", u).status, 200);
    }

    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    std::unique_ptr<child::Child> sim;
    std::unique_ptr<child::Child> st;
};

TEST_F(LiveProgram, VideoIsH264OfTheRequestedSize) {
    start();
    struct Case {
        int w, h;
        const char* kind;
        const char* res;
    };
    for (const Case& c : {Case{1280, 720, "hd1", "traveling-res=12"}, Case{640, 480, "sd", "traveling-res=3"}}) {
        SCOPED_TRACE(c.kind);
        std::string out;
        const int rc = peer::run_command("timeout -k 5 30 ffprobe -v error -rtsp_transport udp -select_streams v "
                                         "-show_entries stream=codec_name,width,height -of csv=p=0 '" +
                                             url("127.0.0.1", c.w, c.h, c.kind) + "'",
                                         &out);
        EXPECT_EQ(rc, 0) << out;
        // The decoder's complaints about pictures before the first key picture (a slow build can
        // miss it) come on the same output: the stream line is the one that counts.
        const size_t at = out.rfind("h264,");
        EXPECT_EQ(at == std::string::npos ? out : out.substr(at),
                  "h264," + std::to_string(c.w) + "," + std::to_string(c.h) + "\n")
            << out << log().substr(0, 3000);
        EXPECT_NE(media().find(c.res), std::string::npos) << media();
    }
}

TEST_F(LiveProgram, AudioCarriesTheTonesAndTheAacDumpIsAdts) {
    // A link planted where the PCM dump goes is not followed: that dump is not written.
    const std::string target = root.path() + "/elsewhere";
    ASSERT_EQ(peer::run_command("touch " + target + " && ln -s " + target + " " + root.path() +
                                "/data/app/streamtaptestaudio.pcm"),
              0);
    start();
    const std::string pcm = root.path() + "/a.pcm";
    std::string out;
    const int rc = peer::run_command("timeout -k 5 30 ffmpeg -nostdin -v error -rtsp_transport udp -i '" +
                                         url("127.0.0.1", 1280, 720, "hd1", 1) +
                                         "' -map 0:a -t 3 -f s16le -ac 2 -ar 48000 -y " + pcm,
                                     &out);
    ASSERT_EQ(rc, 0) << out;
    Bytes b;
    ASSERT_TRUE(mediafeed::read_file(pcm, &b));
    ASSERT_GT(b.size(), 48000u * 4 * 2) << "at least 2 s of sound";
    // Leave out the first half second: the decoder's start.
    const size_t skip = 48000 * 2;
    std::vector<int16_t> s((b.size() - skip) / 2);
    memcpy(s.data(), b.data() + skip, s.size() * 2);
    EXPECT_NEAR(peak(s, 0, 800, 1700), 1000, 20);
    EXPECT_NEAR(peak(s, 1, 800, 1700), 1500, 30);

    std::string probe;
    EXPECT_EQ(peer::run_command("timeout -k 5 30 ffprobe -v error -show_entries stream=codec_name,sample_rate,channels "
                                "-of csv=p=0 -f aac " + root.path() + "/data/app/streamtaptestaudio.aac",
                                &probe),
              0)
        << probe;
    EXPECT_EQ(probe, "aac,48000,2\n");
    struct stat st;
    ASSERT_EQ(stat((root.path() + "/data/app/streamtaptestaudio.aac").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(target), "") << "written through the link";
    EXPECT_NE(log().find("/n open /data/app/streamtaptestaudio.pcm failed /n"), std::string::npos);
}

TEST_F(LiveProgram, FiveClientsFromFiveAddressesAllDecodeBothTracks) {
    start();
    std::string script;
    for (int k = 2; k <= 6; ++k) {
        const std::string host = "127.0.0." + std::to_string(k);
        ASSERT_EQ(peer::run_command("ip addr add " + host + "/32 dev lo"), 0);
        script += "timeout -k 5 40 ffmpeg -nostdin -v error -rtsp_transport udp -i '" + url(host, 640, 480, "sd") +
                  "' -map 0:v -map 0:a -t 3 -f framemd5 " + root.path() + "/c" + std::to_string(k) + ".md5 & ";
    }
    script += "wait";
    std::string out;
    ASSERT_EQ(peer::run_command(script, &out), 0) << out;
    for (int k = 2; k <= 6; ++k) {
        SCOPED_TRACE("client " + std::to_string(k));
        std::istringstream in(readFile(root.path() + "/c" + std::to_string(k) + ".md5"));
        std::string line;
        int video = 0, audio = 0;
        while (std::getline(in, line)) {
            if (line.rfind("0,", 0) == 0) ++video;
            if (line.rfind("1,", 0) == 0) ++audio;
        }
        EXPECT_GT(video, 25);
        EXPECT_GT(audio, 50);
    }
}

TEST_F(LiveProgram, EncoderLibraryFaultsCostAudioOnly) {
    struct Case {
        std::string libs;
        const char* logged;
        size_t minAudio, maxAudio;  // AAC packets in the window
    };
    const Case cases[] = {
        {root.path() + "/nolibs", "open dll error......", 0, 0},
        {lib_dir("fakeenc/nosym"), "open function error......", 0, 0},
        {lib_dir("fakeenc/stuck"), "audio_aac_enc drops a block", 0, 0},
        // Two frames a block: about 100 a second, twice the real encoder's rate.
        {lib_dir("fakeenc/twice"), "audio_aac_enc", 150, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libs);
        start(c.libs);
        peer::RtpReceiver v, a;
        peer::RtspClient cl;
        play(cl, url("127.0.0.1", 640, 480, "sd"), v, a);
        EXPECT_TRUE(v.wait_for(40, 10000)) << "video goes on";
        // A new capture starts with its parameter sets and a key picture.
        const std::vector<Bytes> nals = peer::depacketize_h264(v.packets());
        ASSERT_GE(nals.size(), 3u);
        EXPECT_EQ(nals[0][0] & 0x1F, 7);
        EXPECT_EQ(nals[1][0] & 0x1F, 8);
        size_t k = 2;
        while (k < nals.size() && (nals[k][0] & 0x1F) == 6) ++k;  // the encoder's SEI
        ASSERT_LT(k, nals.size());
        EXPECT_EQ(nals[k][0] & 0x1F, 5) << "the first picture is a key picture";
        usleep(2000000);
        EXPECT_EQ(cl.request("TEARDOWN", url("127.0.0.1", 640, 480, "sd")).status, 200);
        EXPECT_GE(a.count(), c.minAudio);
        EXPECT_LE(a.count(), c.maxAudio);
        EXPECT_NE(log().find(c.logged), std::string::npos) << log().substr(0, 3000);
        st->signal(SIGTERM);
        EXPECT_EQ(st->wait(15000), 0) << "a stop with a faulty encoder ends";
        st.reset();
    }
}

TEST_F(LiveProgram, PipEventOneReopensInModeOneAndThreeOnlyCloses) {
    start();
    struct Case {
        int code;
        bool reopens;
    };
    for (const Case& c : {Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE("event " + std::to_string(c.code));
        std::ofstream(root.path() + "/data/media/journal.log", std::ios::trunc);
        peer::RtpReceiver v, a;
        peer::RtspClient cl;
        const std::string u = url("127.0.0.1", 1280, 720, "hd1", 0, "followmain");
        play(cl, u, v, a);
        ASSERT_TRUE(v.wait_for(10, 10000));
        std::string out;
        ASSERT_EQ(peer::run_command("timeout -k 2 10 " + child::program("pipmanager-call") + " sendEvent " +
                                        std::to_string(c.code),
                                    &out),
                  0)
            << out;
        for (int i = 0; i < 500 && media().find("camera disconnect") == std::string::npos; ++i) usleep(10000);
        // Stopped for good: the viewer is let go rather than left waiting for RTP.
        if (!c.reopens) {
            EXPECT_TRUE(cl.closed_by_server(5000)) << "event " << c.code;
        }
        // The re-open comes two loop turns after the close: within a few seconds, or not at all.
        auto reopened = [&] {
            const std::string m = media();
            const size_t closed = m.find("camera disconnect 6");
            const size_t again = closed == std::string::npos ? closed : m.find("camera connect 6", closed);
            return again != std::string::npos && m.find("camera unlock", again) != std::string::npos;
        };
        for (int i = 0; i < 800 && !reopened(); ++i) usleep(10000);
        const std::string m = media();
        const size_t closed = m.find("camera disconnect 6");
        ASSERT_NE(closed, std::string::npos) << m;
        const size_t again = m.find("camera connect 6", closed);
        EXPECT_EQ(again != std::string::npos, c.reopens) << m;
        if (c.reopens) {
            EXPECT_NE(m.find("traveling-mode=1", again), std::string::npos) << m;
        }
        cl.request("TEARDOWN", u);
    }
}

TEST_F(LiveProgram, FiftyPlayCyclesLeaveDescriptorsThreadsAndMemoryAsTheyWere) {
    // One malloc arena: how many arenas glibc opens follows the machine's load (each holds freed
    // memory of its own), which is no leak; a leak grows the one arena all the same. A fixed mmap
    // threshold: glibc otherwise raises it once a large frame buffer is freed, and from then on
    // those buffers fragment the heap by an amount that follows thread timing (up to 10 MB).
    start(lib_dir("platform"), {"MALLOC_ARENA_MAX=1", "MALLOC_MMAP_THRESHOLD_=131072"});
    const std::string u = url("127.0.0.1", 640, 480, "sd");
    long fds0 = 0, threads0 = 0, rss0 = 0;
    // Ten cycles first: the allocator's per-thread arenas and the encoders' first allocations
    // settle there (about 16 MB once); a leak grows on through the fifty after them.
    for (int i = -10; i < 50; ++i) {
        {
            peer::RtpReceiver v, a;
            peer::RtspClient cl;
            play(cl, u, v, a);
            ASSERT_TRUE(v.wait_for(3, 10000)) << "cycle " << i;
            ASSERT_EQ(cl.request("TEARDOWN", u).status, 200);
        }
        usleep(100000);
        if (i == 0) {
            fds0 = fd_count(pid());
            threads0 = proc_count(pid(), "Threads:");
            rss0 = proc_count(pid(), "VmRSS:");
        }
    }
    EXPECT_EQ(fd_count(pid()), fds0);
    EXPECT_EQ(proc_count(pid(), "Threads:"), threads0);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(proc_count(pid(), "VmRSS:") - rss0, 4096) << "kB";
#else
    // The address sanitizer holds freed memory back in quarantine: there its leak check at the
    // program's exit (TearDown) stands for this bound.
    (void)rss0;
#endif
}

// One viewer watches while others come and go as players do (TEARDOWN and gone at once): its
// stream runs on without a gap at its size. After all have left the capture stays stopped and
// the threads are as many as when idle.
TEST_F(LiveProgram, ViewersComingAndGoingCostTheOthersNothing) {
    start();
    for (int k = 2; k <= 4; ++k) ASSERT_EQ(peer::run_command("ip addr add 127.0.0." + std::to_string(k) + "/32 dev lo"), 0);
    const std::string probe = "timeout -k 2 15 ffprobe -v error -rtsp_transport udp -read_intervals %+0.3 "
                              "-show_entries packet=pts -of csv '" + url("127.0.0.3", 640, 480, "sd") + "' >/dev/null";
    // One viewer first: the binder and encoder threads a first capture leaves behind are idle ones.
    ASSERT_EQ(peer::run_command(probe), 0);
    for (int i = 0; i < 300 && media().rfind("camera disconnect") < media().rfind("camera connect"); ++i) usleep(10000);
    usleep(300000);
    const long idle_threads = proc_count(pid(), "Threads:");

    const int seconds = 16;
    const std::string crc = root.path() + "/a.crc";
    std::atomic<int> a_rc{-1};
    std::string a_out;
    std::thread a([&] {
        a_rc = peer::run_command("timeout -k 5 60 ffmpeg -nostdin -v error -rtsp_transport udp -i '" +
                                     url("127.0.0.2", 1280, 720, "hd1") + "' -map 0:v -fps_mode passthrough -t " +
                                     std::to_string(seconds) + " -f framecrc " + crc,
                                 &a_out);
    });
    usleep(2500000);
    int rounds = 0;
    for (; rounds < 10 && a_rc == -1; ++rounds) {
        std::string out;
        // gst-launch stops on SIGINT with a TEARDOWN of its own.
        EXPECT_EQ(peer::run_command(probe + " & timeout -s INT -k 2 2 gst-launch-1.0 -q rtspsrc location='" +
                                        url("127.0.0.4", 640, 480, "sd") +
                                        "' protocols=udp ! fakesink; wait %1",
                                    &out),
                  0)
            << out;
    }
    a.join();
    EXPECT_GE(rounds, 4);
    ASSERT_EQ(a_rc.load(), 0) << a_out;
    std::istringstream in(readFile(crc));
    std::string line;
    long frames = 0, last = -1, worst = 0;
    while (std::getline(in, line)) {
        long stream = 0, dts = 0, pts = 0, duration = 0, size = 0;
        if (sscanf(line.c_str(), "%ld, %ld, %ld, %ld, %ld", &stream, &dts, &pts, &duration, &size) != 5) continue;
        EXPECT_EQ(size, 1280 * 720 * 3 / 2) << "frame " << frames << " is not 1280x720";
        if (last >= 0) worst = std::max(worst, pts - last);
        last = pts;
        ++frames;
    }
    EXPECT_GT(frames, seconds * 25 * 9 / 10) << "frames at 25 a second";
    EXPECT_LE(worst, 2) << "a gap in the frames (in frame periods)";

    // Nobody left: nothing comes back (a re-open would come within 4 s).
    usleep(5000000);
    const std::string m = media();
    EXPECT_LT(m.rfind("recorder start"), m.rfind("recorder stop")) << m.substr(m.size() > 3000 ? m.size() - 3000 : 0);
    EXPECT_LT(m.rfind("camera connect"), m.rfind("camera disconnect"));
    EXPECT_EQ(proc_count(pid(), "Threads:"), idle_threads);
}

// No 200 with a video track that never plays: a size the capture cannot give, a URL without
// the capture's values, a capture the camera refuses (a wrong unlock value).
TEST_F(LiveProgram, ADescribeThatCannotGiveVideoIsRefused) {
    start();
    struct Case {
        std::string url;
        const char* key;
        int status;
    } cases[] = {
        {url("127.0.0.1", 800, 600, "hd1"), nullptr, 405},
        {"rtsp://127.0.0.1:554/vistrel", nullptr, 405},
        {url("127.0.0.1", 640, 480, "hd1"), "0123456789", 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.key) {
            ASSERT_EQ(property_set("hv.streamtap.travelkey", c.key), 0);
        }
        peer::RtspClient cl;
        ASSERT_TRUE(cl.connect(554));
        EXPECT_EQ(cl.request("DESCRIBE", c.url).status, c.status);
        std::string out;
        EXPECT_NE(peer::run_command("timeout -k 2 15 ffprobe -v error -rtsp_transport udp '" + c.url + "'", &out), 0);
        EXPECT_NE(out.find(std::to_string(c.status)), std::string::npos) << "the viewer says why: " << out;
    }
    const std::string m = media();
    EXPECT_LT(m.rfind("camera connect"), m.rfind("camera disconnect")) << "a refused capture is let go";
}

// The SDP gives the parameter sets of the stream the viewer receives (those of the running
// capture for a second viewer) and an origin; RTP time follows the media.
TEST_F(LiveProgram, SdpDescribesTheStreamAndRtpTimeFollowsTheMedia) {
    start();
    ASSERT_EQ(peer::run_command("ip addr add 127.0.0.2/32 dev lo"), 0);
    peer::RtspClient cl;
    ASSERT_TRUE(cl.connect(554));
    const std::string u = url("127.0.0.1", 1280, 720, "hd1");
    peer::Response d = cl.request("DESCRIBE", u);
    ASSERT_EQ(d.status, 200);
    EXPECT_EQ(d.body.compare(0, 8, "v=0\r\no=-"), 0) << d.body;
    const size_t at = d.body.find("sprop-parameter-sets=");
    ASSERT_NE(at, std::string::npos) << d.body;
    const std::string sets = d.body.substr(at + 21, d.body.find(';', at) - at - 21);
    const Bytes sps = base64_decode(sets.substr(0, sets.find(',')));
    ASSERT_GT(sps.size(), 4u);
    EXPECT_EQ(sps[0] & 0x1F, 7);
    EXPECT_EQ(SpsReader(sps).size(), std::make_pair(1280, 720));
    char level[8];
    snprintf(level, sizeof level, "%02X%02X%02X", sps[1], sps[2], sps[3]);
    EXPECT_NE(d.body.find(std::string("profile-level-id=") + level), std::string::npos) << d.body;

    peer::RtpReceiver v, a;
    ASSERT_EQ(cl.request("SETUP", u + "/trackID=1", transport_for(v.port())).status, 200);
    ASSERT_EQ(cl.request("SETUP", u + "/trackID=2", transport_for(a.port())).status, 200);
    ASSERT_EQ(cl.request("PLAY", u).status, 200);
    // A second viewer asking another size gets the running capture's description.
    {
        peer::RtspClient second;
        ASSERT_TRUE(second.connect(554, "127.0.0.2"));
        peer::Response d2 = second.request("DESCRIBE", url("127.0.0.2", 640, 480, "sd"));
        ASSERT_EQ(d2.status, 200);
        EXPECT_NE(d2.body.find(sets), std::string::npos) << d2.body;
    }
    ASSERT_TRUE(a.wait_for(100, 10000));
    ASSERT_TRUE(v.wait_for(100, 10000));
    cl.request("TEARDOWN", u);
    const std::vector<peer::RtpPacket> ap = a.packets();
    for (size_t i = 1; i < ap.size(); ++i) {
        ASSERT_EQ(static_cast<uint16_t>(ap[i - 1].seq + 1), ap[i].seq);
        EXPECT_EQ(ap[i].ts - ap[i - 1].ts, 1024u) << "AAC frame " << i;
    }
    // Video: one time per picture, 3600 ticks apart at 25 pictures a second.
    std::vector<uint32_t> times;
    for (const peer::RtpPacket& p : v.packets()) {
        if (times.empty() || times.back() != p.ts) times.push_back(p.ts);
    }
    ASSERT_GT(times.size(), 20u);
    size_t regular = 0;
    for (size_t i = 1; i < times.size(); ++i) regular += times[i] - times[i - 1] == 3600;
    EXPECT_GE(regular * 10, (times.size() - 1) * 9) << regular << " of " << times.size() - 1;
}

// Five connections that say nothing: the sixth viewer gets in once theirs have timed out.
TEST_F(LiveProgram, SilentConnectionsDoNotLockViewersOut) {
    start();
    std::vector<std::unique_ptr<peer::RtspClient>> silent;
    for (int k = 2; k <= 7; ++k) ASSERT_EQ(peer::run_command("ip addr add 127.0.0." + std::to_string(k) + "/32 dev lo"), 0);
    for (int k = 2; k <= 6; ++k) {
        silent.emplace_back(new peer::RtspClient);
        ASSERT_TRUE(silent.back()->connect(554, "127.0.0." + std::to_string(k)));
    }
    peer::RtspClient probe;
    ASSERT_TRUE(probe.connect(554, "127.0.0.7"));
    EXPECT_TRUE(probe.closed_by_server(2000)) << "a sixth connection is refused while five are open";
    std::string out;
    // The advertised timeout (10 s) + 2 s; ffprobe itself tries once.
    const auto start_time = std::chrono::steady_clock::now();
    int rc = -1;
    while (rc != 0 && std::chrono::steady_clock::now() - start_time < std::chrono::seconds(12)) {
        rc = peer::run_command("timeout -k 2 10 ffprobe -v error -rtsp_transport udp -show_entries stream=codec_name "
                               "-of csv=p=0 '" + url("127.0.0.7", 640, 480, "sd") + "'",
                               &out);
        if (rc != 0) usleep(500000);
    }
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("h264"), std::string::npos) << out;
}

}  // namespace

// Media through the in-process server: RTP reassembled by the test's own receiver, and
// ffprobe / ffmpeg as outside clients.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "ServerHarness.h"
#include "mediafeed/AdtsFeeder.h"
#include "mediafeed/MediaFiles.h"
#include "streamtap/Capture.h"
#include "streamtap/RtpSender.h"
#include "streamtap/StreamtapService.h"

namespace {

using peer::Bytes;
using peer::transport_for;
using peer::RtspClient;

// Stands in for the media recorder: units into the service while the video capture is open.
class VideoSource {
public:
    explicit VideoSource(std::vector<Bytes> units) : mUnits(std::move(units)) {}
    ~VideoSource() { stop(); }
    void start() {
        stop();
        mRun = true;
        mThread = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            for (size_t i = 0; mRun; i = (i + 1) % mUnits.size()) {
                streamtap_handle_unit(mUnits[i].data(), mUnits[i].size());
                next += std::chrono::milliseconds(40);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop() {
        mRun = false;
        if (mThread.joinable()) mThread.join();
    }

private:
    std::vector<Bytes> mUnits;
    std::atomic<bool> mRun{false};
    std::thread mThread;
};

class Stream : public ::testing::Test {
protected:
    void SetUp() override {
        h264 = root.path() + "/clip.h264";
        aac = root.path() + "/clip.aac";
        ASSERT_TRUE(peer::make_h264(h264, 2)) << "ffmpeg could not make the H.264 clip";
        ASSERT_TRUE(peer::make_aac(aac, 2)) << "ffmpeg could not make the AAC clip";
        Bytes stream;
        ASSERT_TRUE(mediafeed::read_file(h264, &stream));
        units = mediafeed::annexb_access_units(stream);
        fed_nals = mediafeed::split_annexb(stream);
        for (const Bytes& f : mediafeed::read_adts_frames(aac)) fed_aus.emplace_back(f.begin() + 7, f.end());
        ASSERT_FALSE(units.empty());
        ASSERT_FALSE(fed_aus.empty());
        video.reset(new VideoSource(units));
        harness::on_video_open = [this] { video->start(); };
        harness::on_video_close = [this] { video->stop(); };
        harness::on_audio_open = [this] {
            audio.start(aac, [](const uint8_t* d, int n) { return rtsp_service_push_aac(d, n, 0); });
        };
        harness::on_audio_close = [this] { audio.stop(); };
        // The hooks are in place before the server's threads start.
        server.reset(new harness::Server);
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        // The server's threads call the hooks: it goes first.
        server.reset();
        harness::on_video_open = nullptr;
        harness::on_video_close = nullptr;
        harness::on_audio_open = nullptr;
        harness::on_audio_close = nullptr;
        video.reset();
    }

    // A DESCRIBE URL with the clip's size.
    std::string clip_url() const { return server->url(".k=320&&k=240"); }

    // One SSRC and unbroken sequence numbers per track, and what was fed, in order, undamaged.
    void expect_fed_streams(const std::vector<peer::RtpPacket>& vps, const std::vector<peer::RtpPacket>& aps,
                            std::vector<Bytes>* nals_out = nullptr, std::vector<Bytes>* aus_out = nullptr);

    testing_support::ScopedBoardRoot root;
    std::unique_ptr<harness::Server> server;
    std::string h264, aac;
    std::vector<Bytes> units, fed_nals, fed_aus;
    std::unique_ptr<VideoSource> video;
    mediafeed::AdtsFeeder audio;
};

void expect_one_stream(const std::vector<peer::RtpPacket>& ps, int pt) {
    ASSERT_FALSE(ps.empty());
    std::set<uint32_t> ssrcs;
    for (size_t i = 0; i < ps.size(); ++i) {
        ssrcs.insert(ps[i].ssrc);
        EXPECT_EQ(ps[i].pt, pt);
        if (i > 0) {
            ASSERT_EQ(static_cast<uint16_t>(ps[i - 1].seq + 1), ps[i].seq) << "packet " << i;
        }
    }
    EXPECT_EQ(ssrcs, std::set<uint32_t>{kRtpSsrc});
}

void Stream::expect_fed_streams(const std::vector<peer::RtpPacket>& vps, const std::vector<peer::RtpPacket>& aps,
                                std::vector<Bytes>* nals_out, std::vector<Bytes>* aus_out) {
    expect_one_stream(vps, 96);
    expect_one_stream(aps, 98);
    std::vector<Bytes> nals = peer::depacketize_h264(vps);
    std::vector<Bytes> aus = peer::depacketize_aac(aps);
    EXPECT_EQ(peer::find_cyclic(fed_nals, nals), 0) << "NAL units damaged, lost or out of order";
    EXPECT_EQ(peer::find_cyclic(fed_aus, aus), 0) << "AAC frames damaged, lost or out of order";
    if (nals_out) *nals_out = std::move(nals);
    if (aus_out) *aus_out = std::move(aus);
}

TEST_F(Stream, ReceivedNalUnitsAndAacFramesMatchWhatWasFed) {
    peer::RtpReceiver vrx;
    peer::RtpReceiver arx;
    RtspClient c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.request("DESCRIBE", clip_url()).status, 200);
    peer::Response r = c.request("SETUP", server->url("/trackID=1"), transport_for(vrx.port()));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.headers["transport"].find("ssrc=0000000A"), std::string::npos);
    ASSERT_EQ(c.request("SETUP", server->url("/trackID=2"), transport_for(arx.port())).status, 200);
    ASSERT_EQ(c.request("PLAY", server->url()).status, 200);
    // 2 s of clip, looping: over 3 s the second loop starts.
    EXPECT_TRUE(arx.wait_for(130, 8000));
    EXPECT_TRUE(vrx.wait_for(120, 8000));
    c.request("TEARDOWN", server->url());

    auto vps = vrx.packets();
    auto aps = arx.packets();
    std::vector<Bytes> nals, aus;
    expect_fed_streams(vps, aps, &nals, &aus);

    ASSERT_GT(nals.size(), 60u);
    // The pipeline starts at the clip's first unit: parameter sets first, then the IDR picture.
    EXPECT_EQ(nals[0][0] & 0x1F, 7);
    EXPECT_EQ(nals[1][0] & 0x1F, 8);
    ASSERT_GT(aus.size(), 100u);

    // The video and audio clocks cover the same span.
    EXPECT_NEAR(static_cast<double>(vps.back().ts - vps[0].ts) / 90000.0,
                static_cast<double>(aps.back().ts - aps[0].ts) / 48000.0, 0.5);
}

TEST_F(Stream, VideoAloneIsNotHeldBackForAudio) {
    peer::RtpReceiver vrx;
    RtspClient c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.request("SETUP", server->url("/trackID=1"), transport_for(vrx.port())).status, 200);
    ASSERT_EQ(c.request("PLAY", server->url()).status, 200);
    // 25 units a second; with the hold-back every video-only client got two units and then nothing.
    EXPECT_TRUE(vrx.wait_for(100, 8000)) << vrx.count() << " packets";
    EXPECT_GT(peer::depacketize_h264(vrx.packets()).size(), 40u);
}

// A destination the kernel refuses (broadcast without SO_BROADCAST) sorts first among the
// senders' clients; the real client behind it must still get every packet.
TEST_F(Stream, AFailingClientCostsTheOthersNothing) {
    const RtspSession* first = reinterpret_cast<const RtspSession*>(1);
    peer::RtpReceiver vrx;
    peer::RtpReceiver arx;
    RtspClient c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.request("SETUP", server->url("/trackID=1"), transport_for(vrx.port())).status, 200);
    ASSERT_EQ(c.request("SETUP", server->url("/trackID=2"), transport_for(arx.port())).status, 200);
    sockaddr_in broadcast{};
    broadcast.sin_family = AF_INET;
    broadcast.sin_port = htons(9);
    broadcast.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    H264RtpTransportSession::instance()->AddClient(first, broadcast);
    MP3RtpTransportSession::instance()->AddClient(first, broadcast);
    ASSERT_EQ(c.request("PLAY", server->url()).status, 200);
    EXPECT_TRUE(vrx.wait_for(100, 8000));
    EXPECT_TRUE(arx.wait_for(60, 8000));
    c.request("TEARDOWN", server->url());
    expect_fed_streams(vrx.packets(), arx.packets());
}

TEST_F(Stream, FfprobeSeesH264AndAac) {
    std::string out;
    int rc = peer::run_command("timeout -k 5 30 ffprobe -v error -rtsp_transport udp -show_entries "
                               "stream=codec_name -of csv=p=0 '" + clip_url() + "'",
                               &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("h264"), std::string::npos) << out;
    EXPECT_NE(out.find("aac"), std::string::npos) << out;
}

TEST_F(Stream, FfmpegDecodesBothTracks) {
    struct Case {
        const char* map;
        const char* limit;
        size_t min_frames;
    } cases[] = {
        {"0:v:0", "-frames:v 40", 40},
        {"0:a:0", "-t 2", 60},
    };
    for (const Case& k : cases) {
        std::string out;
        int rc = peer::run_command(std::string("timeout -k 5 30 ffmpeg -nostdin -v error -rtsp_transport udp -i '") +
                                       clip_url() + "' -map " + k.map + " " + k.limit + " -f framecrc -",
                                   &out);
        EXPECT_EQ(rc, 0) << k.map << out.substr(0, 2000);
        size_t frames = 0;
        size_t errors = 0;
        size_t pos = 0;
        while ((pos = out.find('\n', pos)) != std::string::npos) {
            ++pos;
            if (out.compare(pos, 3, "0, ") == 0) ++frames;
        }
        if (out.find("error") != std::string::npos) ++errors;
        EXPECT_GE(frames, k.min_frames) << k.map << out.substr(0, 2000);
        EXPECT_EQ(errors, 0u) << out.substr(0, 2000);
        // Each run ends with TEARDOWN; wait for the pipeline to stop before the next.
        EXPECT_TRUE(harness::eventually([&] { return !server->transport()->capture_started(); }, 5000));
    }
}

}  // namespace

namespace {

// Loop turns are up to 2 s apart when nothing happens: these wait seconds.
TEST(Loop, CloseCaptureFlagReopensWhenFollowingMain) {
    harness::Server server;
    ASSERT_TRUE(server.ok());
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_EQ(c.request("DESCRIBE", server.url(".k=640&&k=480&&k=sd&&k=main&&k=0&&k=0&&k=0&&k=followmain&&k=25"))
                  .status,
              200);
    ASSERT_EQ(g_follow_main.load(), 1);
    ASSERT_EQ(c.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true))).status, 200);
    ASSERT_EQ(c.request("PLAY", server.url()).status, 200);
    ASSERT_TRUE(harness::eventually([] { return harness::counters.video_open == 1; }));
    g_traveling_mode.store(6);
    g_close_capture.store(1);
    ASSERT_EQ(c.request("OPTIONS", server.url()).status, 200);  // a loop turn
    EXPECT_TRUE(harness::eventually([] { return harness::counters.video_close == 1; }, 3000));
    EXPECT_TRUE(harness::eventually([] { return harness::counters.video_open == 2; }, 7000));
    EXPECT_EQ(g_traveling_mode.load(), 1) << "re-opened in traveling mode 1";
    EXPECT_EQ(g_close_capture.load(), 0);
}

// A restarted service: the close the last server was asked for (its TEARDOWN reply failed) is
// not carried into the next one.
TEST(Loop, CloseLeftByAnEarlierServerIsNotCarriedOver) {
    g_close_capture.store(1);
    harness::Server server;
    ASSERT_TRUE(server.ok());
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_EQ(c.request("OPTIONS", server.url()).status, 200);  // the loop has turned
    EXPECT_EQ(harness::counters.video_close.load(), 0);
    EXPECT_EQ(harness::counters.audio_close.load(), 0);
    EXPECT_EQ(g_close_capture.load(), 0);
}

// With nobody left, a close asked for while following main opens nothing again: idle is idle.
TEST(Loop, CloseFlagWithNobodyLeftReopensNothing) {
    harness::Server server;
    ASSERT_TRUE(server.ok());
    {
        RtspClient c;
        ASSERT_TRUE(c.connect(server.port()));
        const std::string u = server.url(".k=640&&k=480&&k=sd&&k=main&&k=0&&k=0&&k=0&&k=followmain&&k=25");
        ASSERT_EQ(c.request("DESCRIBE", u).status, 200);
        ASSERT_EQ(c.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true))).status, 200);
        ASSERT_EQ(c.request("PLAY", server.url()).status, 200);
        ASSERT_TRUE(harness::eventually([] { return harness::counters.video_open == 1; }));
        g_close_capture.store(1);
        ASSERT_TRUE(harness::eventually([] { return harness::counters.video_close == 1; }, 3000));
        // The player leaves as players do: TEARDOWN, and gone before the reply.
        ASSERT_TRUE(c.send_raw("TEARDOWN " + server.url() + " RTSP/1.0\r\nCSeq: 9\r\n\r\n"));
    }
    ASSERT_TRUE(harness::eventually([&] { return server.transport()->conn_amount() == 0; }));
    usleep(5000000);  // past the 4 s after which a re-open comes
    EXPECT_EQ(harness::counters.video_open.load(), 1);
    EXPECT_EQ(harness::counters.audio_open.load(), 1);
    EXPECT_FALSE(server.transport()->video_open());
}

// The capture stopped for good (a PIP event without follow-main): the players are let go.
TEST(Loop, CaptureStoppedForGoodEndsTheSessions) {
    harness::Server server;
    ASSERT_TRUE(server.ok());
    RtspClient a, b;
    ASSERT_TRUE(a.connect(server.port(), "127.0.0.31"));
    ASSERT_TRUE(b.connect(server.port(), "127.0.0.32"));
    ASSERT_EQ(a.request("DESCRIBE", server.url(".k=640&&k=480")).status, 200);
    ASSERT_EQ(g_follow_main.load(), 0);
    ASSERT_EQ(a.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true))).status, 200);
    ASSERT_EQ(a.request("PLAY", server.url()).status, 200);
    ASSERT_EQ(b.request("OPTIONS", server.url()).status, 200);
    ASSERT_TRUE(harness::eventually([] { return harness::counters.video_open == 1; }));
    g_close_capture.store(1);
    EXPECT_TRUE(a.closed_by_server(4000));
    EXPECT_TRUE(b.closed_by_server(1000));
    EXPECT_TRUE(harness::eventually([&] { return server.transport()->conn_amount() == 0; }));
    EXPECT_FALSE(server.transport()->capture_started());
    // A new viewer starts the capture again.
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port(), "127.0.0.33"));
    ASSERT_EQ(c.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true))).status, 200);
    ASSERT_EQ(c.request("PLAY", server.url()).status, 200);
    EXPECT_TRUE(harness::eventually([] { return harness::counters.video_open == 2; }));
}

// Connections that never play end after the timeout their replies advertise, so that silent
// ones cannot lock viewers out; a playing session may stay silent (RTP flows the other way).
TEST(Loop, SilentSessionsExpirePlayingOnesStay) {
    harness::Server server;
    ASSERT_TRUE(server.ok());
    server.transport()->set_session_timeout_s(1);
    RtspClient player;
    ASSERT_TRUE(player.connect(server.port(), "127.0.0.40"));
    peer::Response r = player.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true)));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.headers["session"].find(";timeout=1"), std::string::npos) << r.raw;
    ASSERT_EQ(player.request("PLAY", server.url()).status, 200);
    std::vector<std::unique_ptr<RtspClient>> silent;
    for (int i = 1; i <= 4; ++i) {
        silent.emplace_back(new RtspClient);
        ASSERT_TRUE(silent.back()->connect(server.port(), "127.0.0.4" + std::to_string(i)));
    }
    ASSERT_TRUE(harness::eventually([&] { return server.transport()->conn_amount() == 5; }));
    const auto start = std::chrono::steady_clock::now();
    bool served = false;
    while (!served && std::chrono::steady_clock::now() - start < std::chrono::seconds(1 + 2)) {
        RtspClient viewer;
        served = viewer.connect(server.port(), "127.0.0.49") && viewer.request("OPTIONS", server.url()).status == 200;
        if (!served) usleep(200000);
    }
    EXPECT_TRUE(served) << "a sixth viewer within the timeout + 2 s";
    for (auto& c : silent) EXPECT_TRUE(c->closed_by_server(100));
    EXPECT_EQ(player.request("OPTIONS", server.url()).status, 200) << "the playing session stayed";
    EXPECT_TRUE(server.transport()->capture_started());
}

// The restart rule counts sessions that played: connections that only connect (a flood of
// connect-and-reset) count for nothing; a session that played past the limit ends the process
// when it ends.
TEST(Loop, ConnectionLimitCountsSessionsThatPlayed) {
    std::atomic<uint8_t> run{1};
    rtsp_service_set_run_flag(&run);
    harness::Server server;
    ASSERT_TRUE(server.ok());
    server.transport()->m_first_connections.store(kRtspFirstConnectionLimit);
    for (int i = 0; i < 200; ++i) {
        RtspClient c;
        ASSERT_TRUE(c.connect(server.port()));
        linger l{1, 0};
        setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    {
        RtspClient c;
        ASSERT_TRUE(c.connect(server.port()));
        ASSERT_EQ(c.request("OPTIONS", server.url()).status, 200);
    }
    EXPECT_TRUE(harness::eventually([&] { return server.transport()->conn_amount() == 0; }));
    EXPECT_EQ(run.load(), 1) << "no session played";
    EXPECT_EQ(server.transport()->m_first_connections.load(), kRtspFirstConnectionLimit);
    {
        RtspClient c;
        ASSERT_TRUE(c.connect(server.port()));
        ASSERT_EQ(c.request("SETUP", server.url("/trackID=1"), transport_for(peer::free_port(true))).status, 200);
        ASSERT_EQ(c.request("PLAY", server.url()).status, 200);
        EXPECT_EQ(run.load(), 1);
    }
    EXPECT_TRUE(harness::eventually([&] { return run.load() == 0; }, 5000)) << "the last session ended";
    rtsp_service_set_run_flag(nullptr);
}

}  // namespace

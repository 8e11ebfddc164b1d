#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <vector>

#include "streamtap/RtspTransport.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"
#include "testing/NoThreadRoom.h"
#include "streamtap/RtpSender.h"
#include "streamtap/Capture.h"

namespace {

typedef std::vector<uint8_t> Bytes;

class Units : public ::testing::Test {
protected:
    void SetUp() override {
        rtsp_service_create();
        ASSERT_EQ(rtsp_service_open(0), 0);
    }
    void TearDown() override { rtsp_service_destroy(); }

    std::vector<Bytes> items() {
        std::vector<Bytes> out;
        std::unique_ptr<uint8_t[]> mem(new uint8_t[buffer_item_header_size + buffer_item_max_data]);
        while (g_pRtspService->transport->h264_buffer().read_item(mem.get())) {
            int32_t len;
            memcpy(&len, mem.get(), 4);
            out.emplace_back(mem.get() + 8, mem.get() + 8 + len);
        }
        return out;
    }
    testing_support::ScopedBoardRoot root;
};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes sc4 = {0, 0, 0, 1};
const Bytes sc3 = {0, 0, 1};
const Bytes sps = {0x67, 0x42, 0x40, 0x1E, 0xA6};
const Bytes pps = {0x68, 0xCA, 0x43, 0x88};
const Bytes idr = {0x65, 0x88, 0x80, 0x40, 0x00, 0x01};
const Bytes slice = {0x41, 0x9A, 0x02, 0x03};

TEST_F(Units, ParameterSetUnitsAreSplitAtFourByteCodes) {
    EXPECT_EQ(streamtap_handle_unit(cat({sc4, sps, sc4, pps, sc4, idr}).data(), 4 * 3 + 15), 3);
    std::vector<Bytes> got = items();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], cat({sc4, sps}));
    EXPECT_EQ(got[1], cat({sc4, pps}));
    EXPECT_EQ(got[2], cat({sc4, idr}));
}

TEST_F(Units, OtherUnitsArePushedWhole) {
    struct Case {
        Bytes unit;
        std::vector<Bytes> expect;
    } cases[] = {
        {cat({sc4, slice}), {cat({sc4, slice})}},
        // Behind a 3-byte code the type byte at offset 4 is not the NAL header.
        {cat({sc3, sps, sc4, pps}), {cat({sc3, sps, sc4, pps})}},
        // Split units keep every byte from each 4-byte code to the next.
        {cat({{0, 0, 0, 1, 0x67}, {9, 9}, sc4, pps}), {Bytes{0, 0, 0, 1, 0x67, 9, 9}, cat({sc4, pps})}},
        // A 3-byte code and stray 0x01 bytes do not split; zeros before a code stay in front.
        {cat({sc4, sps, {0, 0, 1, 1, 0, 0}, sc4, pps, {1}}), {cat({sc4, sps, {0, 0, 1, 1, 0, 0}}), cat({sc4, pps, {1}})}},
    };
    for (const Case& c : cases) {
        streamtap_handle_unit(c.unit.data(), c.unit.size());
        EXPECT_EQ(items(), c.expect);
    }
}

TEST_F(Units, ShortOrEmptyUnitsPushNothing) {
    Bytes four = {0, 0, 0, 1};
    EXPECT_EQ(streamtap_handle_unit(four.data(), four.size()), 0);
    EXPECT_EQ(streamtap_handle_unit(nullptr, 10), 0);
    EXPECT_EQ(sendppsandspsframe(four.data(), 3), 0);
    EXPECT_EQ(sendppsandspsframe(four.data(), 0), 0);
    EXPECT_TRUE(items().empty());
}

TEST_F(Units, H264DumpWritesUnits) {
    dump_h264_on();
    std::filesystem::create_directories(root / "/data/app");
    Bytes u = cat({sc4, slice});
    streamtap_handle_unit(u.data(), u.size());
    streamtap_handle_unit(u.data(), u.size());
    close_h264_dump();
    dump_h264_off();
    EXPECT_EQ(std::filesystem::file_size(root / "/data/app/streamtaptesth264.h264"), 2 * u.size());
}

// The dump file is the service's own: a link in its place is not followed, and only the owner
// may read what was captured.
TEST_F(Units, H264DumpIsPrivateAndNeverFollowsALink) {
    namespace fs = std::filesystem;
    fs::create_directories(root / "/data/app");
    fs::create_directories(root / "/mnt/usb/sda1");
    const std::string victim = root / "/victim";
    std::ofstream(victim) << "victim";
    Bytes u = cat({sc4, slice});
    struct Case { const char* what; const char* file; bool toUsb; bool link; } cases[] = {
        {"app folder", "/data/app/streamtaptesth264.h264", false, false},
        {"app folder, link planted", "/data/app/streamtaptesth264.h264", false, true},
        {"usb disk, link planted", "/mnt/usb/sda1/streamtaptesth264.h264", true, true},
    };
    for (const Case& c : cases) {
        const std::string file = root / c.file;
        fs::remove(file);
        if (c.link) fs::create_symlink(victim, file);
        g_dump_to_usb.store(c.toUsb ? 1 : 0);
        dump_h264_on();
        streamtap_handle_unit(u.data(), u.size());
        close_h264_dump();
        dump_h264_off();
        EXPECT_EQ(testing_support::readFile(victim), "victim") << c.what;
        if (!c.link) {
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
                << c.what;
            EXPECT_EQ(fs::file_size(file), u.size()) << c.what;
        }
    }
    g_dump_to_usb.store(0);
}

// Units arrive on binder threads while the RTSP thread closes the video: the file is never
// closed under a write.
TEST_F(Units, H264DumpSurvivesACloseDuringWrites) {
    std::filesystem::create_directories(root / "/data/app");
    dump_h264_on();
    std::atomic<bool> done{false};
    std::thread closer([&] {
        while (!done.load()) close_h264_dump();
    });
    Bytes u = cat({sc4, slice});
    for (int i = 0; i < 20000; ++i) streamtap_handle_unit(u.data(), u.size());
    done.store(true);
    closer.join();
    close_h264_dump();
    dump_h264_off();
    // Each reopen starts the file afresh: what is left is whole units.
    EXPECT_EQ(std::filesystem::file_size(root / "/data/app/streamtaptesth264.h264") % u.size(), 0u);
}

TEST(ServiceApi, CallsWithoutServiceDoNothing) {
    uint8_t b[8] = {0, 0, 0, 1, 0x41, 1, 2, 3};
    EXPECT_EQ(rtsp_service_push_h264(b, 8), 0);
    EXPECT_EQ(rtsp_service_push_aac(b, 8, 0), 0);
    rtsp_service_set_audio_clock(48000);
    rtsp_service_destroy();
    rtsp_service_create();
    EXPECT_EQ(rtsp_service_push_h264(b, 8), 0) << "no transport before open";
    rtsp_service_destroy();
    EXPECT_EQ(g_pRtspService, nullptr);
}

TEST(ServiceApi, ClocksReadyAfterBoth) {
    rtsp_service_create();
    RtspServerConfig* cfg = RtspServerConfig::instance();
    rtsp_service_set_audio_clock(48000);
    EXPECT_EQ(cfg->clocks_ready(), 0);
    rtsp_service_set_video_clock(90000);
    EXPECT_EQ(cfg->clocks_ready(), 1);
    rtsp_service_destroy();
}

TEST(ServiceApi, OpenFailsOnABoundPort) {
    rtsp_service_create();
    ASSERT_EQ(rtsp_service_open(0), 0);
    int port = rtsp_service_port();
    // A second server object on the same port cannot listen.
    RtspTransport other;
    EXPECT_EQ(other.Open("0.0.0.0", port, -1), 0);
    rtsp_service_destroy();
}

}  // namespace

// No room for a thread: the server does not open, the senders do not start, and the process
// goes on to say so instead of ending.
TEST(ServiceApi, ThreadsThatCannotStartFailTheirCall) {
    if (!testing_support::kThreadStartsCanFail) GTEST_SKIP() << "thread starts do not fail under a sanitizer";
    testing_support::ScopedBoardRoot root;
    int rc = testing_support::runWithoutThreadRoom([] {
        rtsp_service_create();
        int open = rtsp_service_open(0);
        bool video = H264RtpTransportSession::instance()->Start();
        bool audio = MP3RtpTransportSession::instance()->Start();
        H264RtpTransportSession::instance()->CloseThread();
        MP3RtpTransportSession::instance()->CloseThread();
        rtsp_service_destroy();
        return open != 0 && !video && !audio ? 7 : 1;
    });
    EXPECT_EQ(rc, 7);
}

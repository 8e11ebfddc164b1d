#include <gtest/gtest.h>

#include "streamtap/Capture.h"
#include "streamtap/MediaSession.h"
#include "streamtap/RtspServerConfig.h"
#include "streamtap/StreamtapService.h"

namespace {

class Sdp : public ::testing::Test {
protected:
    void SetUp() override {
        RtspServerConfig::instance()->set_video_clock(90000);
        RtspServerConfig::instance()->set_audio_clock(48000);
        p.AddMediaSession(new H264MediaSession("h264"));
        p.AddMediaSession(new AacMediaSession("aac", -1));
    }
    void TearDown() override {
        // Forget the sets a test taught (learning at another size drops them): later tests in this
        // process expect the table.
        set_video_resolution(1, 1);
        const uint8_t pps[] = {0x68, 0xCE};
        h264_learn_parameter_set(pps, sizeof pps);
        set_video_resolution(0, 0);
        RtspServerConfig::release();
    }
    MediaPresentation p{"vistrel"};
};

const char* k320 = "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbBQfoQAAADABAAAAMCgPECLg==,aMpDiA==; "
                   "packetization-mode=1;";
const char* k480 = "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbB4KaEAAADAAQAAAMAoDxAi4A=,aMpDiA==; "
                   "packetization-mode=1;";
const char* k640 = "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbAoD2hAAADAAEAAAMAKA8QIuA=,aMpDiA==; "
                   "packetization-mode=1;";
// No sets known for the size: none rather than another size's (the stream carries its own).
const char* kNone = "packetization-mode=1;";

// The origin line RFC 4566 requires, after the version.
std::string origin(const MediaPresentation& p, const std::string& address = "0.0.0.0") {
    return "o=- " + std::to_string(p.origin_id()) + " 1 IN IP4 " + address + "\r\n";
}

TEST_F(Sdp, WholeDescription) {
    set_video_resolution(640, 480);
    EXPECT_EQ(p.GetSdp("192.0.2.10", 1, "192.0.2.1"),
              "v=0\r\n" + origin(p, "192.0.2.1") + std::string("s=vistrel\r\nc=IN IP4 192.0.2.10\r\nt=0 0\r\na=control:*\r\n"
                          "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 ") +
                  k640 +
                  "\r\na=control:trackID=1\r\n"
                  "m=audio 0 RTP/AVP 98\r\na=rtpmap:98 MPEG4-GENERIC/48000/2\r\n"
                  "a=fmtp:98 streamtype=5; profile-level-id=1; mode=AAC-hbr; config=1190; SizeLength=13; "
                  "IndexLength=3; IndexDeltaLength=3;\r\na=control:trackID=2\r\n");
}

TEST_F(Sdp, WithoutControl) {
    set_video_resolution(320, 240);
    EXPECT_EQ(p.GetSdp("127.0.0.1", 0),
              "v=0\r\n" + origin(p) + std::string("s=vistrel\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                          "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 ") +
                  k320 +
                  "\r\nm=audio 0 RTP/AVP 98\r\na=rtpmap:98 MPEG4-GENERIC/48000/2\r\n"
                  "a=fmtp:98 streamtype=5; profile-level-id=1; mode=AAC-hbr; config=1190; SizeLength=13; "
                  "IndexLength=3; IndexDeltaLength=3;\r\n");
}

TEST_F(Sdp, ParameterSetsByWidth) {
    struct { int w, h; const char* text; } cases[] = {
        {480, 320, k480}, {640, 480, k640}, {640, 100, kNone}, {320, 240, k320}, {0, 0, kNone},
        {720, 576, kNone}, {1280, 720, kNone}, {1920, 1080, kNone},
    };
    for (const auto& c : cases) {
        set_video_resolution(c.w, c.h);
        std::string block = p.GetMediaSession(0)->GetMediaSdp(96, 1);
        EXPECT_NE(block.find(std::string("a=fmtp:96 ") + c.text + "\r\n"), std::string::npos) << c.w;
    }
}

TEST_F(Sdp, ParameterSetsTheEncoderSentStandForTheirSizeOnly) {
    // A 1280x720 capture's units: sequence and picture sets, then a picture, as they arrive.
    const uint8_t unit[] = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1F, 0xDA, 0x01,  // SPS
                            0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80,              // PPS
                            0, 0, 0, 1, 0x65, 0x88, 0x84};                   // IDR
    set_video_resolution(1280, 720);
    EXPECT_NE(p.GetMediaSession(0)->GetMediaSdp(96, 1).find("a=fmtp:96 " + std::string(kNone) + "\r\n"),
              std::string::npos)
        << "nothing seen yet";
    streamtap_handle_unit(unit, sizeof unit);
    const std::string learned = "profile-level-id=42C01F; sprop-parameter-sets=Z0LAH9oB,aM48gA==; packetization-mode=1;";
    EXPECT_NE(p.GetMediaSession(0)->GetMediaSdp(96, 1).find("a=fmtp:96 " + learned + "\r\n"), std::string::npos)
        << p.GetMediaSession(0)->GetMediaSdp(96, 1);
    set_video_resolution(1280, 1080);
    EXPECT_EQ(p.GetMediaSession(0)->GetMediaSdp(96, 1).find("sprop"), std::string::npos) << "another size";
    set_video_resolution(640, 480);
    EXPECT_NE(p.GetMediaSession(0)->GetMediaSdp(96, 1).find(k640), std::string::npos);
    set_video_resolution(1280, 720);
    EXPECT_NE(p.GetMediaSession(0)->GetMediaSdp(96, 1).find(learned), std::string::npos);
    // Sets seen at another size replace them.
    set_video_resolution(640, 480);
    streamtap_handle_unit(unit, 18);
    set_video_resolution(1280, 720);
    EXPECT_EQ(p.GetMediaSession(0)->GetMediaSdp(96, 1).find("sprop"), std::string::npos);
}

TEST(SdpAac, ConfigText) {
    struct { int rate, channels; const char* text; } cases[] = {
        {48000, 2, "1190"}, {44100, 2, "1210"}, {47500, 2, "1190"}, {8000, 1, "1588"},
        {96000, 2, "1010"}, {6000, 2, "1610"},
    };
    for (const auto& c : cases) EXPECT_EQ(aac_config_text(c.rate, c.channels), c.text) << c.rate;
}

TEST(SdpPresentation, SessionsAndList) {
    MediaPresentation empty("vistrel");
    EXPECT_EQ(empty.GetSdp("1.2.3.4", 1),
              "v=0\r\n" + origin(empty) + "s=vistrel\r\nc=IN IP4 1.2.3.4\r\nt=0 0\r\na=control:*\r\n");

    MediaPresentation p("vistrel");
    EXPECT_EQ(p.AddMediaSession(new H264MediaSession("h264")), 1);
    EXPECT_EQ(p.AddMediaSession(new AacMediaSession("aac", -1)), 1);
    AacMediaSession* dup = new AacMediaSession("aac", -1);
    EXPECT_EQ(p.AddMediaSession(dup), 0);
    delete dup;
    EXPECT_EQ(p.AddMediaSession(nullptr), 0);
    EXPECT_EQ(p.GetMediaSessionCount(), 2);
    EXPECT_EQ(p.FindMediaSession("aa"), nullptr);
    EXPECT_EQ(p.FindMediaSession("AAC"), nullptr);
    EXPECT_EQ(p.FindMediaSession(nullptr), nullptr);
    ASSERT_NE(p.FindMediaSession("aac"), nullptr);
    EXPECT_EQ(p.GetMediaSession(1)->GetName(), "aac");
    EXPECT_EQ(p.GetMediaSession(2), nullptr);

    PresentationList list;
    EXPECT_EQ(list.AddPresentation(new MediaPresentation("vistrel")), 1);
    MediaPresentation* again = new MediaPresentation("vistrel");
    EXPECT_EQ(list.AddPresentation(again), 0);
    delete again;
    EXPECT_EQ(list.AddPresentation(new MediaPresentation("other")), 1);
    EXPECT_EQ(list.FindPresentation("Vistrel"), nullptr);
    EXPECT_EQ(list.RemovePresentation("vistrel"), 1);
    EXPECT_EQ(list.RemovePresentation("vistrel"), 0);
    EXPECT_NE(list.FindPresentation("other"), nullptr);
}

}  // namespace

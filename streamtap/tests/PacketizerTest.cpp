#include <gtest/gtest.h>

#include <vector>

#include "streamtap/RtpSender.h"

namespace {

typedef std::vector<std::vector<uint8_t>> Packets;

std::vector<uint8_t> nal_item(int nal_size, uint8_t header = 0xE5) {
    std::vector<uint8_t> item = {0, 0, 0, 1};
    item.push_back(header);
    for (int i = 1; i < nal_size; ++i) item.push_back(static_cast<uint8_t>(i));
    return item;
}

Packets packetize(const std::vector<uint8_t>& item, uint16_t& seq, uint32_t ts = 0x01020304) {
    Packets out;
    send_h264_rtp_packets(item.data(), static_cast<int>(item.size()), seq, ts, 96,
                          [&](const uint8_t* p, int n) { out.emplace_back(p, p + n); });
    return out;
}

uint16_t seq_of(const std::vector<uint8_t>& p) { return static_cast<uint16_t>((p[2] << 8) | p[3]); }

TEST(H264Packetizer, SizesAndHeaders) {
    struct Case {
        int nal;
        std::vector<int> sizes;  // packet lengths
    } cases[] = {
        {1, {13}}, {1400, {1412}}, {1401, {1414, 14}}, {2800, {1414, 1413}}, {4201, {1414, 1414, 1414, 14}},
        {3000, {1414, 1414, 213}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nal);
        uint16_t seq = 100;
        auto item = nal_item(c.nal);
        Packets ps = packetize(item, seq);
        ASSERT_EQ(ps.size(), c.sizes.size());
        EXPECT_EQ(seq, 100 + c.sizes.size());
        std::vector<uint8_t> rebuilt;
        for (size_t i = 0; i < ps.size(); ++i) {
            const auto& p = ps[i];
            EXPECT_EQ(static_cast<int>(p.size()), c.sizes[i]);
            EXPECT_EQ(p[0], 0x80);
            bool last = i + 1 == ps.size();
            EXPECT_EQ(p[1], (last ? 0x80 : 0x00) | 96);
            EXPECT_EQ(seq_of(p), 100 + i);
            EXPECT_EQ(std::vector<uint8_t>(p.begin() + 4, p.begin() + 12),
                      (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 10}));
            if (ps.size() == 1) {
                EXPECT_EQ(p[12], 0x65) << "F bit cleared";
                rebuilt.push_back(p[12]);
                rebuilt.insert(rebuilt.end(), p.begin() + 13, p.end());
            } else {
                EXPECT_EQ(p[12], (0xE5 & 0x60) | 28);
                EXPECT_EQ(p[13], 0x05 | (i == 0 ? 0x80 : 0) | (last ? 0x40 : 0));
                if (i == 0) rebuilt.push_back(0x65);
                rebuilt.insert(rebuilt.end(), p.begin() + 14, p.end());
            }
        }
        std::vector<uint8_t> expect(item.begin() + 4, item.end());
        expect[0] &= 0x7F;
        EXPECT_EQ(rebuilt, expect);
    }
}

TEST(H264Packetizer, SequenceWrapsAt65536) {
    uint16_t seq = 65534;
    Packets ps = packetize(nal_item(3000), seq);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(seq_of(ps[0]), 65534);
    EXPECT_EQ(seq_of(ps[1]), 65535);
    EXPECT_EQ(seq_of(ps[2]), 0);
    EXPECT_EQ(seq, 1);
    // 65425 is no special value any more.
    seq = 65425;
    EXPECT_EQ(seq_of(packetize(nal_item(10), seq)[0]), 65425);
}

TEST(H264Packetizer, TooShortItemsMakeNothing) {
    uint16_t seq = 0;
    for (int len : {0, 1, 4}) {
        std::vector<uint8_t> item(static_cast<size_t>(len), 0);
        EXPECT_TRUE(packetize(item, seq).empty()) << len;
    }
    EXPECT_EQ(seq, 0);
}

TEST(AacPacketizer, AuHeaderAndLimits) {
    struct Case {
        int frame;
        int packet;  // 0: dropped
    } cases[] = {{371, 380}, {8, 17}, {7, 0}, {3, 0}, {7 + kAacMaxRaw, kRtpPacketBuffer}, {8 + kAacMaxRaw, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<uint8_t> frame(static_cast<size_t>(c.frame), 0x33);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
        Packets out;
        int r = send_aac_rtp_packet(frame.data(), c.frame, 65533, 42,
                                    [&](const uint8_t* p, int n) { out.emplace_back(p, p + n); });
        if (c.packet == 0) {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        const auto& p = out[0];
        EXPECT_EQ(static_cast<int>(p.size()), c.packet);
        EXPECT_EQ(p[1], 0xE2);
        EXPECT_EQ(seq_of(p), 65533);
        EXPECT_EQ(p[12], 0x00);
        EXPECT_EQ(p[13], 0x10);
        EXPECT_EQ(((p[14] << 8) | p[15]), (c.frame - 7) << 3);
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 16, p.end()), std::vector<uint8_t>(frame.begin() + 7, frame.end()));
    }
    std::vector<uint8_t> f371(371, 0);
    Packets out;
    send_aac_rtp_packet(f371.data(), 371, 0, 0, [&](const uint8_t* p, int n) { out.emplace_back(p, p + n); });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][14], 0x0B);
    EXPECT_EQ(out[0][15], 0x60);
}

TEST(RtpTimestamp, Steps) {
    struct Case {
        uint32_t clock;
        uint32_t reference, first, second;
        uint32_t ts_after_first, ts_after_second;
    } cases[] = {
        // 40 ms apart: 3600 at 90 kHz, 1920 at 48 kHz.
        {90000, 1000, 1000, 1040, 0, 3600},
        {48000, 1000, 1000, 1040, 0, 1920},
        // The PLAY reference has no offset, items do: the first step saturates.
        {90000, 5000, 5000 + 2000000000u, 5000 + 2000000040u, 4294967295u, 3599},
        // Backwards: unchanged.
        {90000, 1000, 1040, 1000, 3600, 3600},
    };
    for (const Case& c : cases) {
        uint32_t ref = c.reference;
        uint32_t ts = 0;
        rtp_timestamp_step(c.first, ref, ts, c.clock);
        EXPECT_EQ(ts, c.ts_after_first);
        rtp_timestamp_step(c.second, ref, ts, c.clock);
        EXPECT_EQ(ts, c.ts_after_second);
        EXPECT_EQ(ref, c.second);
    }
}

}  // namespace

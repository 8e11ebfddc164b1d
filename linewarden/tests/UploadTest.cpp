// Chunked uploads: start, chunks, end with CRC, the key checks and what is stored.
#include "DaemonFixture.h"

#include <random>

using pc::Bytes;
using pc::chunk;
using pc::endFrame;
namespace fd = factorydata;

namespace {

Bytes randomKey(size_t len, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes k(len);
    for (auto& b : k) b = static_cast<uint8_t>(rng());
    return k;
}

}  // namespace

class UploadTest : public DaemonTest {
protected:
    // Sends the data in chunks of `size` bytes and expects an ACK(0) for each.
    void sendChunks(uint8_t cmd, const Bytes& data, size_t size = 241) {
        std::vector<Bytes> frames = pc::chunks(cmd, data, size);
        for (uint32_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(answers(frames[i]), std::vector<Bytes>{pc::ack(0, cmd, i + 1)}) << i;
    }
    void startFile(uint32_t id, uint32_t size, uint8_t type) {
        ASSERT_EQ(answers(pc::fileStart(id, size, type)), std::vector<Bytes>{pc::frame(0x41, {0, 0x00, 0xF1})});
    }
};

TEST_F(UploadTest, Hdcp1xKeyInThreeChunksWithWrongThenRightCrc) {
    makePartition();
    Bytes key = randomKey(512, 1);
    EXPECT_EQ(answers(pc::frame(0x00, pc::be32(42))), std::vector<Bytes>{pc::frame(0x02, {0, 0x00, 0xF1})});
    sendChunks(0x03, key);  // 241, 241, 30
    uint16_t crc = pc::crc16(key);
    EXPECT_EQ(answers(endFrame(0x04, crc ^ 0x0100)), std::vector<Bytes>{pc::frame(0x05, {1})});
    EXPECT_EQ(partition(fd::HDCP_Addr, 512), Bytes(512, 0xFF));  // nothing stored yet
    EXPECT_EQ(answers(endFrame(0x04, crc)), std::vector<Bytes>{pc::frame(0x05, {0})});

    EXPECT_EQ(partition(fd::HDCP_Addr, 512), key);
    unsigned sum = 0;
    for (uint8_t b : key) sum += b;
    uint16_t slot = static_cast<uint16_t>(0x10000 - (sum & 0xFFFF));
    EXPECT_EQ(partition(fd::HDCP_CRC_Addr, 2), (Bytes{static_cast<uint8_t>(slot), static_cast<uint8_t>(slot >> 8)}));
    EXPECT_EQ(partition(fd::HDCP_ID_Addr, 10), Bytes({'0', '0', '0', '0', '0', '0', '0', '0', '4', '2'}));
    EXPECT_EQ(answers(pc::frame(0x0E)), std::vector<Bytes>{pc::frame(0x0F, pc::be32(42))});
    EXPECT_EQ(answers(pc::frame(0x45, {1})), std::vector<Bytes>{pc::frame(0x46, pc::cat(pc::be32(42), {1}))});
    // The upload is closed after the store, and a new start sees the key present.
    EXPECT_EQ(answers(endFrame(0x04, crc)), std::vector<Bytes>{pc::frame(0x05, {4})});
    EXPECT_EQ(answers(pc::frame(0x00, pc::be32(7))), std::vector<Bytes>{pc::frame(0x02, {1, 0x00, 0xF1})});
}

TEST_F(UploadTest, ChunksOutsideAnOpenUploadAreDropped) {
    makePartition();
    Bytes data(10, 0x33);
    EXPECT_TRUE(send(chunk(0x03, 1, 1, data)).empty());  // nothing open
    EXPECT_TRUE(send(chunk(0x42, 1, 1, data)).empty());
    answers(pc::frame(0x00, pc::be32(1)));
    EXPECT_TRUE(send(chunk(0x08, 1, 1, data)).empty());           // another kind
    EXPECT_TRUE(send(chunk(0x42, 1, 1, data)).empty());           // a file chunk into a key upload
    EXPECT_TRUE(send(chunk(0x03, 2, 2, data)).empty());           // first chunk not numbered 1
    EXPECT_TRUE(send(pc::frame(0x03, pc::be32(1))).empty());      // shorter than 14 bytes
    EXPECT_EQ(answers(chunk(0x03, 4, 3, data)), std::vector<Bytes>{});  // still no buffer: dropped
    EXPECT_EQ(answers(chunk(0x03, 1, 3, data)), std::vector<Bytes>{pc::ack(0, 0x03, 1)});
    EXPECT_EQ(answers(chunk(0x03, 4, 3, data)), std::vector<Bytes>{pc::ack(2, 0x03, 4)});
    // An end of another kind finds no upload of its own.
    EXPECT_EQ(answers(endFrame(0x09, 0)), std::vector<Bytes>{pc::frame(0x0A, {4})});
}

TEST_F(UploadTest, Hdcp1xBufferIsNeverOverrun) {
    makePartition();
    answers(pc::frame(0x00, pc::be32(1)));
    Bytes part(241, 0x5A);
    for (uint32_t i = 1; i <= 4; ++i) ASSERT_EQ(answers(chunk(0x03, i, 6, part)), std::vector<Bytes>{pc::ack(0, 0x03, i)});
    // 964 bytes in a 1024-byte buffer: 241 more would run past it.
    EXPECT_EQ(answers(chunk(0x03, 5, 6, part)), std::vector<Bytes>{pc::ack(2, 0x03, 5)});
    EXPECT_EQ(answers(chunk(0x03, 5, 6, Bytes(60, 1))), std::vector<Bytes>{pc::ack(0, 0x03, 5)});
    EXPECT_EQ(answers(chunk(0x03, 6, 6, Bytes(1, 1))), std::vector<Bytes>{pc::ack(2, 0x03, 6)});
}

TEST_F(UploadTest, RestartedUploadForgetsEarlierChunks) {
    makePartition();
    Bytes key = randomKey(512, 2);
    answers(pc::frame(0x00, pc::be32(5)));
    answers(chunk(0x03, 1, 3, Bytes(241, 0x11)));
    answers(chunk(0x03, 2, 3, Bytes(241, 0x22)));
    answers(chunk(0x03, 3, 3, Bytes(30, 0x33)));  // last chunk seen for the old data
    // Chunk 1 again: the old bytes and the "last chunk seen" mark are gone.
    answers(chunk(0x03, 1, 3, Bytes(key.begin(), key.begin() + 241)));
    EXPECT_EQ(answers(endFrame(0x04, pc::crc16(Bytes(key.begin(), key.begin() + 241)))),
              std::vector<Bytes>{pc::frame(0x05, {2})});
    answers(chunk(0x03, 2, 3, Bytes(key.begin() + 241, key.begin() + 482)));
    answers(chunk(0x03, 3, 3, Bytes(key.begin() + 482, key.end())));
    EXPECT_EQ(answers(endFrame(0x04, pc::crc16(key))), std::vector<Bytes>{pc::frame(0x05, {0})});
    EXPECT_EQ(partition(fd::HDCP_Addr, 512), key);
}

TEST_F(UploadTest, Hdcp1xKeyLengthRules) {
    makePartition();
    struct Case {
        const char* what;
        Bytes key;
        uint8_t status;
    };
    Bytes withSum = randomKey(514, 3);
    unsigned s = 0;
    for (int i = 0; i < 510; ++i) s += withSum[i];
    unsigned expected = (0x10000u - (s % 65535u)) % 65535u;
    withSum[512] = static_cast<uint8_t>(expected);
    withSum[513] = static_cast<uint8_t>(expected >> 8);
    Bytes badSum = withSum;
    badSum[513] ^= 0xFF;
    const Case cases[] = {
        {"shorter than 512", randomKey(300, 4), 1},
        {"longer, embedded sum right, store takes 512 only", withSum, 2},
        {"longer, embedded sum wrong", badSum, 1},
        {"512 bytes of 0xFF", Bytes(512, 0xFF), 2},
    };
    for (const auto& c : cases) {
        answers(pc::frame(0x00, pc::be32(9)));
        sendChunks(0x03, c.key);
        EXPECT_EQ(answers(endFrame(0x04, pc::crc16(c.key))), std::vector<Bytes>{pc::frame(0x05, {c.status})}) << c.what;
        EXPECT_EQ(partition(fd::HDCP_Addr, 512), Bytes(512, 0xFF)) << c.what;
    }
}

TEST_F(UploadTest, CIPlusKeyUpload) {
    makePartition();
    Bytes key = randomKey(1000, 5);
    EXPECT_EQ(answers(pc::frame(0x06, pc::be32(77))), std::vector<Bytes>{pc::frame(0x07, {0, 0x00, 0xF1})});
    sendChunks(0x08, key);
    EXPECT_EQ(answers(endFrame(0x09, pc::crc16(key))), std::vector<Bytes>{pc::frame(0x0A, {0})});
    EXPECT_EQ(partition(fd::CIPlusKey_Addr, key.size()), key);
    EXPECT_EQ(partition(fd::CIPlusKey_LEN_Addr, 2), (Bytes{0xE8, 0x03}));
    EXPECT_EQ(answers(pc::frame(0x1B)), std::vector<Bytes>{pc::frame(0x1C, pc::be32(77))});
    // An all-zero key is refused by the store.
    answers(pc::frame(0x06, pc::be32(78)));
    sendChunks(0x08, Bytes(300, 0));
    EXPECT_EQ(answers(endFrame(0x09, pc::crc16(Bytes(300, 0)))), std::vector<Bytes>{pc::frame(0x0A, {2})});
}

TEST_F(UploadTest, Hdcp2xFiles) {
    makePartition();
    Bytes key = randomKey(1044, 6);
    startFile(0x01020304, 1044, 3);
    sendChunks(0x42, key);
    EXPECT_EQ(answers(endFrame(0x43, pc::crc16(key))), std::vector<Bytes>{pc::frame(0x44, {0})});
    EXPECT_EQ(partition(fd::HDCP2X_Addr, 1044), key);
    EXPECT_EQ(partition(fd::HDCP2X_ID_Addr, 10), Bytes({'0', '0', '1', '6', '9', '0', '9', '0', '6', '0'}));
    EXPECT_EQ(answers(pc::frame(0x45, {4})), std::vector<Bytes>{pc::frame(0x46, pc::cat(pc::be32(0x01020304), {4}))});

    Bytes old = randomKey(1010, 7);
    startFile(2, 1010, 4);
    sendChunks(0x42, old);
    EXPECT_EQ(answers(endFrame(0x43, pc::crc16(old))), std::vector<Bytes>{pc::frame(0x44, {2})});
    EXPECT_EQ(partition(fd::HDCP2X_Addr, 1044), key);
}

TEST_F(UploadTest, FileSizeIsHeldToTheAnnouncement) {
    makePartition();
    EXPECT_TRUE(answers(pc::fileStart(1, 100, 0)).empty());  // type 0
    EXPECT_TRUE(answers(pc::fileStart(1, 100, 10)).empty());
    startFile(1, 100, 5);
    EXPECT_EQ(answers(chunk(0x42, 1, 2, Bytes(90, 'a'))), std::vector<Bytes>{pc::ack(0, 0x42, 1)});
    EXPECT_EQ(answers(endFrame(0x43, pc::crc16(Bytes(90, 'a')))), std::vector<Bytes>{pc::frame(0x44, {4})});
    EXPECT_EQ(answers(chunk(0x42, 2, 2, Bytes(11, 'b'))), std::vector<Bytes>{pc::ack(2, 0x42, 2)});
    EXPECT_EQ(answers(chunk(0x42, 2, 2, Bytes(10, 'b'))), std::vector<Bytes>{pc::ack(0, 0x42, 2)});
}

TEST_F(UploadTest, OversizedFileIsRefusedAtStart) {
    makePartition();
    EXPECT_EQ(answers(pc::fileStart(1, 6145, 3)), std::vector<Bytes>{pc::ack(2, 0x40)});
    EXPECT_TRUE(send(chunk(0x42, 1, 1, Bytes(100, 1))).empty());
    EXPECT_EQ(answers(pc::fileStart(1, 0xFFFFFFFF, 3)), std::vector<Bytes>{pc::ack(2, 0x40)});
    startFile(1, 6144, 2);
}

TEST_F(UploadTest, CustomerFiles) {
    makePartition();
    Bytes id(50, 'D');
    startFile(3, 50, 5);
    sendChunks(0x42, id);
    EXPECT_EQ(answers(endFrame(0x43, pc::crc16(id))), std::vector<Bytes>{pc::frame(0x44, {0})});
    EXPECT_EQ(partition(fd::CommonData_Addr + 30, 41), pc::cat({40}, Bytes(40, 'D')));
    EXPECT_EQ(answers(pc::frame(0x45, {5})), std::vector<Bytes>{pc::frame(0x46, pc::cat(pc::be32(0), {5}))});
    startFile(3, 10, 6);
    sendChunks(0x42, Bytes(10, 'E'));
    EXPECT_EQ(answers(endFrame(0x43, pc::crc16(Bytes(10, 'E')))), std::vector<Bytes>{pc::frame(0x44, {2})});
}

TEST_F(UploadTest, FileEndSendsTwoHeartbeatsBeforeItsStatus) {
    makePartition();
    startFile(3, 10, 6);
    sendChunks(0x42, Bytes(10, 'E'));
    auto got = send(endFrame(0x43, pc::crc16(Bytes(10, 'E'))));
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.back(), pc::frame(0x44, {2}));
    EXPECT_EQ(got[got.size() - 2], pc::heartbeat(0x43));
    EXPECT_EQ(got[got.size() - 3], pc::heartbeat(0x43));
}

TEST_F(UploadTest, CrcMatchWithoutLastChunkStoresNothing) {
    makePartition();
    Bytes key = randomKey(512, 8);
    answers(pc::frame(0x00, pc::be32(1)));
    answers(chunk(0x03, 1, 3, Bytes(key.begin(), key.begin() + 241)));
    answers(chunk(0x03, 2, 3, Bytes(key.begin() + 241, key.begin() + 482)));
    EXPECT_EQ(answers(endFrame(0x04, pc::crc16(Bytes(key.begin(), key.begin() + 482)))),
              std::vector<Bytes>{pc::frame(0x05, {2})});
    answers(chunk(0x03, 3, 3, Bytes(key.begin() + 482, key.end())));
    EXPECT_EQ(answers(endFrame(0x04, pc::crc16(key))), std::vector<Bytes>{pc::frame(0x05, {0})});
}

// A type byte that names no upload kind never becomes one: like 0 and 10, the start gets no
// answer, no upload is open afterwards, and the next valid frame is answered.
TEST_F(UploadTest, FileTypeOutsideTheKindsGetsNoAnswer) {
    makePartition();
    for (uint8_t type : {0, 10, 11, 15, 16, 50, 255}) {
        EXPECT_TRUE(send(pc::fileStart(1, 100, type)).empty()) << int(type);
        EXPECT_EQ(g_KeyInfo.m_KeyLive, EN_NONE_KEY) << int(type);
        EXPECT_TRUE(send(chunk(0x42, 1, 1, Bytes(100, 1))).empty()) << int(type);
        startFile(1, 100, 9);
        // The type is judged before the size: an oversized start of such a type is silent too.
        EXPECT_TRUE(send(pc::fileStart(1, 6145, type)).empty()) << int(type);
        startFile(2, 6144, 2);
    }
}

// Frame checks, routing, acknowledgements, the command table and the heartbeat.
#include "DaemonFixture.h"

#include <cutils/properties.h>

#include "testing/Capture.h"

using pc::Bytes;

namespace {

// Sends raw request frames to the daemon and compares the frames it returns byte for byte,
// heartbeats included. pc::frame and pc::ack build the requests and the expected answers, while
// the backend plays the TV side: a test sets its fields to script what it gives, then asks
// called() whether a command reached it. The factory data tests also create or remove the
// partition file, so one command can be seen with and without storage. What one send() leaves in
// the partition or the keypad memory is seen by the next within a test, so the order of the sends
// matters.
Bytes withLastByte(Bytes f, uint8_t k) {
    f.back() = k;
    return f;
}

}  // namespace

TEST_F(DaemonTest, ToolVersionVectors) {
    // The last byte brings the sum of L and all that follows it to zero modulo 256; the two header
    // bytes are left out. Request: 06+03+27 = 30 hex, so D0. Answer: 09+03+28+02+01+06 = 3D hex,
    // so C3. L counts the whole frame, header and checksum included.
    const Bytes request = {0xFF, 0x33, 0x06, 0x03, 0x27, 0xD0};
    EXPECT_EQ(pc::frame(0x27), request);  // the peer's own encoder agrees with the vector
    auto got = send(request);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Bytes{0xFF, 0x33, 0x09, 0x03, 0x28, 0x02, 0x01, 0x06, 0xC3}));
}

TEST_F(DaemonTest, InvalidFramesAndForeignProtocolsGetSilence) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Rows with a changed L carry a checksum that fits it (07+03+27 = 31 hex, so CF), and the
    // header bytes are outside the sum, so D0 still fits there. Otherwise the checksum test would
    // hide the check the row is meant for.
    const Case cases[] = {
        {"bad checksum", withLastByte(pc::frame(0x27), 0xD1)},
        {"protocol 1", pc::frame(0x27, {}, 1)},
        {"protocol 2", pc::frame(0x27, {}, 2)},
        {"bad first header byte", {0xFE, 0x33, 0x06, 0x03, 0x27, 0xD0}},
        {"bad second header byte", {0xFF, 0x34, 0x06, 0x03, 0x27, 0xD0}},
        {"L above the bytes read", {0xFF, 0x33, 0x07, 0x03, 0x27, 0xCF}},
        {"L below 6", {0xFF, 0x33, 0x05, 0x03, 0x27, 0xD1}},
        {"too short to be a frame", {0xFF, 0x33, 0x06}},
        {"ignored command 0x10", pc::frame(0x10)},
        {"ignored command 0x18", pc::frame(0x18, {1, 2})},
    };
    for (const auto& c : cases) EXPECT_TRUE(send(c.bytes).empty()) << c.what;
}

TEST_F(DaemonTest, UnknownProtocolIsAnsweredWithUnknown) {
    auto p0 = send(pc::frame(0x27, {}, 0));
    ASSERT_EQ(p0.size(), 1u);
    EXPECT_EQ(p0[0], pc::ack(1, 0x27, 0));
    // Byte 5 is the first data byte, which in an ack holds the result code.
    EXPECT_EQ(p0[0][5], 1);
    // Bit 7 set: a 16-bit protocol that is never 3, the command stays byte 4.
    auto p83 = send(pc::frame(0x27, {}, 0x83));
    ASSERT_EQ(p83.size(), 1u);
    // The expected bytes are those of the protocol 0 case, so 0x83 is not carried back in the
    // answer.
    EXPECT_EQ(p83[0], pc::ack(1, 0x27, 0));
}

TEST_F(DaemonTest, OnlyTheFirstFrameOfOneReadIsHandled) {
    // 0x27 is answered with 0x28 and 0x35 with 0x36, so a single answer with 0x28 in byte 4 means
    // the second frame got none.
    auto got = send(pc::cat(pc::frame(0x27), pc::frame(0x35)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][4], 0x28);
    // A frame split over two reads is lost, both halves.
    Bytes f = pc::frame(0x27);
    // Three bytes are too short for a frame and the rest starts with 03 instead of FF. Nothing is
    // kept between reads that could join them.
    EXPECT_TRUE(send(Bytes(f.begin(), f.begin() + 3)).empty());
    EXPECT_TRUE(send(Bytes(f.begin() + 3, f.end())).empty());
}

TEST_F(DaemonTest, CommandTableLengthsAndFixedAnswers) {
    struct Case {
        const char* what;
        Bytes request;
        // The full sequence in order; an empty list means silence, so one extra heartbeat fails
        // the row.
        std::vector<Bytes> answer;  // heartbeats included
    };
    // L is 6 plus the data bytes, so frame(0x12, {0}) has L 7. Code 2 answers a wrong length or a
    // refused value, code 1 a command outside the table. 0x47 and 0x55 without data are silent
    // instead of giving code 2.
    const Case cases[] = {
        {"0x12 with L 7", pc::frame(0x12, {0}), {pc::ack(2, 0x12)}},
        {"0x27 with L 7", pc::frame(0x27, {0}), {pc::ack(2, 0x27)}},
        {"0x0B with L 11", pc::frame(0x0B, {1, 2, 3, 4, 5}), {pc::ack(2, 0x0B)}},
        {"0x00 with L 9", pc::frame(0x00, {0, 0, 0}), {pc::ack(2, 0x00)}},
        {"0x04 with L 7", pc::frame(0x04, {0}), {pc::ack(2, 0x04)}},
        {"0x40 with L 14", pc::frame(0x40, Bytes(8, 0)), {pc::ack(2, 0x40)}},
        {"unknown 0x56", pc::frame(0x56), {pc::ack(1, 0x56)}},
        {"unknown 0x60", pc::frame(0x60), {pc::ack(1, 0x60)}},
        {"unknown 0x01", pc::frame(0x01), {pc::ack(1, 0x01)}},
        {"unknown 0xFF", pc::frame(0xFF), {pc::ack(1, 0xFF)}},
        {"source 33 refused", pc::frame(0x16, {33}), {pc::ack(2, 0x16)}},
        {"pin 7 refused", pc::frame(0x1A, {7, 0}), {pc::ack(2, 0x1A)}},
        {"level 2 refused", pc::frame(0x1A, {6, 2}), {pc::ack(2, 0x1A)}},
        {"pin 6 level 1", pc::frame(0x1A, {6, 1}), {pc::ack(0, 0x1A)}},
        {"file id of type 7", pc::frame(0x45, {7}), {pc::frame(0x46, {0, 0, 0, 0, 7})}},
        {"keypad control L 6: no answer", pc::frame(0x47), {}},
        {"keypad control", pc::frame(0x47, {1}), {pc::ack(3, 0x47)}},
        {"set panel id", pc::frame(0x48, {1}), {pc::ack(3, 0x48)}},
        {"get panel id", pc::frame(0x49), {pc::ack(3, 0x49)}},
        {"set device id, no data", pc::frame(0x50), {pc::ack(0, 0x50)}},
        {"set device id", pc::frame(0x50, {1, 2, 3}), {pc::ack(0, 0x50)}},
        {"get device id", pc::frame(0x51), {}},
        {"get device id with L 7", pc::frame(0x51, {0}), {pc::ack(2, 0x51)}},
        {"common data shorter than 7", pc::frame(0x55), {}},
        {"Bluetooth", pc::frame(0x38), {pc::heartbeat(0x38), pc::heartbeat(0x38), pc::frame(0x39, {2})}},
        {"USB ports without devices", pc::frame(0x53), {pc::frame(0x54, {1, 1, 1, 1, 6, 2, 2, 2, 2, 2})}},
        {"USB count", pc::frame(0x35), {pc::frame(0x36, {0})}},
        {"fixed checksum text without middleware", pc::frame(0x57), {pc::frame(0x58)}},
        {"CI status without middleware", pc::frame(0x29),
         {pc::heartbeat(0x29), pc::heartbeat(0x29), pc::frame(0x30, {1})}},
        {"unserved common request", pc::frame(0x55, {3, 'x'}),
         {pc::heartbeat(0x55), pc::heartbeat(0x55), pc::frame(0x56, {3, 0})}},
    };
    for (const auto& c : cases) EXPECT_EQ(send(c.request), c.answer) << c.what;
}

TEST_F(DaemonTest, SetSourceSendsHeartbeatThenAcksWhateverTheSwitchGave) {
    auto got = send(pc::frame(0x16, {8}));
    EXPECT_EQ(got, (std::vector<Bytes>{pc::heartbeat(0x16), pc::ack(0, 0x16)}));
    EXPECT_TRUE(backend.called("SetInputSource 8"));
    send(pc::frame(0x16, {33}));
    // 33 is answered with code 2, as the command table test shows, and must not get as far as the
    // backend.
    EXPECT_FALSE(backend.called("SetInputSource 33"));
}

// Refused or not, a request the TV side got is acknowledged OK; one that never reached it (the
// middleware gone) is answered with the TV side's error.
TEST_F(DaemonTest, MiddlewareCommandsSayWhenTheMiddlewareIsGone) {
    // gone decides the result code, 3 instead of 0, while switched changes nothing in the answer.
    // The heartbeats depend on the command: one for the source, two for the channel, none for the
    // volume.
    struct Case {
        const char* what;
        bool gone;
        int switched;
        Bytes request;
        std::vector<Bytes> answer;
    } cases[] = {
        {"source switched", false, 1, pc::frame(0x16, {8}), {pc::heartbeat(0x16), pc::ack(0, 0x16)}},
        {"source refused", false, 0, pc::frame(0x16, {8}), {pc::heartbeat(0x16), pc::ack(0, 0x16)}},
        {"source, middleware gone", true, 1, pc::frame(0x16, {8}), {pc::heartbeat(0x16), pc::ack(3, 0x16)}},
        {"volume, middleware gone", true, 1, pc::frame(0x17, {20}), {pc::ack(3, 0x17)}},
        {"channel", false, 1, pc::frame(0x19, {0, 2}), {pc::heartbeat(0x19), pc::heartbeat(0x19), pc::ack(0, 0x19)}},
        {"channel, middleware gone", true, 1, pc::frame(0x19, {0, 2}),
         {pc::heartbeat(0x19), pc::heartbeat(0x19), pc::ack(3, 0x19)}},
    };
    for (const auto& c : cases) {
        backend.middlewareGone = c.gone;
        backend.switched = c.switched;
        EXPECT_EQ(send(c.request), c.answer) << c.what;
    }
    // Before the factory API exists there is no middleware either.
    setFacBackend(nullptr);
    // No backend at all gives the same answers as a backend whose middleware is gone, the source's
    // heartbeat included.
    EXPECT_EQ(send(pc::frame(0x16, {8})), (std::vector<Bytes>{pc::heartbeat(0x16), pc::ack(3, 0x16)}));
    EXPECT_EQ(send(pc::frame(0x17, {20})), std::vector<Bytes>{pc::ack(3, 0x17)});
    setFacBackend(&backend);
}

TEST_F(DaemonTest, VolumeIsClampedTo100) {
    // 150 is out of range, yet it is answered with OK and passed on as 100 instead of being
    // refused. 42 passes unchanged.
    EXPECT_EQ(send(pc::frame(0x17, {150})), std::vector<Bytes>{pc::ack(0, 0x17)});
    EXPECT_TRUE(backend.called("SetVolume 100"));
    send(pc::frame(0x17, {42}));
    EXPECT_TRUE(backend.called("SetVolume 42"));
}

TEST_F(DaemonTest, ChecksumTextIsCutAt60) {
    // 70 characters go in and 60 come out, which makes a frame with L 66. A shorter text is sent
    // at its own length, without padding or a terminator.
    backend.checksum = std::string(70, 'c');
    auto got = send(pc::frame(0x12));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], pc::frame(0x13, Bytes(60, 'c')));
    backend.checksum = "BUILD.1";
    EXPECT_EQ(send(pc::frame(0x12))[0], pc::frame(0x13, Bytes({'B', 'U', 'I', 'L', 'D', '.', '1'})));
}

TEST_F(DaemonTest, FactoryKeyIsAcknowledgedBeforeItActs) {
    // The ack comes alone, without a heartbeat, and the data byte reaches the backend unchanged as
    // the key number.
    EXPECT_EQ(send(pc::frame(0x37, {8})), std::vector<Bytes>{pc::ack(0, 0x37)});
    EXPECT_TRUE(backend.called("sendKeyEvent 8"));
}

TEST_F(DaemonTest, KeypadPressIsReportedOnce) {
    // The backend reads digits 2, none, 2 again, an out-of-range 9, then 3.
    backend.keypad = {2, 7, 2, 9, 3};
    // Digit d is reported as bit d: 2 gives 04 and 3 gives 08, while 7 and 9 give 00. The second 2
    // gives 00 although a 7 came between, so the last reported digit is remembered across an idle
    // reading.
    const uint8_t want[] = {0x04, 0x00, 0x00, 0x00, 0x08};
    for (uint8_t bits : want) EXPECT_EQ(send(pc::frame(0x1D)), std::vector<Bytes>{pc::frame(0x1E, {bits})});
}

TEST_F(DaemonTest, LongCommandKeepsThePcWaitingAndEndsWithItsAnswer) {
    backend.changeChannelMs = 2300;
    // The channel is sent high byte first: 1 * 256 + 2 = 258.
    auto got = send(pc::frame(0x19, {0x01, 0x02}), 1500);
    // In 2300 ms there are two heartbeats at the start, about two more while the command runs,
    // then the ack: five frames. The bounds 4 and 6 leave room for one heartbeat either way. The
    // ASSERT also protects got.back() below.
    ASSERT_GE(got.size(), 4u);
    // Two heartbeats at the start, about one a second after, the answer last and nothing after it.
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], pc::heartbeat(0x19)) << i;
    EXPECT_LE(got.size(), 6u);
    EXPECT_EQ(got.back(), pc::ack(0, 0x19));
    EXPECT_TRUE(backend.called("ChangeChannel 258"));
}

TEST_F(DaemonTest, MacAddressWithoutPartitionReadsAsZeros) {
    // Without storage a read is still answered, with six zeros, while a burn is reported as failed
    // with code 1.
    EXPECT_EQ(send(pc::frame(0x0C)), std::vector<Bytes>{pc::frame(0x0D, Bytes(6, 0))});
    EXPECT_EQ(send(pc::frame(0x0B, {0, 0x11, 0x22, 0x33, 0x44, 0x55})), std::vector<Bytes>{pc::ack(1, 0x0B)});
}

TEST_F(DaemonTest, MacAddressBurnAndRead) {
    makePartition();
    // An erased partition does not read as six times FF: the last byte is F0.
    EXPECT_EQ(send(pc::frame(0x0C)), std::vector<Bytes>{pc::frame(0x0D, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0})});
    EXPECT_EQ(send(pc::frame(0x0B, {0, 0x11, 0x22, 0x33, 0x44, 0x55})), std::vector<Bytes>{pc::ack(0, 0x0B)});
    EXPECT_EQ(send(pc::frame(0x0C)), std::vector<Bytes>{pc::frame(0x0D, {0, 0x11, 0x22, 0x33, 0x44, 0x55})});
    std::ifstream journal(root / "/tmp/sys_control.journal");
    std::string line;
    // Taking just the first line means that no other sys_control command may be logged before
    // ReloadMAC. Its argument is the six bytes as hex digits without separators.
    std::getline(journal, line);
    EXPECT_EQ(line, "ReloadMAC 001122334455");
}

TEST_F(DaemonTest, BarcodeUpToFirstNul) {
    makePartition();
    EXPECT_TRUE(send(pc::frame(0x20)).empty());  // erased: no valid barcode, no answer
    EXPECT_EQ(send(pc::frame(0x1F, {'S', 'N', '4', '2', 0, 'x'})), std::vector<Bytes>{pc::ack(0, 0x1F)});
    // The record is a length byte followed by the characters. The input is cut at its 00, so
    // length 4 is stored and the x is lost.
    EXPECT_EQ(partition(factorydata::BarCode_Addr, 5), (Bytes{4, 'S', 'N', '4', '2'}));
    EXPECT_EQ(send(pc::frame(0x20)), std::vector<Bytes>{pc::frame(0x21, {'S', 'N', '4', '2'})});
    // No data stores an empty record, which later reads refuse.
    EXPECT_EQ(send(pc::frame(0x1F)), std::vector<Bytes>{pc::ack(0, 0x1F)});
    EXPECT_TRUE(send(pc::frame(0x20)).empty());
    // 30 characters are refused by the store, yet acknowledged.
    EXPECT_EQ(send(pc::frame(0x1F, Bytes(30, 'A'))), std::vector<Bytes>{pc::ack(0, 0x1F)});
    // The length byte is still the 0 of the empty record stored before, so the refused write left
    // it alone. The ack tells that the command arrived, not that the text was stored.
    EXPECT_EQ(partition(factorydata::BarCode_Addr, 1), Bytes{0});
    // Yet 30 stored by the factory data library are read back whole.
    setPartition(factorydata::BarCode_Addr, pc::cat({30}, Bytes(30, 'B')));
    // Reading accepts a length that writing through 0x1F refuses, so the two directions must not
    // share one limit.
    EXPECT_EQ(send(pc::frame(0x20)), std::vector<Bytes>{pc::frame(0x21, Bytes(30, 'B'))});
}

TEST_F(DaemonTest, KsvIsSentInReverse) {
    makePartition();
    setPartition(factorydata::HDCP_Addr, {0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(send(pc::frame(0x22)), std::vector<Bytes>{pc::frame(0x23, {0x55, 0x44, 0x33, 0x22, 0x11})});
    std::filesystem::remove(factorydata::partitionPath());
    // A missing partition gives silence here, unlike the MAC address, which then reads as zeros.
    EXPECT_TRUE(send(pc::frame(0x22)).empty());
}

// Without a middleware client the checksum texts still follow their commands' rule: the build id
// (or "No_CheckSum" when it is empty) and the display time, each cut at 60 characters.
TEST_F(DaemonTest, ChecksumTextsWithoutMiddlewareComeFromProperties) {
    MissingFacBackend missing;
    setFacBackend(&missing);
    // The table below keeps c_str() pointers into these strings, so they must outlive it
    // unchanged.
    const std::string b70(70, 'b'), d70(70, 'd');
    struct Case {
        const char* what;
        const char* buildId;      // nullptr: unset
        const char* displayTime;  // nullptr: unset
        Bytes checksum;
        Bytes fixed;
    } cases[] = {
        {"unset", nullptr, nullptr, Bytes({'N', 'o', '_', 'C', 'h', 'e', 'c', 'k', 'S', 'u', 'm'}), {}},
        {"set", "BUILD.7", "12:30", Bytes({'B', 'U', 'I', 'L', 'D', '.', '7'}), Bytes({'1', '2', ':', '3', '0'})},
        {"long", b70.c_str(), d70.c_str(), Bytes(60, 'b'), Bytes(60, 'd')},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot own;  // ro.* properties are written once
        // Unset means no property at all, not an empty one. 0x12 then falls back to No_CheckSum,
        // and 0x57 gets a 0x58 without data.
        if (c.buildId != nullptr) {
            ASSERT_EQ(property_set("ro.build.id", c.buildId), 0);
        }
        if (c.displayTime != nullptr) {
            ASSERT_EQ(property_set("ro.zelk.displayTime", c.displayTime), 0);
        }
        testing_support::StderrCapture log(own / "/log.txt");
        EXPECT_EQ(send(pc::frame(0x12)), std::vector<Bytes>{pc::frame(0x13, c.checksum)}) << c.what;
        std::string checksumLog = log.text();
        // A second capture file keeps the messages of the two commands apart, so one cannot
        // satisfy the check on the other.
        testing_support::StderrCapture log2(own / "/log2.txt");
        EXPECT_EQ(send(pc::frame(0x57)), std::vector<Bytes>{pc::frame(0x58, c.fixed)}) << c.what;
        std::string fixedLog = log2.text();
        // Of these rows just the 70-character one ends at 60, so a size of 60 marks the cut. The
        // log line must appear for it and be absent for the others; its wording differs between
        // the commands and is matched literally.
        bool cut = c.checksum.size() == 60;
        EXPECT_EQ(checksumLog.find("len >= CheckSumLength ,just catch 30 words") != std::string::npos, cut) << c.what;
        EXPECT_EQ(fixedLog.find("len >= CheckSumLength ,just catch 60 words") != std::string::npos, cut) << c.what;
    }
    // missing is destroyed when the test ends, so the daemon must be pointed back at the fixture's
    // backend first.
    setFacBackend(&backend);
}

// The stub side in one process: requests built by hand, for what the protocol's stub does
// differently from the proxy and for what a well-behaved proxy never sends.
#include <gtest/gtest.h>
#include <playerimpl/IPlayerImpl.h>
#include <playerimpl/PlayerImplDefaults.h>

#include <algorithm>

#include <string>
#include <vector>

#include "PlayerFixture.h"

using namespace android;

namespace {

// A service that notes each call and answers a few operations with values easy to recognise in a
// reply; PlayerImplDefaults supplies the rest. The tests transact on it directly in their own
// process, so calls run on the test's thread and the fields need no lock.
class RecordingPlayer : public PlayerImplDefaults {
public:
    struct Call {
        uint32_t code;
        std::string name;
        std::string arguments;
    };
    std::vector<Call> calls;
    // Start at 99, a value no case sends, so a 0 seen later must have been passed in by the stub.
    uint32_t logoWidthIn = 99, logoHeightIn = 99;
    // The block count getAudioInfo will report; a test sets it before the transaction, also to
    // values outside the valid range.
    int16_t audioEntries = 0;
    bool audioClearOnEntry = false;
    uint32_t pixelsAsked = 0;

    bool getLogoData(uint8_t* data, uint32_t& w, uint32_t& h) override {
        logoWidthIn = w;
        logoHeightIn = h;
        // Byte k holds the low eight bits of k, so a shifted or cut image shows up in the reply.
        for (uint32_t k = 0; k < kLogoDataBytes; ++k) data[k] = static_cast<uint8_t>(k);
        w = 320;
        h = 240;
        return true;
    }
    bool getChannelLogoARGB(uint32_t* pixels, uint32_t n, uint32_t& w, uint32_t& h) override {
        pixelsAsked = n;
        for (uint32_t k = 0; k < n; ++k) pixels[k] = 0xFF000000u + k;
        w = 8;
        h = 4;
        return true;
    }
    void getAudioInfo(DtvAudioInfo& info) override {
        // Looks at the record before writing to it, since the assignments below would hide whether
        // the stub had cleared it.
        audioClearOnEntry = info.audLangNum == 0 && info.audInfo[0].audPid == 0;
        info.audLangNum = audioEntries;
        // Fills every block whatever the count says, so the size of the reply shows how many the
        // stub chose to send.
        for (int k = 0; k < kMaxAudioInfo; ++k) info.audInfo[k].audPid = 1000 + k;
        info.currentAudioIndex = 1;
        info.currentChannelMode = 2;
    }
    uint8_t getAirChannelType() override { return 2; }
    void setCurrentEventStatus(uint32_t, bool) override {}
    int32_t getCurrentEventStatus(uint32_t type) override { return static_cast<int32_t>(type) * 10; }
    bool GetDemodDVBTInfo(Dtv_Demod_DVBT_info* t) override {
        t->u16Version = 0x0102;
        return true;
    }
    bool GetDemodDVBCInfo(Dtv_Demod_DVBC_info* c) override {
        c->u32IFFreq = 36000;
        return true;
    }

protected:
    // Receives the operation's code, name and arguments as text, the same form the catalogue's
    // calls return, so the two can be compared as strings.
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        calls.push_back(Call{code, name, arguments});
    }
};

// With right set to false it writes the token of the callback interface: well formed, but not the
// one this stub accepts.
void token(Parcel& p, bool right = true) {
    p.writeInterfaceToken(right ? IPlayerImpl::descriptor : String16("halvo.IPlayerImplClient"));
}

// Reads n int32 values starting at byte offset from, and moves the reply's read position. Reading
// past the end gives 0, so the tests also check dataSize().
std::vector<int32_t> words(const Parcel& reply, size_t from, size_t n) {
    std::vector<int32_t> v;
    reply.setDataPosition(from);
    for (size_t k = 0; k < n; ++k) v.push_back(reply.readInt32());
    return v;
}

}  // namespace

// Every operation: the stub reads what the proxy wrote, in the same order, into the same
// operation; the codes are those of the interface, each once.
TEST(PlayerStub, EveryOperationArrivesWithItsArguments) {
    sp<RecordingPlayer> stub = new RecordingPlayer();
    // The proxy is given the local stub as its remote, so a call runs straight through to it and
    // is already recorded when callConnection returns.
    sp<IPlayerImpl> proxy = new BpPlayerImpl(sp<IBinder>(stub.get()));
    std::vector<uint32_t> codes;
    for (const auto& e : playertest::catalogue()) {
        SCOPED_TRACE(e.name);
        stub->calls.clear();
        const std::string expected = e.callConnection(*proxy);
        ASSERT_EQ(stub->calls.size(), 1u);
        EXPECT_EQ(stub->calls[0].code, e.code);
        EXPECT_EQ(stub->calls[0].name, e.name);
        EXPECT_EQ(stub->calls[0].arguments, expected);
        codes.push_back(e.code);
    }
    EXPECT_EQ(codes.size(), 149u);
    // Both adjacent_find, which sees only neighbouring equals, and binary_search below need sorted
    // codes. Together the checks fix the whole set: 1 to 160 less the 11 absent codes leaves 149.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "a code twice";
    for (uint32_t none : {27u, 42u, 43u, 44u, 45u, 47u, 48u, 155u, 156u, 157u, 158u})
        EXPECT_FALSE(std::binary_search(codes.begin(), codes.end(), none)) << none;
    EXPECT_EQ(codes.front(), 1u);
    EXPECT_EQ(codes.back(), 160u);
}

// The logo data's stub reads a width and a height from the request (the proxy sends none, so
// they read 0) and answers the image padded to 2596 bytes, then width, height, result.
TEST(PlayerStub, LogoDataReadsTwoWords) {
    struct Case {
        std::vector<int32_t> sent;
        uint32_t w, h;
    };
    for (const Case& c : {Case{{}, 0, 0}, Case{{7, 9}, 7, 9}}) {
        sp<RecordingPlayer> stub = new RecordingPlayer();
        Parcel data, reply;
        token(data);
        for (int32_t v : c.sent) data.writeInt32(v);
        ASSERT_EQ(stub->transact(IPlayerImpl::ISDB_GET_DTV_LOGO_DATA, data, &reply), NO_ERROR);
        EXPECT_EQ(stub->logoWidthIn, c.w);
        EXPECT_EQ(stub->logoHeightIn, c.h);
        // The padded image is followed by three words of 4 bytes, 2608 bytes in all.
        ASSERT_EQ(reply.dataSize(), 2596u + 12u);
        // Index 2592 is the last image byte and holds 32, the low byte of 2592. The next one would
        // hold 33 if it belonged to the image, so the 0 there shows padding.
        EXPECT_EQ(reply.data()[2592], 2592 & 0xFF);
        EXPECT_EQ(reply.data()[2593], 0);  // padding
        EXPECT_EQ(words(reply, 2596, 3), (std::vector<int32_t>{320, 240, 1}));
    }
}

// The pixel count is the client's: up to what a reply can carry it is served, above it the stub
// answers false without asking the service (nor allocating).
TEST(PlayerStub, ChannelLogoPixelCount) {
    struct Case {
        uint32_t count;
        bool served;
    };
    // The limit applies to the pixel count itself, not to its size in bytes. The large values
    // matter because four bytes per pixel overflows 32 bits: 0x40000000 * 4 wraps to 0, which
    // would look small to a check made after multiplying.
    for (const Case& c : {Case{0, true}, Case{3, true}, Case{clientframework::kMaxWireBytes, true},
                          Case{clientframework::kMaxWireBytes + 1, false}, Case{0x40000000u, false},
                          Case{0xFFFFFFFFu, false}}) {
        SCOPED_TRACE(c.count);
        sp<RecordingPlayer> stub = new RecordingPlayer();
        Parcel data, reply;
        token(data);
        // The count travels as an int32, so 0xFFFFFFFF goes out as -1 and must be taken as
        // unsigned on arrival.
        data.writeInt32(static_cast<int32_t>(c.count));
        ASSERT_EQ(stub->transact(IPlayerImpl::ISDB_GETCHANNELLOGOARGB, data, &reply), NO_ERROR);
        if (!c.served) {
            EXPECT_EQ(stub->pixelsAsked, 0u);  // the service was not asked
            // A refusal is the result word alone, with no pixels, width or height before it.
            EXPECT_EQ(words(reply, 0, 1), std::vector<int32_t>{0});
            EXPECT_EQ(reply.dataSize(), 4u);
            continue;
        }
        EXPECT_EQ(stub->pixelsAsked, c.count);
        // One word per pixel, then width, height and result: a count of 3 gives 24 bytes, with the
        // last three words starting at byte 12.
        ASSERT_EQ(reply.dataSize(), (c.count + 3) * 4u);
        // Pixel 2, at byte 8, exists only from a count of 3 upwards.
        if (c.count >= 3) {
            EXPECT_EQ(words(reply, 8, 1)[0], static_cast<int32_t>(0xFF000002u));
        }
        EXPECT_EQ(words(reply, c.count * 4, 3), (std::vector<int32_t>{8, 4, 1}));
    }
}

// The audio record is cleared before the call and at most 16 blocks go out, with the count of
// blocks that do.
TEST(PlayerStub, AudioInfoWritesAtMostSixteenBlocks) {
    struct Case {
        int16_t entries;
        int32_t count;
    };
    // The count is held between 0 and 16 in the reply: 20 goes out as 16 and -3 as 0.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{16, 16}, Case{20, 16}, Case{-3, 0}}) {
        SCOPED_TRACE(c.entries);
        sp<RecordingPlayer> stub = new RecordingPlayer();
        stub->audioEntries = c.entries;
        Parcel data, reply;
        token(data);
        ASSERT_EQ(stub->transact(IPlayerImpl::DTV_GET_AUDIO_INFO, data, &reply), NO_ERROR);
        EXPECT_TRUE(stub->audioClearOnEntry);
        // Three leading words (count, current index, channel mode), then 11 words per block: 2
        // blocks make 25 words or 100 bytes, and the first block starts at byte 12.
        ASSERT_EQ(reply.dataSize(), (3u + 11u * static_cast<uint32_t>(c.count)) * 4u);
        EXPECT_EQ(words(reply, 0, 3), (std::vector<int32_t>{c.count, 1, 2}));
        if (c.count > 0) {
            EXPECT_EQ(words(reply, 12, 1)[0], 1000);  // a block starts with audPid
        }
    }
}

// Codes the proxy sends and the stub must answer too.
TEST(PlayerStub, MirrorCasesAreAnswered) {
    sp<RecordingPlayer> stub = new RecordingPlayer();
    {
        Parcel data, reply;
        token(data);
        ASSERT_EQ(stub->transact(100, data, &reply), NO_ERROR);
        // The uint8_t answer 2 comes back widened to a full word.
        EXPECT_EQ(words(reply, 0, 1)[0], 2);
    }
    {
        Parcel data, reply;
        token(data);
        data.writeInt32(5);
        data.writeInt32(1);
        ASSERT_EQ(stub->transact(102, data, &reply), NO_ERROR);
        // A void operation leaves the reply empty, without even a result word.
        EXPECT_EQ(reply.dataSize(), 0u);
    }
    {
        Parcel data, reply;
        token(data);
        data.writeInt32(5);
        ASSERT_EQ(stub->transact(103, data, &reply), NO_ERROR);
        // The fake answers ten times the type it was given, so 50 proves that the 5 was read from
        // the request.
        EXPECT_EQ(words(reply, 0, 1)[0], 50);
    }
    {
        Parcel data, reply;
        token(data);
        ASSERT_EQ(stub->transact(104, data, &reply), NO_ERROR);
        // The record's 28 bytes come first and the result word follows them at offset 28.
        ASSERT_EQ(reply.dataSize(), 28u + 4u);
        // The version 0x0102 lies in the reply low byte first, as 02 01.
        EXPECT_EQ(reply.data()[0], 0x02);
        EXPECT_EQ(reply.data()[1], 0x01);
        EXPECT_EQ(words(reply, 28, 1)[0], 1);
    }
    {
        Parcel data, reply;
        token(data);
        ASSERT_EQ(stub->transact(105, data, &reply), NO_ERROR);
        ASSERT_EQ(reply.dataSize(), 40u + 4u);
        // 36000 is 0x8CA0, which in little-endian order is A0 8C 00 00, found at bytes 8 to 11 of
        // the record.
        EXPECT_EQ(std::vector<uint8_t>(reply.data() + 8, reply.data() + 12), (std::vector<uint8_t>{0xA0, 0x8C, 0, 0}));
        EXPECT_EQ(words(reply, 40, 1)[0], 1);
    }
    std::vector<uint32_t> codes;
    for (const auto& c : stub->calls) codes.push_back(c.code);
    // Each transaction must have reached the service exactly once and under its own code, in the
    // order sent.
    EXPECT_EQ(codes, (std::vector<uint32_t>{100, 102, 103, 104, 105}));
}

TEST(PlayerStub, WrongTokenIsRefusedUnread) {
    sp<RecordingPlayer> stub = new RecordingPlayer();
    // A sample of codes from across the range, including the first and last parts; each must be
    // refused with an empty reply and no call recorded.
    for (uint32_t code : {2u, 41u, 59u, 88u, 143u, 154u, 160u}) {
        Parcel data, reply;
        token(data, false);
        data.writeInt32(1);
        EXPECT_EQ(stub->transact(code, data, &reply), PERMISSION_DENIED) << code;
        EXPECT_EQ(reply.dataSize(), 0u);
    }
    EXPECT_TRUE(stub->calls.empty());
}

TEST(PlayerStub, CodesWithoutMethodGoToTheDefaultHandler) {
    sp<RecordingPlayer> stub = new RecordingPlayer();
    // The 11 gaps within the range, plus codes outside it: 0 below, 161 just above the last one
    // and 1000 far beyond.
    for (uint32_t code : {0u, 27u, 42u, 43u, 44u, 45u, 47u, 48u, 155u, 156u, 157u, 158u, 161u, 1000u}) {
        Parcel data, reply;
        token(data);
        EXPECT_EQ(stub->transact(code, data, &reply), UNKNOWN_TRANSACTION) << code;
        // Checks the number itself, which is what a caller in another process receives. The same
        // request can be sent again because transact() rewinds it to the start.
        EXPECT_EQ(stub->transact(code, data, &reply), -74) << code;
    }
    EXPECT_TRUE(stub->calls.empty());
}

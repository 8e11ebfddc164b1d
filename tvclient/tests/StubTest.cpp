// The stub side in one process: BpTvManager straight into a BnTvManager, and requests built by
// hand for what a well-behaved proxy never sends.
#include <gtest/gtest.h>
#include <tvmanager/ITvManager.h>
#include <tvmanager/TvManagerDefaults.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Catalogue.h"

using namespace android;

namespace {

class RecordingTv : public TvManagerDefaults {
public:
    struct Call {
        uint32_t code;
        std::string name;
        std::string arguments;
    };
    std::vector<Call> calls;
    std::atomic<int> writes{0};
    int32_t commonCount = 0;
    std::vector<int16_t> commonValues;

    bool writeToSpiFlashByBank(uint8_t, const uint8_t*, uint32_t) override { return ++writes, true; }
    bool writeToSpiFlashByAddr(uint32_t, uint32_t, uint8_t*) override { return ++writes, true; }
    bool writeToFlashByBank(uint8_t, const uint8_t*, uint32_t) override { return ++writes, true; }
    bool writeToFlashByAddr(uint32_t, uint32_t, uint8_t*) override { return ++writes, true; }
    bool writeToEeprom(uint16_t, uint8_t*, uint16_t) override { return ++writes, true; }
    bool readFromFlashByBank(uint8_t, uint8_t* buf, uint32_t size) override {
        for (uint32_t k = 0; k < size; ++k) buf[k] = static_cast<uint8_t>(k);
        return true;
    }
    int16_t* setZarnCommonCommand(String8, int32_t& length) override {
        length = commonCount;
        return commonValues.empty() ? nullptr : commonValues.data();
    }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        calls.push_back(Call{code, name, arguments});
    }
};

struct Pair {
    sp<RecordingTv> stub = new RecordingTv();
    sp<ITvManager> proxy = new BpTvManager(sp<IBinder>(stub.get()));
};

void token(Parcel& p) { p.writeInterfaceToken(ITvManager::descriptor); }

}  // namespace

// Every method: the stub reads what the proxy wrote, in the same order, into the same operation.
TEST(TvStub, EveryMethodArrivesWithItsArguments) {
    Pair pair;
    for (const auto& e : catalogue::all()) {
        SCOPED_TRACE(e.name);
        pair.stub->calls.clear();
        const std::string expected = e.callConnection(*pair.proxy);
        ASSERT_EQ(pair.stub->calls.size(), 1u);
        EXPECT_EQ(pair.stub->calls[0].code, e.code);
        EXPECT_EQ(pair.stub->calls[0].name, e.name);
        EXPECT_EQ(pair.stub->calls[0].arguments, expected);
    }
}

TEST(TvStub, CatalogueCoversTheInterface) {
    std::vector<uint32_t> codes;
    for (const auto& e : catalogue::all()) codes.push_back(e.code);
    EXPECT_EQ(codes.size(), 94u);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "a code twice";
    for (uint32_t unassigned : {25u, 26u, 27u, 29u, 33u, 46u})
        EXPECT_FALSE(std::binary_search(codes.begin(), codes.end(), unassigned)) << unassigned;
}

TEST(TvStub, WrongTokenIsRefusedUnread) {
    Pair pair;
    Parcel data, reply;
    data.writeInterfaceToken(String16("halvo.ITvManagerClient"));
    data.writeInt32(28);
    EXPECT_EQ(pair.stub->transact(ITvManager::TVMANAGER_SET_INPUT_SOURCE, data, &reply), PERMISSION_DENIED);
    EXPECT_TRUE(pair.stub->calls.empty());
}

TEST(TvStub, CodesWithoutMethodGoToTheDefaultHandler) {
    Pair pair;
    for (uint32_t code : {25u, 26u, 27u, 29u, 33u, 46u, 101u}) {
        Parcel data, reply;
        token(data);
        EXPECT_EQ(pair.stub->transact(code, data, &reply), UNKNOWN_TRANSACTION) << code;
    }
    EXPECT_TRUE(pair.stub->calls.empty());
}

// A write whose request holds fewer bytes than its size writes nothing and answers false.
TEST(TvStub, ShortWriteRequestWritesNothing) {
    struct Case {
        uint32_t code;
        int32_t selector;
    };
    const Case cases[] = {{53, 1}, {54, 4096}, {56, 16}, {79, 2}, {80, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Pair pair;
        Parcel data, reply;
        token(data);
        data.writeInt32(c.selector);
        data.writeInt32(4);  // announces four bytes
        data.writeInt32(0xAA);
        data.writeInt32(0xBB);  // sends two
        ASSERT_EQ(pair.stub->transact(c.code, data, &reply), NO_ERROR);
        EXPECT_EQ(pair.stub->writes, 0);
        reply.setDataPosition(0);
        EXPECT_EQ(reply.dataSize(), 4u);
        EXPECT_EQ(reply.readInt32(), 0);

        // the same with all four bytes is written
        Parcel full, reply2;
        token(full);
        full.writeInt32(c.selector);
        full.writeInt32(4);
        for (int b : {1, 2, 3, 4}) full.writeInt32(b);
        ASSERT_EQ(pair.stub->transact(c.code, full, &reply2), NO_ERROR);
        EXPECT_EQ(pair.stub->writes, 1);
        reply2.setDataPosition(0);
        EXPECT_EQ(reply2.readInt32(), 1);
    }
}

// Sizes a reply could not carry are refused before anything is allocated.
TEST(TvStub, OversizedBufferRequestsAreRefused) {
    Pair pair;
    const uint32_t most = clientframework::kMaxWireBytes;
    struct Case {
        uint32_t code;
        uint32_t size;
        bool served;
    };
    const Case cases[] = {{77, most + 1, false}, {77, 0xFFFFFFFFu, false}, {51, 0x80000000u, false},
                          {52, most + 1, false}, {78, most, true}, {77, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " size " << c.size);
        pair.stub->calls.clear();
        Parcel data, reply;
        token(data);
        // bank-style codes send the bank first, address-style the address; both then the size
        data.writeInt32(0);
        data.writeInt32(static_cast<int32_t>(c.size));
        ASSERT_EQ(pair.stub->transact(c.code, data, &reply), NO_ERROR);
        reply.setDataPosition(0);
        if (c.served) {
            EXPECT_EQ(pair.stub->calls.size(), 1u);
            EXPECT_EQ(reply.dataSize(), (static_cast<size_t>(c.size) + 1) * 4);
            EXPECT_LE(reply.dataSize(), clientframework::kTransportLimit);
        } else {
            EXPECT_EQ(reply.dataSize(), 4u);
            EXPECT_EQ(reply.readInt32(), 0);
        }
    }
    // the buffer the service filled comes back byte by byte
    uint8_t buf[5] = {9, 9, 9, 9, 9};
    EXPECT_TRUE(pair.proxy->readFromFlashByBank(3, buf, 4));
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), (std::vector<uint8_t>{0, 1, 2, 3, 9}));
}

TEST(TvStub, CommonCommandCountIsBounded) {
    Pair pair;
    // a request count the reply could not carry is refused
    Parcel data, reply;
    token(data);
    data.writeString8(String8("x"));
    data.writeInt32(static_cast<int32_t>(clientframework::kMaxWireBytes) + 1);
    ASSERT_EQ(pair.stub->transact(69, data, &reply), NO_ERROR);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.dataSize(), 4u);
    EXPECT_EQ(reply.readInt32(), 0);

    // the service's count is capped at what a reply carries; a null block answers zeros
    pair.stub->commonCount = 0x7FFFFFFF;
    Parcel data2, reply2;
    token(data2);
    data2.writeString8(String8("x"));
    data2.writeInt32(0);
    ASSERT_EQ(pair.stub->transact(69, data2, &reply2), NO_ERROR);
    reply2.setDataPosition(0);
    EXPECT_EQ(reply2.readInt32(), static_cast<int32_t>(clientframework::kMaxWireBytes));
    EXPECT_LE(reply2.dataSize(), clientframework::kTransportLimit);
}

// The block setZarnCommonCommand returns belongs to the calling thread, not to the connection.
TEST(TvStub, CommonCommandBlockOutlivesTheConnection) {
    int16_t* values = nullptr;
    int32_t length = 0;
    {
        Pair pair;
        pair.stub->commonValues = {5, -1, 300};
        pair.stub->commonCount = 3;
        values = pair.proxy->setZarnCommonCommand(String8("GetVersion"), length);
    }
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 300);
}

TEST(TvStub, NullOutputPointersAreNotWrittenThrough) {
    Pair pair;
    pair.proxy->getSourceList(nullptr);
    pair.proxy->getHdmiEdidVersionList(nullptr);
    pair.proxy->getCurrentProgramSpecificInfo(nullptr);
    EXPECT_TRUE(pair.proxy->readFromFlashByBank(0, nullptr, 4));
    // a null source buffer sends no bytes, which the service refuses
    EXPECT_FALSE(pair.proxy->writeToFlashByBank(0, nullptr, 4));
    EXPECT_EQ(pair.stub->writes, 0);
}

// One request per shape, written out by hand, as the stub decodes it: literal values, narrowed
// to each parameter's width.
TEST(TvStub, HandWrittenRequestPerShape) {
    struct W {
        bool isString;
        int64_t i;
        const char* s;
    };
    auto I = [](int64_t v) { return W{false, v, nullptr}; };
    auto S = [](const char* v) { return W{true, 0, v}; };
    struct Case {
        uint32_t code;
        std::vector<W> request;  // after the token
        const char* decoded;
    };
    const Case cases[] = {
        {2, {}, ""},
        {5, {I(-7)}, "-7"},
        {8, {I(1), I(0)}, "true, false"},
        {8, {I(2), I(-1)}, "true, true"},  // any non-zero is true
        {10, {}, ""},
        {16, {}, ""},
        {19, {S("a.bin")}, "\"a.bin\""},
        {20, {S("/m.mp3"), I(500000)}, "\"/m.mp3\", 500000"},
        {31, {I(28), I(0), I(1), I(0)}, "28, false, true, false"},
        {32, {I(1), I(-2), I(300), I(23)}, "true, -2, 300, 23"},
        {36, {S("k"), S("v")}, "\"k\", \"v\""},
        {39, {I(0x18000)}, "-32768"},
        {40, {I(1), I(0), I(0), I(1), I(0), S("/u")}, "{true,false,false,true,false,\"/u\"}"},
        {42, {I(0x1FF)}, "255"},
        {44, {S("n"), S("v"), I(1)}, "\"n\", \"v\", true"},
        {47, {I(-12), I(0)}, "-12, false"},
        {51, {I(0x1FE), I(3)}, "254, 3"},
        {52, {I(-1), I(2)}, "4294967295, 2"},
        {53, {I(2), I(3), I(0xAB), I(0x1CD), I(0xEF)}, "2, <abcdef>, 3"},
        {54, {I(4096), I(2), I(0x10), I(0x20)}, "4096, 2, <1020>"},
        {55, {I(0x10010), I(4)}, "16, 4"},
        {56, {I(16), I(1), I(0x7F)}, "16, <7f>, 1"},
        {58, {S("GetX")}, "\"GetX\""},
        {69, {S("cmd"), I(5)}, "\"cmd\", 5"},
        {75, {I(0x10001), I(1)}, "1, true"},
        {76, {I(1), I(-2), I(3)}, "1, -2, 3"},
        {84, {S("FLAG")}, "\"FLAG\""},
        {85, {I(0)}, "false"},
        {88, {}, ""},
        {91, {I(-1)}, "4294967295"},
        {93, {I(0), I(7)}, "false, 7"},
        {97, {I(23), I(-3)}, "23, -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Pair pair;
        Parcel data, reply;
        token(data);
        for (const W& w : c.request) {
            if (w.isString) data.writeString8(String8(w.s));
            else data.writeInt32(static_cast<int32_t>(w.i));
        }
        ASSERT_EQ(pair.stub->transact(c.code, data, &reply), NO_ERROR);
        ASSERT_EQ(pair.stub->calls.size(), 1u);
        EXPECT_EQ(pair.stub->calls[0].code, c.code);
        EXPECT_EQ(pair.stub->calls[0].arguments, c.decoded);
    }
}

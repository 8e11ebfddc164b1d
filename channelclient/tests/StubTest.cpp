// The stub side in one process: BpChannelManager straight into a BnChannelManager, and requests
// built by hand for what a well-behaved proxy never sends.
#include <channelmanager/ChannelManager.h>
#include <channelmanager/ChannelManagerDefaults.h>
#include <clientframework/testing/Catalogue.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace android;

namespace {

// Answers the short getProgramInfo with fixed values and leaves the other methods to its bases.
// The tests read `calls` for the code, name and arguments of what arrived.
class RecordingChannels : public wireitems::RecordingStub<ChannelManagerDefaults> {
public:

    // The short replies write progId whole; the client keeps its low 16 bits.
    void getProgramInfo(int32_t, ProgramInfo* out) override {
        // Does not fit a signed 16-bit value: 40000 - 65536 = -25536 is what the client ends up
        // with.
        out->progId = 40000;
        out->number = 3;
    }

};

struct Pair {
    sp<RecordingChannels> stub = new RecordingChannels();
    // The proxy wraps the stub's own binder, so a call runs straight into the stub. The
    // initializer reads `stub`, which must therefore stay declared first.
    sp<IChannelManager> proxy = new BpChannelManager(sp<IBinder>(stub.get()));
};

}  // namespace

TEST(ChannelStub, EveryMethodArrivesWithItsArguments) {
    static const auto entries = CF_CATALOGUE(android::ChannelManager, ChannelManager, CHANNELMANAGER_METHODS);
    Pair pair;
    std::vector<uint32_t> codes;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        // Emptied each round, so that the size check below counts one call only.
        pair.stub->calls.clear();
        const std::string expected = e.callConnection(*pair.proxy);
        if (std::string(e.name) == "getNvodReferenceServicesInfo") {
            EXPECT_TRUE(pair.stub->calls.empty());  // its proxy sends nothing
            continue;
        }
        // Stops the test on a wrong count, since calls[0] below needs an element.
        ASSERT_EQ(pair.stub->calls.size(), 1u);
        EXPECT_EQ(pair.stub->calls[0].code, e.code);
        EXPECT_EQ(pair.stub->calls[0].name, e.name);
        EXPECT_EQ(pair.stub->calls[0].arguments, expected);
        codes.push_back(e.code);
    }
    // After the sort the table's order no longer matters, but a duplicate or missing code still
    // makes the lists differ.
    std::sort(codes.begin(), codes.end());
    std::vector<uint32_t> all;
    for (uint32_t code = 1; code <= 35; ++code)
        if (code != 19) all.push_back(code);
    EXPECT_EQ(codes, all);
}

TEST(ChannelStub, WrongTokenCode19AndUnknownCodes) {
    Pair pair;
    for (uint32_t code : {1u, 6u, 33u}) {
        Parcel data, reply;
        // The token of another interface, so these codes, which are all in use, are refused for
        // the token alone.
        data.writeInterfaceToken(String16("halvo.IChannelManagerClient"));
        EXPECT_EQ(pair.stub->transact(code, data, &reply), PERMISSION_DENIED) << code;
    }
    // The token is right here: 19 lies inside the range of codes, and 36 is one past its end.
    for (uint32_t code : {19u, 36u}) {
        Parcel data, reply;
        data.writeInterfaceToken(IChannelManager::descriptor);
        EXPECT_EQ(pair.stub->transact(code, data, &reply), UNKNOWN_TRANSACTION) << code;
    }
    EXPECT_TRUE(pair.stub->calls.empty());
}

TEST(ChannelStub, ShortReplyCarriesProgIdWhole) {
    Pair pair;
    Parcel data, reply;
    data.writeInterfaceToken(IChannelManager::descriptor);
    data.writeInt32(0);
    ASSERT_EQ(pair.stub->transact(24, data, &reply), NO_ERROR);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.readInt32(), 3);  // number
    reply.readInt32();                // majorNum
    reply.readInt32();                // minorNum
    // The fourth word still holds all 32 bits; the narrowing happens in the proxy, as the call
    // below shows.
    EXPECT_EQ(reply.readInt32(), 40000);
    ProgramInfo p;
    pair.proxy->getProgramInfo(0, &p);
    EXPECT_EQ(p.progId, -25536);
}

TEST(ChannelRecords, EveryFieldStartsAtZero) {
    // The storage is dirty beforehand, so a field that the constructor leaves alone would show up
    // as nonzero.
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<ProgramInfo>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<ProgramInfoQueryCriteria>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<ChannelInfo>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<GetServiceInfos>());
}

// The service's sender of the event says so on standard output and sends the three values.
TEST(ChannelStub, EventSender) {
    sp<wireitems::RawClient> raw = new wireitems::RawClient();
    sp<BpChannelManagerClient> sender = new BpChannelManagerClient(raw);
    const std::string out = testing_support::captureStdout([&] { sender->PostEvent_Template(1, -2, 3); });
    EXPECT_EQ(out, "Send EVENT_NOTIFY_TEMPLATE\n");
    EXPECT_EQ(raw->code, 1u);
    // The interface token comes first, then the values in argument order; as all three differ, a
    // swap would show.
    EXPECT_EQ(raw->bytes, wireitems::request("halvo.IChannelManagerClient", {wireitems::I(1), wireitems::I(-2), wireitems::I(3)}));
}

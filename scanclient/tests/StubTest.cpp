// The stub side in one process: BpScanManagerImpl straight into a BnScanManagerImpl, and
// requests built by hand for what a well-behaved proxy never sends.
#include <clientframework/testing/Catalogue.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <scanmanager/ScanManagerImpl.h>
#include <scanmanager/ScanManagerImplDefaults.h>
#include <testing/Capture.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

using namespace android;

namespace {

class RecordingScan : public wireitems::RecordingStub<ScanManagerImplDefaults> {
public:
    int16_t regions = 0;
    bool dvbs = false;

    void getRegionNetworks(DtvNetworkRegionInfo& info) override {
        info.networkRegionsCount = regions;  // a service that announces more than it holds
        for (auto& e : info.dtvNetworkRegion) e.NetworkID = 5;
    }
    bool setDvbsScanParam(const Parcel&, Parcel*) override { return dvbs; }
    status_t _getRegionInfo(const Parcel& request, Parcel* reply) override {
        reply->writeInt32(request.readInt32() + 1);
        return -3;  // the stub's own status stays 0
    }

};

struct Pair {
    sp<RecordingScan> stub = new RecordingScan();
    sp<IScanManagerImpl> proxy = new BpScanManagerImpl(sp<IBinder>(stub.get()));
};

const auto& entries() {
    static const auto all = CF_CATALOGUE(android::ScanManagerImpl, ScanManagerImpl, SCANMANAGER_CALLABLE_METHODS);
    return all;
}

void token(Parcel& p) { p.writeInterfaceToken(IScanManagerImpl::descriptor); }

}  // namespace

// Every method: the stub reads what the proxy wrote, in the same order, into the same
// operation, and each side prints its line.
TEST(ScanStub, EveryMethodArrivesWithItsArguments) {
    // The stub's texts where they are not the proxy's.
    const std::map<uint32_t, std::string> receive = {
        {1, ""},
        {41, ""},
        {28, "Receive DTVSCANMANAGER_START_AUTO_UPDATE_SCAN\n"},
        {47, "Receive DTVSCANMANAGER_GET_REGION_CHANNELLISTINFO\n"},
        {48, "Receive DVBSCANMANAGER_SET_REGION CHANNELLISTID\n"},
    };
    Pair pair;
    std::vector<uint32_t> codes;
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.name);
        pair.stub->calls.clear();
        std::string expected;
        const std::string out = testing_support::captureStdout([&] { expected = e.callConnection(*pair.proxy); });
        ASSERT_EQ(pair.stub->calls.size(), 1u);
        EXPECT_EQ(pair.stub->calls[0].code, e.code);
        EXPECT_EQ(pair.stub->calls[0].name, e.name);
        EXPECT_EQ(pair.stub->calls[0].arguments, expected);
        auto it = receive.find(e.code);
        const std::string line = it != receive.end() ? it->second : "Receive " + std::string(e.constant) + "\n";
        EXPECT_NE(out.find(line), std::string::npos) << out;
        codes.push_back(e.code);
    }
    std::sort(codes.begin(), codes.end());
    std::vector<uint32_t> all;
    for (uint32_t code = 1; code <= 50; ++code) all.push_back(code);
    EXPECT_EQ(codes, all);
}

TEST(ScanStub, WrongTokenAndUnknownCodes) {
    Pair pair;
    for (uint32_t code : {1u, 8u, 28u, 33u, 45u}) {
        Parcel data, reply;
        data.writeInterfaceToken(String16("halvo.IScanManagerImplClient"));
        data.writeInt32(1);
        EXPECT_EQ(pair.stub->transact(code, data, &reply), PERMISSION_DENIED) << code;
    }
    for (uint32_t code : {51u, 0x1234u}) {
        Parcel data, reply;
        token(data);
        EXPECT_EQ(pair.stub->transact(code, data, &reply), UNKNOWN_TRANSACTION) << code;
    }
    EXPECT_TRUE(pair.stub->calls.empty());
}

// A service that announces 300 region networks sends 254 of them, and that count.
TEST(ScanStub, RegionNetworksAtMostTheCapacity) {
    for (int16_t announced : {int16_t(300), int16_t(-4), int16_t(254), int16_t(2)}) {
        SCOPED_TRACE(announced);
        Pair pair;
        pair.stub->regions = announced;
        Parcel data, reply;
        token(data);
        status_t st = -1;
        testing_support::captureStdout([&] { st = pair.stub->transact(23, data, &reply); });
        ASSERT_EQ(st, NO_ERROR);
        reply.setDataPosition(0);
        const int32_t n = reply.readInt32();
        EXPECT_EQ(n, std::clamp<int32_t>(announced, 0, 254));
        for (int32_t k = 0; k < n; ++k) {
            reply.readString8();
            EXPECT_EQ(reply.readInt32(), 5);
        }
        EXPECT_EQ(reply.dataAvail(), 0u);
    }
}

// 45 answers the operation's bool as the transaction status; 33 answers 0 and leaves the reply
// to the operation.
TEST(ScanStub, PassThroughStatuses) {
    Pair pair;
    for (bool result : {true, false}) {
        pair.stub->dvbs = result;
        Parcel data, reply;
        token(data);
        status_t st = 0;
        testing_support::captureStdout([&] { st = pair.stub->transact(45, data, &reply); });
        EXPECT_EQ(st, result ? 1 : 0);
    }
    Parcel data, reply;
    token(data);
    data.writeInt32(41);
    status_t st = -1;
    testing_support::captureStdout([&] { st = pair.stub->transact(33, data, &reply); });
    EXPECT_EQ(st, NO_ERROR);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.readInt32(), 42);  // the request reached the operation just after the token
}

TEST(ScanRecords, EveryFieldStartsAtZero) {
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<AtvProgramData>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<DtvNetworkRegion>());
    alignas(DtvNetworkRegionInfo) static unsigned char storage[sizeof(DtvNetworkRegionInfo)];
    std::fill(std::begin(storage), std::end(storage), 0xAA);
    auto* info = new (storage) DtvNetworkRegionInfo;
    EXPECT_EQ(info->networkRegionsCount, 0);
    EXPECT_EQ(info->dtvNetworkRegion[253].NetworkID, 0);
    info->~DtvNetworkRegionInfo();
}

// Wire layout of every IScanManagerImpl code, through the ScanManagerImpl facade, against the raw
// recorder in another process. Requests, replies and printed lines are written out here from the
// protocol's tables, not taken from the client's own interface description.
#include <binder/IBinder.h>
#include <gtest/gtest.h>
#include <scanmanager/ScanManagerImpl.h>
#include <testing/Capture.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <clientframework/testing/WireItems.h>

using namespace android;
using wireitems::I;
using wireitems::Item;
using wireitems::join;
using wireitems::S;

namespace {

using WireCase = wireitems::WireCase<ScanManagerImpl>;

// The line the proxy prints before the transaction.
std::string sent(const char* text) { return std::string("Send ") + text + "\n"; }

// The 26 values of an ATV programme in their wire order: finetune, listPage[5], name, pll, sort,
// then the 17 flags in declaration order.
std::vector<Item> atvWire() {
    return {I(-5), I(1), I(2), I(-3), I(4), I(0x10005), S("BBC One"), I(55250), I(-7),
            I(1), I(-2), I(3), I(0), I(0x1FF), I(-6), I(1), I(0), I(0x181), I(-1), I(0), I(7), I(0),
            I(0x18000), I(-300), I(-8), I(0x17F)};
}
void expectAtv(const AtvProgramData& d) {
    EXPECT_EQ(d.finetune, -5);
    EXPECT_EQ(d.listPage[0], 1);
    EXPECT_EQ(d.listPage[1], 2);
    EXPECT_EQ(d.listPage[2], -3);
    EXPECT_EQ(d.listPage[3], 4);
    EXPECT_EQ(d.listPage[4], 5);  // low 16 bits
    EXPECT_STREQ(d.name.string(), "BBC One");
    EXPECT_EQ(d.pll, 55250);
    EXPECT_EQ(d.sort, -7);
    EXPECT_TRUE(d.misc.bIsAutoColorSystem);
    EXPECT_EQ(d.misc.eAudioMode, -2);
    EXPECT_EQ(d.misc.eAudioStandard, 3);
    EXPECT_FALSE(d.misc.eMedium);
    EXPECT_EQ(d.misc.eVideoStandard, -1);  // 0x1FF cut to 8 bits
    EXPECT_EQ(d.misc.eVolumeCompensation, -6);
    EXPECT_TRUE(d.misc.isAutoFrequencyTuning);
    EXPECT_FALSE(d.misc.isDirectTuned);
    EXPECT_EQ(d.misc.isDualAudioSelected, -127);  // 0x181 cut, not tested against 0
    EXPECT_TRUE(d.misc.isHide);
    EXPECT_FALSE(d.misc.isLock);
    EXPECT_TRUE(d.misc.isRealtimeAudioDetectionEnabled);
    EXPECT_FALSE(d.misc.isSkip);
    EXPECT_EQ(d.misc.u8AutoFrequencyTuningOffset, -32768);
    EXPECT_EQ(d.misc.u8ChannelNumber, -300);
    EXPECT_EQ(d.misc.u8Favorite, -8);
    EXPECT_EQ(d.misc.unused, 127);
}
// The record that expectAtv describes, as a caller would fill it (what code 20 sends).
AtvProgramData atvRecord() {
    AtvProgramData d;
    d.finetune = -5;
    const int16_t pages[5] = {1, 2, -3, 4, 5};
    std::copy(pages, pages + 5, d.listPage);
    d.name = String8("BBC One");
    d.pll = 55250;
    d.sort = -7;
    d.misc.bIsAutoColorSystem = true;
    d.misc.eAudioMode = -2;
    d.misc.eAudioStandard = 3;
    d.misc.eVideoStandard = -1;
    d.misc.eVolumeCompensation = -6;
    d.misc.isAutoFrequencyTuning = true;
    d.misc.isDualAudioSelected = -127;
    d.misc.isHide = true;
    d.misc.isRealtimeAudioDetectionEnabled = true;
    d.misc.u8AutoFrequencyTuningOffset = -32768;
    d.misc.u8ChannelNumber = -300;
    d.misc.u8Favorite = -8;
    d.misc.unused = 127;
    return d;
}
std::vector<Item> atvRecordWire() {
    return {I(-5), I(1), I(2), I(-3), I(4), I(5), S("BBC One"), I(55250), I(-7),
            I(1), I(-2), I(3), I(0), I(-1), I(-6), I(1), I(0), I(-127), I(1), I(0), I(1), I(0),
            I(-32768), I(-300), I(-8), I(127)};
}

const std::vector<WireCase>& cases() {
    static const std::vector<WireCase> all = {
        {2, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.getSmartScanMode()); }, sent("SCANMANAGER_GET_SMART_SCAN_MODE")},
        {3, {}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.isScanning()); }, sent("SCANMANAGER_IS_SCANNING")},
        {4, {I(1)}, {}, [](ScanManagerImpl& s) { s.setSmartScanMode(true); }, sent("SCANMANAGER_SET_SMART_SCAN_MODE")},
        {5, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setAutoTuningEnd()); }, sent("ATVSCANMANAGER_AUTO_TUNING_END")},
        {6, {}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.setAutoTuningPause()); }, sent("ATVSCANMANAGER_AUTO_TUNING_PAUSE")},
        {7, {}, {I(2)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setAutoTuningResume()); }, sent("ATVSCANMANAGER_AUTO_TUNING_RESUME")},
        {8, {I(500000), I(45200), I(876250), I(-1)}, {I(1)},
         [](ScanManagerImpl& s) { EXPECT_TRUE(s.setAutoTuningStart(500000, 45200, 876250, -1)); },
         sent("ATVSCANMANAGER_AUTO_TUNING_START")},
        {9, {}, {}, [](ScanManagerImpl& s) { s.setManualTuningEnd(); }, sent("ATVSCANMANAGER_MANUAL_TUNING_END")},
        {10, {I(100), I(55250), I(2)}, {I(0)},
         [](ScanManagerImpl& s) { EXPECT_FALSE(s.setManualTuningStart(100, 55250, 2)); },
         sent("ATVSCANMANAGER_MANUAL_TUNING_START")},
        {11, {I(7), I(-3)}, {}, [](ScanManagerImpl& s) { s.startNtscDirectTune(7, -3); },
         sent("ATVSCANMANAGER_START_NTSC_DIRECT_TUNE")},
        {12, {}, {I(-45250)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getCurrentFrequency(), -45250); },
         sent("ATVSCANMANAGER_GET_CURRENT_FREQ")},
        {13, {I(4), I(9)}, {I(123)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getAtvProgramInfo(4, 9), 123); },
         sent("ATVSCANMANAGER_GET_PROG_INFO")},
        {14, {I(1), I(2), I(3)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setAtvProgramInfo(1, 2, 3)); },
         sent("ATVSCANMANAGER_SET_PROG_INFO")},
        {15, {I(6)}, {S("Station")},
         [](ScanManagerImpl& s) {
             String8 name("before");
             s.getAtvStationName(6, name);
             EXPECT_STREQ(name.string(), "Station");
         },
         sent("ATVSCANMANAGER_GET_STATION_NAME")},
        {16, {I(-6), S("ITV")}, {I(1)},
         [](ScanManagerImpl& s) {
             String8 name("ITV");
             EXPECT_TRUE(s.setAtvStationName(-6, name));
         },
         sent("ATVSCANMANAGER_SET_STATION_NAME")},
        {17, {I(5), I(6), I(7)}, {I(-9)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getProgramControl(5, 6, 7), -9); },
         sent("ATVSCANMANAGER_GET_PROG_CTRL")},
        {18, {I(8), I(9), I(10)}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.setProgramControl(8, 9, 10)); },
         sent("ATVSCANMANAGER_SET_PROG_CTRL")},
        {19, {I(3)}, atvWire(),
         [](ScanManagerImpl& s) {
             AtvProgramData d;
             s.getAtvProgramMiscInfo(3, d);
             expectAtv(d);
         },
         sent("ATVSCANMANAGER_GET_PROG_MISC_INFO")},
        {20, join({I(3)}, atvRecordWire()), {I(1)},
         [](ScanManagerImpl& s) {
             AtvProgramData d = atvRecord();
             EXPECT_TRUE(s.setAtvProgramMiscInfo(3, d));
         },
         sent("ATVSCANMANAGER_SET_PROG_MISC_INFO")},
        {21, {}, {I(5)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getNtscAntenna(), 1); }, sent("ATVSCANMANAGER_GETNTSCANTENNA")},
        {22, {I(2)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setNtscAntenna(2)); }, sent("ATVSCANMANAGER_SETNTSCANTENNA")},
        {23, {}, {I(1), S("Net"), I(0x10007)},
         [](ScanManagerImpl& s) {
             DtvNetworkRegionInfo info;
             s.getRegionNetworks(info);
             EXPECT_EQ(info.networkRegionsCount, 1);
             EXPECT_STREQ(info.dtvNetworkRegion[0].NetworkName.string(), "Net");
             EXPECT_EQ(info.dtvNetworkRegion[0].NetworkID, 7);
         },
         sent("DTVSCANMANAGER_GET_REGION_NETWORKS")},
        {24, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.pauseScan()); }, sent("DTVSCANMANAGER_PAUSE_SCAN")},
        {25, {}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.resumeScan()); }, sent("DTVSCANMANAGER_RESUME_SCAN")},
        {26, {I(8)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setBandwidth(8)); }, sent("DTVSCANMANAGER_SET_BANDWIDTH")},
        {27, {}, {}, [](ScanManagerImpl& s) { s.startAutoScan(); }, sent("DTVSCANMANAGER_START_AUTO_SCAN")},
        {28, {I(0)}, {}, [](ScanManagerImpl& s) { s.startAutoUpdateScan(); }, sent("DTVSCANMANAGER_START_AUTO_UPDATE_SCAN")},
        {28, {I(0)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.startAutoUpdateScanWithType(0)); }, ""},
        {28, {I(-2)}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.startAutoUpdateScanWithType(-2)); }, ""},
        {29, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.startFullScan()); }, sent("DTVSCANMANAGER_START_FULL_SCAN")},
        {30, {}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.startManualScan()); }, sent("DTVSCANMANAGER_START_MANUAL_SCAN")},
        {31, {}, {}, [](ScanManagerImpl& s) { s.startStandbyScan(); }, sent("DTVSCANMANAGER_START_STANDBY_SCAN")},
        {32, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.stopScan()); }, sent("DTVSCANMANAGER_STOP_SCAN")},
        {34, {}, {I(474000)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getDefaultHomingChannelFrequency(), 474000); },
         sent("DVBSCANMANAGER_GET_DEFAULT_HOMING_CHANNEL_FREQ")},
        {35, {}, {I(0x1234)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getDefaultNetworkId(), 0x1234); },
         sent("DVBSCANMANAGER_GET_DEFAULT_NETWORK_ID")},
        {36, {I(3)}, {I(99)}, [](ScanManagerImpl& s) { s.setCableOperator(3); }, sent("DVBSCANMANAGER_SET_CABLE_OPERATOR")},
        {37, {I(6900), I(64), I(474000), I(858000), I(-2), I(1)}, {I(1)},
         [](ScanManagerImpl& s) { EXPECT_TRUE(s.setScanParam(6900, 64, 474000, 858000, -2, true)); },
         sent("DVBSCANMANAGER_SET_SCAN_PARAM")},
        {38, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.startQuickScan()); }, sent("DVBSCANMANAGER_START_QUICK_SCAN")},
        {39, {}, {I(0)}, [](ScanManagerImpl& s) { EXPECT_FALSE(s.resolveConflictLcn()); }, sent("DVBSCANMANAGER_RESOLVE_CONFLICT_LCN")},
        {40, {S("GBR"), I(1), I(-2), I(3)}, {I(1)},
         [](ScanManagerImpl& s) { EXPECT_TRUE(s.setRegion(String8("GBR"), 1, -2, 3)); }, sent("DVBSCANMANAGER_SET_REGION")},
        {41, {I(1)}, {}, [](ScanManagerImpl& s) { s.setDebugMode(true); }, ""},
        {42, {I(2)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.connectDatabase(2)); }, sent("ATVSCANMANAGER_CONNECTDATABASE")},
        {43, {I(1), I(2), I(3)}, {I(77)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.commondCmd(1, 2, 3), 77); },
         sent("ATVSCANMANAGER_COMMOND_CMD")},
        {44, {I(0)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.UpdateSameProgram(false)); },
         sent("DVBSCANMANAGER_UPDATE_SAME_PROGRAM")},
        {46, {}, {I(3)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getAtvSoundSystem(), 3); }, sent("ATVSCANMANAGER_GET_SOUND_SYSTEM")},
        {48, {I(-7)}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.setRegionalChannelListID(-7)); },
         sent("DVBSCANMANAGER_SET Regional ChannelListID")},
        {49, {}, {I(1)}, [](ScanManagerImpl& s) { EXPECT_TRUE(s.startBlindScan()); }, sent("DTVSCANMANAGER_START_BLIND_SCAN")},
        {50, {}, {I(177500)}, [](ScanManagerImpl& s) { EXPECT_EQ(s.getFirstFrequency(), 177500); },
         sent("DVBSCANMANAGER_GET_FIRST_FREQUENCY")},
    };
    return all;
}

}  // namespace

namespace {

const char kDescriptor[] = "halvo.IScanManagerImpl";

class ScanWire : public wireitems::WireFixture<ScanManagerImpl> {
protected:
    ScanWire() : WireFixture("halvo.ScanManagerImpl", kDescriptor) {}
};

// A request built by the caller for a pass-through code: the token, then two words.
void callerRequest(Parcel& p, int32_t a, int32_t b) {
    p.writeInterfaceToken(String16(kDescriptor));
    p.writeInt32(a);
    p.writeInt32(b);
    p.setDataPosition(0);
}

}  // namespace

TEST_F(ScanWire, EveryCode) {
    // 33, 45, 47: PassThrough below
    const std::vector<uint32_t> seen = everyCode(cases(), {1, 33, 45, 47});
    // disconnect: the token only, nothing printed
    const std::string out = testing_support::captureStdout([&] { facade->disconnect(); });
    cftest::Recorder::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);
    EXPECT_EQ(r.bytes, wireitems::request(kDescriptor, {}));
    EXPECT_EQ(out, "");
    EXPECT_EQ(seen, wireitems::codeRange(1, 50));
}

// The caller's request goes out unchanged; the result is the transaction's status (45: true
// only for a positive one, so a dead service's -32 reads false).
TEST_F(ScanWire, PassThrough) {
    struct Case {
        uint32_t code;
        status_t status;
        const char* printed;
        std::function<int32_t(const Parcel&, Parcel*)> call;
        int32_t result;
    };
    auto regionInfo = [&](const Parcel& q, Parcel* a) { return static_cast<int32_t>(facade->_getRegionInfo(q, a)); };
    auto channelList = [&](const Parcel& q, Parcel* a) {
        return static_cast<int32_t>(facade->_getRegionChannellistInfo(q, a));
    };
    auto dvbs = [&](const Parcel& q, Parcel* a) { return facade->setDvbsScanParam(q, a) ? 1 : 0; };
    const Case cases[] = {
        {33, NO_ERROR, "Send DTVSCANMANAGER_GET_REGION_INFO\n", regionInfo, 0},
        {33, -5, "Send DTVSCANMANAGER_GET_REGION_INFO\n", regionInfo, -5},
        {47, 7, "Send DTVSCANMANAGER_GET_REGION_CHANNELLIST_INFO\n", channelList, 7},
        {45, 1, "Send DVBSCANMANAGER_SET_DVBS_SCAN_PARAM\n", dvbs, 1},
        {45, NO_ERROR, "Send DVBSCANMANAGER_SET_DVBS_SCAN_PARAM\n", dvbs, 0},
        {45, DEAD_OBJECT, "Send DVBSCANMANAGER_SET_DVBS_SCAN_PARAM\n", dvbs, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " status " << c.status);
        Parcel scripted;
        scripted.writeInt32(0x5151);
        scripted.writeString8(String8("region"));
        recorder.script(c.code, scripted);
        recorder.scriptStatus(c.code, c.status);
        Parcel request;
        callerRequest(request, static_cast<int32_t>(c.code), -9);
        Parcel reply;
        int32_t result = 0;
        const std::string out = testing_support::captureStdout([&] { result = c.call(request, &reply); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(out, c.printed);
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.bytes, std::vector<uint8_t>(request.data(), request.data() + request.dataSize()));
        if (c.status != NO_ERROR) continue;  // a transaction that reports an error carries no reply
        reply.setDataPosition(0);
        EXPECT_EQ(reply.readInt32(), 0x5151);  // left for the caller, unread
        EXPECT_STREQ(reply.readString8().string(), "region");
    }
}

// The region networks' count: the entries read, 0 to 254, whatever the reply announces.
TEST_F(ScanWire, RegionNetworksCount) {
    struct Case {
        int32_t announced;
        int32_t sent;  // entries in the reply
        int16_t count;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{3, 3, 3}, Case{300, 300, 254}, Case{-5, 0, 0}}) {
        SCOPED_TRACE(c.announced);
        Parcel reply;
        reply.writeInt32(c.announced);
        for (int32_t k = 0; k < c.sent; ++k) {
            reply.writeString8(String8(("net" + std::to_string(k)).c_str()));
            reply.writeInt32(1000 + k);
        }
        recorder.script(23, reply);
        DtvNetworkRegionInfo info;
        info.networkRegionsCount = 77;
        for (auto& e : info.dtvNetworkRegion) {
            e.NetworkName = String8("kept");
            e.NetworkID = -1;
        }
        testing_support::captureStdout([&] { facade->getRegionNetworks(info); });
        EXPECT_EQ(info.networkRegionsCount, c.count);
        for (int32_t k = 0; k < kMaxNetworkRegions; ++k) {
            if (k < c.count) {
                EXPECT_EQ(info.dtvNetworkRegion[k].NetworkID, 1000 + k);
                EXPECT_EQ(std::string(info.dtvNetworkRegion[k].NetworkName.string()), "net" + std::to_string(k));
            } else {
                EXPECT_EQ(info.dtvNetworkRegion[k].NetworkID, -1) << k;
                EXPECT_STREQ(info.dtvNetworkRegion[k].NetworkName.string(), "kept");
            }
        }
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
    }
}

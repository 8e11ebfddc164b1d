// Callback events from the service: raw transactions sent by the recorder to the facade's
// callback object, and the sending proxy's bytes against a raw binder.
#include <binder/Binder.h>
#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Listener.h"
#include "PlayerFixture.h"

using namespace android;

namespace {

constexpr const char* kToken = "halvo.IPlayerImplClient";

// The event table of the protocol: code, the operation it reaches.
struct EventName {
    uint32_t code;
    const char* op;
};
const EventName kEvents[] = {
    {2, "PostEvent_ChannelNameReady"}, {3, "PostEvent_AtvAutoTuning"}, {4, "PostEvent_ManualTuning"},
    {5, "PostEvent_DtvAutoTuning"}, {6, "PostEvent_ProgramInfoReady"}, {7, "PostEvent_SignalLock"},
    {8, "PostEvent_SignalUnlock"}, {9, "PostEvent_PopupDialog"}, {10, "PostEvent_ScreenSaverMode"},
    {11, "PostEvent_CiLoadCredentialFail"}, {12, "PostEvent_EpgTimerSimulcast"}, {13, "PostEvent_HbbtvStatusMode"},
    {14, "PostEvent_Mheg5StatusMode"}, {15, "PostEvent_Mheg5ReturnKey"}, {16, "PostEvent_OadHandler"},
    {17, "PostEvent_OadDownload"}, {18, "PostEvent_PvrPlaybackTime"}, {19, "PostEvent_PvrPlaybackSpeedChange"},
    {20, "PostEvent_PvrRecordTime"}, {21, "PostEvent_PvrRecordSize"}, {22, "PostEvent_PvrRecordStop"},
    {23, "PostEvent_PvrPlaybackStop"}, {24, "PostEvent_PvrPlaybackBegin"}, {25, "PostEvent_PvrTimeshiftBefore"},
    {26, "PostEvent_PvrTimeshiftAfter"}, {27, "PostEvent_OverRun"}, {28, "PostEvent_UsbRemoved"},
    {29, "PostEvent_CiPlusProtection"}, {30, "PostEvent_ParentalControl"},
    {31, "PostEvent_AlwaysTimeshiftProgramReady"}, {32, "PostEvent_AlwaysTimeShiftProgramNotReady"},
    {33, "PostEvent_PvrCiPlusRetentionLimit"}, {34, "PostEvent_AutoUpdateScan"}, {35, "PostEvent_TsChange"},
    {36, "PostEvent_PopupScanDialogLossSignal"}, {37, "PostEvent_PopupScanDialogNewMultiplex"},
    {38, "PostEvent_PopupScanDialogFreqChange"}, {39, "PostEvent_RctPresence"}, {40, "PostEvent_ChangeTtxStatus"},
    {41, "PostEvent_PriComponentMissing"}, {42, "PostEvent_AudioModeChange"}, {43, "PostEvent_Mheg5EventHandler"},
    {44, "PostEvent_OadTimeOut"}, {45, "PostEvent_GingaStatusMode"}, {46, "PostEvent_HbbtvEvent"},
    {47, "PostEvent_EpgUpdateList"}, {48, "PostEvent_4k2kHDMIDisablePip"}, {49, "PostEvent_4k2kHDMIDisablePop"},
    {50, "PostEvent_4k2kHDMIDisableDualView"}, {51, "PostEvent_4k2kHDMIDisableTravelingMode"},
    {52, "PostEvent_OPRefreshQuery"}, {53, "PostEvent_OPServiceList"}, {54, "PostEvent_ExitOPServiceList"},
    {55, "PostEvent_Emerency_Alert"}, {56, "PostEvent_DtvChannelInfoUpdate"}, {57, "PostEvent_EpgUpdate"},
};

// How many int32 a record event carries after the token (ext2 included); 2 for the others.
size_t wordsOf(uint32_t code) {
    switch (code) {
        case 3: return 5;
        case 4: return 6;
        case 5: return 10;
        case 46: return 12;
        default: return 2;
    }
}

const char* printedOn(uint32_t code) {
    switch (code) {
        case 52: return "EVENT_OP_REFRESH_QUERY";
        case 53: return "EVENT_OP_SERVICE_LIST";
        case 54: return "EVENT_EXIT_OP_SERVICE_LIST";
        default: return nullptr;
    }
}

class PlayerEvents : public playertest::RecorderTest {
protected:
    void SetUp() override {
        playertest::RecorderTest::SetUp();
        listener = new playertest::RecordingListener();
        ASSERT_EQ(facade->setListener(listener), NO_ERROR);
    }
    sp<playertest::RecordingListener> listener;
};

}  // namespace

// Each code reaches the operation of its name with its values; a record event's Parcel stands
// at the record's first value (just after the token).
TEST_F(PlayerEvents, EachEventReachesItsOperation) {
    EXPECT_EQ(sizeof kEvents / sizeof kEvents[0], 56u);
    for (const EventName& e : kEvents) {
        SCOPED_TRACE(e.code);
        listener->clear();
        std::vector<int32_t> words;
        for (size_t k = 0; k < wordsOf(e.code); ++k) words.push_back(static_cast<int32_t>(e.code * 100 + k) * (k % 2 ? -1 : 1));
        testing::internal::CaptureStdout();
        EXPECT_EQ(recorder.rawEvent(e.code, kToken, words), NO_ERROR);
        auto heard = listener->waitFor(1);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].op, e.op);
        EXPECT_EQ(heard[0].values, words);
        if (wordsOf(e.code) != 2) {
            Parcel token;
            token.writeInterfaceToken(String16(kToken));
            EXPECT_EQ(heard[0].position, token.dataSize());
        }
        if (const char* constant = printedOn(e.code)) {
            EXPECT_EQ(out, std::string("Receive ") + constant + "\n");
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

// Code 1: nEvt, ext1, ext2, and the rest of the request in a Parcel of its own, read from 0.
TEST_F(PlayerEvents, NotifyCallbackCarriesTheRest) {
    struct Case {
        std::vector<int32_t> words;
        std::vector<int32_t> rest;
    };
    for (const Case& c : {Case{{7, -8, 9}, {}}, Case{{7, -8, 9, 0x11223344, -1}, {0x11223344, -1}}}) {
        listener->clear();
        ASSERT_EQ(recorder.rawEvent(1, kToken, c.words), NO_ERROR);
        auto heard = listener->waitFor(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].op, "notifyCB");
        EXPECT_EQ(heard[0].values, (std::vector<int32_t>{7, -8, 9}));
        EXPECT_EQ(heard[0].position, 0u);
        Parcel rest;
        for (int32_t w : c.rest) rest.writeInt32(w);
        EXPECT_EQ(listener->trailing, std::vector<uint8_t>(rest.data(), rest.data() + rest.dataSize()));
    }
}

// A wrong token: -1 for every code from 1 to 57, nothing heard; 52 to 54 still print first.
TEST_F(PlayerEvents, WrongTokenIsDenied) {
    for (uint32_t code = 1; code <= 57; ++code) {
        SCOPED_TRACE(code);
        testing::internal::CaptureStdout();
        EXPECT_EQ(recorder.rawEvent(code, "halvo.IPlayerImpl", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        const char* constant = printedOn(code);
        EXPECT_EQ(out, constant != nullptr ? std::string("Receive ") + constant + "\n" : std::string());
    }
    EXPECT_TRUE(listener->heard().empty());
}

// 58, 59 and codes beyond: the unknown-code warning, then the runtime's answer.
TEST_F(PlayerEvents, CodesWithoutOperationAreUnknown) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    for (const Case& c : {Case{58, "Receive unknown code(0000003a)\n"}, Case{59, "Receive unknown code(0000003b)\n"},
                          Case{60, "Receive unknown code(0000003c)\n"}, Case{0x100, "Receive unknown code(00000100)\n"}}) {
        SCOPED_TRACE(c.code);
        cftest::LogCapture log;
        EXPECT_EQ(recorder.rawEvent(c.code, kToken, {1, 2}), UNKNOWN_TRANSACTION);
        EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IPlayerImplClient", c.text), 1);
    }
    EXPECT_TRUE(listener->heard().empty());
}

// Without a listener (never set, or cleared) events are dropped.
TEST_F(PlayerEvents, NoListenerDropsEvents) {
    facade->setListener(nullptr);
    EXPECT_EQ(recorder.rawEvent(7, kToken, {1, 2}), NO_ERROR);
    EXPECT_EQ(recorder.rawEvent(3, kToken, {1, 2, 3, 4, 5}), NO_ERROR);
    EXPECT_TRUE(listener->heard().empty());
}

// The sending proxy (service side) against a raw binder that keeps what it gets.
namespace {
class Keeper : public BBinder {
public:
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> got;

protected:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel*, uint32_t) override {
        got.emplace_back(code, std::vector<uint8_t>(data.data(), data.data() + data.dataSize()));
        return NO_ERROR;
    }
};
std::vector<uint8_t> tokenThen(const std::vector<int32_t>& words) {
    Parcel p;
    p.writeInterfaceToken(String16(kToken));
    for (int32_t w : words) p.writeInt32(w);
    return std::vector<uint8_t>(p.data(), p.data() + p.dataSize());
}
}  // namespace

TEST(PlayerEventSender, BytesOfEachForm) {
    sp<Keeper> keeper = new Keeper();
    sp<BpPlayerImplClient> sender = new BpPlayerImplClient(keeper);
    cftest::LogCapture log;
    testing::internal::CaptureStdout();

    // 1: nEvt, ext1, ext2, then all of obj's bytes
    Parcel extra;
    extra.writeInt32(0x55);
    extra.writeInt32(-2);
    sender->notifyCB(9, 8, 7, &extra);
    sender->notifyCB(1, 2, 3, nullptr);
    // 3: the caller's Parcel, token and record included, as it is
    stAtvEventScan atv;
    atv.u8Percent = 100;
    atv.u32FrequencyKHz = 876250;
    atv.u16ScannedChannelNum = 3;
    atv.u16CurScannedChannel = -1;
    atv.bIsScaningEnable = true;
    Parcel whole;
    whole.writeInterfaceToken(String16(kToken));
    clientframework::put(whole, atv);
    sender->PostEvent_AtvAutoTuning(11, 12, whole);
    // 4: token, the record's wire form from obj, then ext2
    Parcel record;
    clientframework::put(record, atv);
    sender->PostEvent_ManualTuning(11, 77, record);
    // 18: the value itself in ext1, then ext2
    sender->PostEvent_PvrPlaybackTime(3600, -5);
    // 46: token, eEvent and ten parameters from obj, then ext2
    stHbbtvEventInfo hbb;
    hbb.eEvent = 4;
    for (int k = 0; k < 10; ++k) hbb.aU32Param[k] = 0x100u + k;
    Parcel hbbRecord;
    clientframework::put(hbbRecord, hbb);
    sender->PostEvent_HbbtvEvent(0, 99, hbbRecord);
    sender->PostEvent_OPServiceList(1, 2);
    sender->notify(1, 2, 3);  // sends nothing

    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(keeper->got.size(), 7u);
    EXPECT_EQ(keeper->got[0], std::make_pair(1u, tokenThen({9, 8, 7, 0x55, -2})));
    EXPECT_EQ(keeper->got[1], std::make_pair(1u, tokenThen({1, 2, 3})));
    EXPECT_EQ(keeper->got[2], std::make_pair(3u, tokenThen({100, 876250, 3, -1, 1})));
    EXPECT_EQ(keeper->got[3], std::make_pair(4u, tokenThen({100, 876250, 3, -1, 1, 77})));
    EXPECT_EQ(keeper->got[4], std::make_pair(18u, tokenThen({3600, -5})));
    EXPECT_EQ(keeper->got[5], std::make_pair(46u, tokenThen({4, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106,
                                                            0x107, 0x108, 0x109, 99})));
    EXPECT_EQ(keeper->got[6], std::make_pair(53u, tokenThen({1, 2})));
    EXPECT_EQ(out, "Send NOTIFY_CALLBACK\nSend NOTIFY_CALLBACK\nSend EVENT_OP_SERVICE_LIST\n");
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, "IPlayerImplClient", "Send NOTIFY_CALLBACK\n"), 2);
}

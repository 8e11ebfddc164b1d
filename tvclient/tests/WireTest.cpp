// Wire layout of every ITvManager code, through the TvManager facade, against the raw recorder
// in another process. The expected requests and the scripted replies are written out here from
// the protocol's tables, not taken from the client's own interface description.
#include <binder/IBinder.h>
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <clientframework/testing/Fixture.h>

using namespace android;

namespace {

// One wire item: an int32 or a String8.
struct Item {
    bool isString;
    int32_t i;
    std::string s;
};
Item I(int64_t v) { return Item{false, static_cast<int32_t>(v), {}}; }
Item S(const char* v) { return Item{true, 0, v}; }

void fill(Parcel& p, const std::vector<Item>& items) {
    for (const Item& it : items) {
        if (it.isString) p.writeString8(String8(it.s.c_str()));
        else p.writeInt32(it.i);
    }
}

struct WireCase {
    uint32_t code;
    std::vector<Item> request;  // after the token
    std::vector<Item> reply;
    std::function<void()> call;  // makes the call and checks the decoded results
    uint32_t flags = 0;
};

std::vector<Item> repeat(int n, int32_t base, int32_t step) {
    std::vector<Item> v;
    for (int k = 0; k < n; ++k) v.push_back(I(base + k * step));
    return v;
}
std::vector<Item> join(std::vector<Item> a, const std::vector<Item>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<WireCase>& cases() {
    static const std::vector<WireCase> all = {
        {2, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::disablePowerOnLogo()); }},
        {3, {}, {I(7)}, [] { EXPECT_TRUE(TvManager::disablePowerOnMusic()); }},
        {4, {}, {}, [] { TvManager::disableScartOutRgb(); }},
        {5, {I(3)}, {I(0)}, [] { EXPECT_FALSE(TvManager::enablePowerOnLogo(3)); }},
        {6, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::enablePowerOnMusic()); }},
        {7, {}, {}, [] { TvManager::enableScartOutRgb(); }},
        {8, {I(1), I(0)}, {}, [] { TvManager::enterSleepMode(true, false); }},
        {9, {}, {I(28)}, [] { EXPECT_EQ(TvManager::getCurrentInputSource(), 28); }},
        {10, {}, repeat(38, 100, 3), [] {
             int32_t table[39];
             table[38] = -7;
             TvManager::getSourceList(table);
             for (int k = 0; k < 38; ++k) EXPECT_EQ(table[k], 100 + 3 * k) << k;
             EXPECT_EQ(table[38], -7);
         }},
        {11, {}, {S("HOSTBOARD")}, [] {
             String8 s("old");
             TvManager::getSystemBoardName(s);
             EXPECT_STREQ(s.string(), "HOSTBOARD");
         }},
        {12, {}, {I(-3)}, [] { EXPECT_EQ(TvManager::getSystemCurrentGammaTableNo(), -3); }},
        {13, {}, {S("PANEL")}, [] {
             String8 s;
             TvManager::getSystemPanelName(s);
             EXPECT_STREQ(s.string(), "PANEL");
         }},
        {14, {}, {S("V1.2")}, [] {
             String8 s;
             TvManager::getSystemSoftwareVersion(s);
             EXPECT_STREQ(s.string(), "V1.2");
         }},
        {15, {}, {I(9)}, [] { EXPECT_EQ(TvManager::getSystemTotalGammaTableNo(), 9); }},
        {16, {}, {I(1), I(2), I(3), I(4), I(5), I(6), I(65535), I(2), I(0x12345), I(-2)}, [] {
             TvTypeInfo info;
             TvManager::getTvInfo(info);
             EXPECT_EQ(info.eTV_type, 1);
             EXPECT_EQ(info.eATV_type, 2);
             EXPECT_EQ(info.eDTV_type, 3);
             EXPECT_EQ(info.eAUDIO_type, 4);
             EXPECT_EQ(info.eSTB_type, 5);
             EXPECT_EQ(info.eIPEnable_type, 6);
             EXPECT_EQ(info.u8RoutePath[0], -1);
             EXPECT_EQ(info.u8RoutePath[1], 2);
             EXPECT_EQ(info.u8RoutePath[2], 0x2345);
             EXPECT_EQ(info.u8RoutePath[3], -2);
         }},
        {17, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::isTvBootFinished()); }},
        {18, {}, {I(0)}, [] { EXPECT_FALSE(TvManager::isUsbUpgradeFileValid()); }},
        {19, {S("a.bin")}, {I(1)}, [] { EXPECT_TRUE(TvManager::isUsbUpgradeFileValid(String8("a.bin"))); }},
        {20, {S("/m.mp3"), I(500000)}, {}, [] { TvManager::playPowerOffMusic(String8("/m.mp3"), 500000); }},
        {21, {}, {}, [] { TvManager::rebootSystem(); }},
        {22, {S("h.bin")}, {I(1)}, [] { EXPECT_TRUE(TvManager::resetForHbootUpgrade(String8("h.bin"))); }},
        {23, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::resetForNandUpgrade()); }},
        {24, {}, {I(0)}, [] { EXPECT_FALSE(TvManager::resetForNetworkUpgrade()); }},
        {28, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::resetToFactoryDefault()); }},
        {30, {I(28)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setInputSource(28)); }},
        {31, {I(1), I(1), I(0), I(1)}, {I(0)}, [] { EXPECT_FALSE(TvManager::setInputSource(1, true, false, true)); }},
        {32, {I(1), I(2), I(300), I(28)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setVideoMute(true, 2, 300, 28)); }},
        {34, {I(5)}, {}, [] { TvManager::setLanguage(5); }},
        {35, {}, {I(2)}, [] { EXPECT_EQ(TvManager::getCurrentDtvRoute(), 2); }},
        {36, {S("key"), S("value")}, {I(1)}, [] {
             String8 k("key"), v("value");
             EXPECT_TRUE(TvManager::updateCustomerIniFile(k, v));
             EXPECT_STREQ(k.string(), "key");
             EXPECT_STREQ(v.string(), "value");
         }},
        {37, {S("pk"), S("pv")}, {I(1)}, [] {
             String8 k("pk"), v("pv");
             EXPECT_TRUE(TvManager::updatePanelIniFile(k, v));
         }},
        {38, {}, {I(65535)}, [] { EXPECT_EQ(TvManager::getDefaultDisplay(), -1); }},
        {39, {I(-1)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setDefaultDisplay(-1)); }},
        {40, {I(0), I(0), I(1), I(0), I(0), S("/mnt/usb/up")}, {I(1)}, [] {
             TvUsbUpgradeCfg cfg;
             cfg.IsUpgradeHvlib = true;
             cfg.acPath = String8("/mnt/usb/up");
             EXPECT_TRUE(TvManager::resetForUsbUpgrade(cfg));
         }},
        {41, {S("eng")}, {I(4)}, [] {
             String8 lang("eng");
             EXPECT_EQ(TvManager::getCurrentLanguageIndex(lang), 4);
             EXPECT_STREQ(lang.string(), "eng");
         }},
        {42, {I(200)}, {I(3)}, [] { EXPECT_EQ(TvManager::getRoutePathDtvType(200), 3); }},
        {43, {I(1)}, {}, [] { TvManager::setDebugMode(true); }},
        {44, {S("CEnv_PowerMode"), S("1"), I(1)}, {I(1)}, [] {
             EXPECT_TRUE(TvManager::setEnvironment(String8("CEnv_PowerMode"), String8("1"), true));
         }},
        {45, {S("UARTOnOff")}, {S("on")}, [] {
             EXPECT_STREQ(TvManager::getEnvironment(String8("UARTOnOff")).string(), "on");
         }},
        {47, {I(12), I(1)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setGpioDeviceStatus(12, true)); }},
        {48, {I(12)}, {I(1)}, [] { EXPECT_EQ(TvManager::getGpioDeviceStatus(12), 1); }},
        {49, {}, {I(0x102)}, [] { EXPECT_EQ(TvManager::getFrcVersion(), 0x102); }},
        {50, {S("fw.bin")}, {I(-2)}, [] { EXPECT_EQ(TvManager::startBrantelFirmwareUpgrade(String8("fw.bin")), -2); }},
        {51, {I(254), I(3)}, {I(0x1AB), I(2), I(3), I(1)}, [] {
             uint8_t buf[4] = {0, 0, 0, 0x55};
             EXPECT_TRUE(TvManager::readFromSpiFlashByBank(254, buf, 3));
             EXPECT_EQ(buf[0], 0xAB);
             EXPECT_EQ(buf[1], 2);
             EXPECT_EQ(buf[2], 3);
             EXPECT_EQ(buf[3], 0x55);
         }},
        {52, {I(0x80000000LL), I(2)}, {I(5), I(6), I(1)}, [] {
             uint8_t buf[2];
             EXPECT_TRUE(TvManager::readFromSpiFlashByAddr(0x80000000u, 2, buf));
             EXPECT_EQ(buf[0], 5);
             EXPECT_EQ(buf[1], 6);
         }},
        {53, {I(2), I(3), I(0), I(128), I(255)}, {I(1)}, [] {
             const uint8_t buf[3] = {0, 128, 255};
             EXPECT_TRUE(TvManager::writeToSpiFlashByBank(2, buf, 3));
         }},
        {54, {I(4096), I(3), I(1), I(2), I(250)}, {I(1)}, [] {
             uint8_t buf[3] = {1, 2, 250};
             EXPECT_TRUE(TvManager::writeToSpiFlashByAddr(4096, 3, buf));
         }},
        {55, {I(16), I(4)}, {I(10), I(11), I(12), I(13), I(1)}, [] {
             uint8_t buf[4];
             EXPECT_TRUE(TvManager::readFromEeprom(16, buf, 4));
             EXPECT_EQ(buf[3], 13);
         }},
        {56, {I(65535), I(2), I(7), I(8)}, {I(0)}, [] {
             uint8_t buf[2] = {7, 8};
             EXPECT_FALSE(TvManager::writeToEeprom(65535, buf, 2));
         }},
        {57, {I(200)}, {I(0x1FF)}, [] { EXPECT_EQ(TvManager::getSarAdcLevel(200), 255); }},
        {58, {S("GetX")}, {S(""), I(1)}, [] {
             String8 cmd("GetX");
             EXPECT_TRUE(TvManager::getZarnInterfaceCommand(cmd));
             EXPECT_EQ(cmd.size(), 0u);
         }},
        {59, {S("DoCusDefAction")}, {I(1)}, [] { EXPECT_TRUE(TvManager::setZarnInterfaceCommand(String8("DoCusDefAction"))); }},
        {60, {I(2)}, {}, [] { TvManager::enableI2c(2); }},
        {61, {I(3)}, {}, [] { TvManager::disableI2c(3); }},
        {62, {I(2)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setEnvironmentPowerOnLogoMode(2)); }},
        {63, {}, {I(2)}, [] { EXPECT_EQ(TvManager::getEnvironmentPowerOnLogoMode(), 2); }},
        {64, {I(1)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setEnvironmentPowerOnMusicMode(1)); }},
        {65, {}, {I(1)}, [] { EXPECT_EQ(TvManager::getEnvironmentPowerOnMusicMode(), 1); }},
        {66, {}, {}, [] { TvManager::disableZarnIr(); }},
        {67, {I(23)}, {}, [] { TvManager::set_source(23); }},
        {68, {}, {I(23)}, [] { EXPECT_EQ(TvManager::get_source(), 23); }},
        {69, {S("TVEventListenerReady"), I(0)}, {I(3), I(65535), I(7), I(0x10005)}, [] {
             int32_t length = 0;
             int16_t* values = TvManager::setZarnCommonCommand(String8("TVEventListenerReady"), length);
             ASSERT_NE(values, nullptr);
             ASSERT_EQ(length, 3);
             EXPECT_EQ(values[0], -1);
             EXPECT_EQ(values[1], 7);
             EXPECT_EQ(values[2], 5);
         }},
        {70, {}, {I(284)}, [] { EXPECT_EQ(TvManager::getCurrentMainInputSource(), 28); }},
        {71, {}, {I(0x1FF)}, [] { EXPECT_EQ(TvManager::getCurrentSubInputSource(), 255); }},
        {72, {}, {}, [] { TvManager::resetPostEvent(); }},
        {73, {}, {}, [] { TvManager::enterStrMode(); }, IBinder::FLAG_ONEWAY},
        {74, {I(28)}, {I(1)}, [] { EXPECT_TRUE(TvManager::isSignalStable(28)); }},
        {75, {I(300), I(1)}, {I(0x1FF)}, [] { EXPECT_EQ(TvManager::setChannel(300, true), 255); }},
        {76, {I(1), I(2), I(3)}, {I(1)}, [] { EXPECT_TRUE(TvManager::sendStrCommand(1, 2, 3)); }},
        {77, {I(1), I(2)}, {I(7), I(8), I(0)}, [] {
             uint8_t buf[2];
             EXPECT_FALSE(TvManager::readFromFlashByBank(1, buf, 2));
             EXPECT_EQ(buf[0], 7);
             EXPECT_EQ(buf[1], 8);
         }},
        {78, {I(4096), I(1)}, {I(0x100), I(1)}, [] {
             uint8_t buf[1] = {9};
             EXPECT_TRUE(TvManager::readFromFlashByAddr(4096, 1, buf));
             EXPECT_EQ(buf[0], 0);
         }},
        {79, {I(0), I(0)}, {I(1)}, [] {
             const uint8_t buf[1] = {1};
             EXPECT_TRUE(TvManager::writeToFlashByBank(0, buf, 0));
         }},
        {80, {I(4096), I(3), I(1), I(2), I(3)}, {I(1)}, [] {
             uint8_t buf[3] = {1, 2, 3};
             EXPECT_TRUE(TvManager::writeToFlashByAddr(4096, 3, buf));
         }},
        {81, {}, {}, [] { TvManager::prepareReboot(); }},
        {82, {I(4)}, {I(1)}, [] { EXPECT_TRUE(TvManager::isSupportModule(4)); }},
        {83, {S("ls")}, {I(-1)}, [] { EXPECT_EQ(TvManager::executeShellCmd(String8("ls")), -1); }},
        {84, {S("FLAG")}, {S("on")}, [] {
             String8 value("before");
             TvManager::getCompilerFlag(String8("FLAG"), value);
             EXPECT_STREQ(value.string(), "on");
         }},
        {85, {I(0)}, {}, [] { TvManager::setDPMSWakeUpEnable(false); }},
        {86, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::processTvAsyncCommand()); }},
        {87, {}, {}, [] { TvManager::exitStrMode(); }, IBinder::FLAG_ONEWAY},
        {88, {}, join({S("Sim One")}, {I(7), I(0x10780), I(1080), I(25), I(2), I(1), I('e'), I('n'), I(0x167),
                                         I(1), I(2), I(1), I(0x1FFF), I(3), I(0), I(4), I(5), I(2), I(0), I(1),
                                         I(0), I(0), I(1), I(0), I(2), I(1), I(3), I(4), I(0x10C)}),
         [] {
             DTV_SPECIFIC_PROGINFO p;
             TvManager::getCurrentProgramSpecificInfo(&p);
             EXPECT_STREQ(p.m_sServiceName.string(), "Sim One");
             EXPECT_EQ(p.m_u32Number, 7u);
             EXPECT_EQ(p.m_u16Width, 0x0780);
             EXPECT_EQ(p.m_u16Height, 1080);
             EXPECT_TRUE(p.m_bInterlace);
             EXPECT_EQ(p.aISOLangInfo[2], 0x67);
             EXPECT_EQ(p.u16AudPID, 0x1FFF);
             EXPECT_FALSE(p.bBroadcastMixAD);
             EXPECT_EQ(p.m_eVideoType, 2u);
             EXPECT_TRUE(p.m_bSubtitleService);
             EXPECT_TRUE(p.m_bHD);
             EXPECT_EQ(p.m_u8AudioTrackNum, 2);
             EXPECT_EQ(p.m_enGenreType, 4u);
             EXPECT_EQ(p.m_u8ParentalRating, 12);
         }},
        {89, {}, {I(1), I(2), I(3)}, [] {
             int32_t list[3] = {0, 0, 0};
             TvManager::getHdmiEdidVersionList(list);
             EXPECT_EQ(list[2], 3);
         }},
        {90, {I(2)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setHdmiEdidVersion(2)); }},
        {91, {I(-1)}, {}, [] { TvManager::saveCurrentSystemState(0xFFFFFFFFu); }},
        {92, {I(5)}, {I(1)}, [] { EXPECT_TRUE(TvManager::getInputSourceLock(5)); }},
        {93, {I(1), I(5)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setInputSourceLock(true, 5)); }},
        {94, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::resetInputSourceLock()); }},
        {95, {}, {S("2.0")}, [] {
             String8 v;
             TvManager::getHdmitxVersion(v);
             EXPECT_STREQ(v.string(), "2.0");
         }},
        {96, {I(28)}, {I(3)}, [] { EXPECT_EQ(TvManager::getSignalStatus(28), 3); }},
        {97, {I(23), I(2)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setHdmiEdidVersionBySource(23, 2)); }},
        {98, {I(23)}, {I(2)}, [] { EXPECT_EQ(TvManager::getHdmiEdidVersionBySource(23), 2); }},
        {99, {}, {I(1)}, [] { EXPECT_TRUE(TvManager::getStoreModeState()); }},
        {100, {I(1)}, {I(1)}, [] { EXPECT_TRUE(TvManager::setStoreModeState(true)); }},
        // last: the next call connects again
        {1, {}, {}, [] { TvManager::disconnect(); }},
    };
    return all;
}

std::vector<uint8_t> expectedRequest(const std::vector<Item>& items) {
    Parcel p;
    p.writeInterfaceToken(String16("halvo.ITvManager"));
    fill(p, items);
    return std::vector<uint8_t>(p.data(), p.data() + p.dataSize());
}

class TvWire : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_TRUE(recorder.ok());
        ASSERT_TRUE(recorder.waitRegistered());
    }
    // End the connection before the service goes, so no death notice races the test's exit.
    void TearDown() override { TvManager::disconnect(); }
    void check(const WireCase& c) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        Parcel reply;
        fill(reply, c.reply);
        recorder.script(c.code, reply);
        c.call();
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.flags & IBinder::FLAG_ONEWAY, c.flags);
        EXPECT_EQ(r.bytes, expectedRequest(c.request));
    }
    cftest::Board board;
    cftest::Recorder recorder{"halvo.TvManager"};
};

}  // namespace

TEST_F(TvWire, EveryCode) {
    std::vector<uint32_t> seen;
    for (const WireCase& c : cases()) {
        check(c);
        seen.push_back(c.code);
    }
    // every method of the interface is covered
    std::vector<uint32_t> all;
    for (uint32_t code = 1; code <= 100; ++code)
        if (code != 25 && code != 26 && code != 27 && code != 29 && code != 33 && code != 46) all.push_back(code);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, all);
    // after disconnect the next call makes a new connection
    const int32_t before = recorder.connects();
    recorder.script(9, 28);
    EXPECT_EQ(TvManager::getCurrentInputSource(), 28);
    EXPECT_EQ(recorder.connects(), before + 1);
}

// The common command's reply count: capped at 256 (the rest unread), negative kept.
TEST_F(TvWire, CommonCommandCount) {
    struct Case {
        int32_t count;
        int32_t sent;  // values in the reply
        int32_t length;
    };
    for (const Case& c : {Case{300, 300, 256}, Case{-5, 0, -5}, Case{0, 0, 0}, Case{256, 256, 256}}) {
        SCOPED_TRACE(c.count);
        Parcel reply;
        reply.writeInt32(c.count);
        for (int k = 0; k < c.sent; ++k) reply.writeInt32(k == 255 ? 65535 : k);
        recorder.script(69, reply);
        int32_t length = 77;
        int16_t* values = TvManager::setZarnCommonCommand(String8("x"), length);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(length, c.length);
        if (c.length == 256) {
            EXPECT_EQ(values[255], -1);
        }
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.bytes, expectedRequest({S("x"), I(77)}));
    }
}

// A read whose reply is shorter than size plus one reads zeros past its end, so it is false.
TEST_F(TvWire, ShortReadReply) {
    recorder.script(55, 0x41);
    uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_FALSE(TvManager::readFromEeprom(16, buf, 4));
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[3], 0);
}

// Wire layout of every IPlayerImpl code, through the PlayerImpl facade, against the raw recorder
// in another process. The expected requests and the scripted replies are written out here from
// the protocol's tables, not taken from the client's own interface description.
#include <binder/IBinder.h>
#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PlayerFixture.h"

using namespace android;

namespace {

// One wire item: an int32, an int64, a String8 or a memory image (padded to 4 by the Parcel).
struct Item {
    // The kind decides which of the fields below counts: i for I32 and I64, s for STR, raw for
    // RAW. The others stay at their defaults and fill() ignores them.
    enum Kind { I32, I64, STR, RAW } kind;
    int64_t i = 0;
    std::string s;
    std::vector<uint8_t> raw;
};
// The value is cut to 32 bits at once, so an unsigned argument can be written as its bit pattern:
// I(0x80000001LL) stores -2147483647, the same four bytes on the wire. L() keeps all 64 bits.
Item I(int64_t v) { return Item{Item::I32, static_cast<int32_t>(v), {}, {}}; }
Item L(int64_t v) { return Item{Item::I64, v, {}, {}}; }
Item S(const char* v) { return Item{Item::STR, 0, v, {}}; }
Item Raw(std::vector<uint8_t> v) { return Item{Item::RAW, 0, {}, std::move(v)}; }

// Appends the items in order. It builds both the scripted reply and the expected request, so the
// order of a case's lists is the order on the wire.
void fill(Parcel& p, const std::vector<Item>& items) {
    for (const Item& it : items) {
        switch (it.kind) {
            case Item::I32: p.writeInt32(static_cast<int32_t>(it.i)); break;
            case Item::I64: p.writeInt64(it.i); break;
            case Item::STR: p.writeString8(String8(it.s.c_str())); break;
            // No length goes in front of a memory image, so the reader must know its size. The
            // padding still takes room: 3 bytes occupy 4, 5 occupy 8 and 2593 occupy 2596, and the
            // next item starts after it.
            case Item::RAW: p.write(it.raw.data(), it.raw.size()); break;
        }
    }
}

// An arithmetic run, used where many fields follow one another: ints(11, 100, 1) gives 100 to 110,
// so a field read one place off shows a wrong value.
std::vector<Item> ints(int n, int32_t base, int32_t step) {
    std::vector<Item> v;
    for (int k = 0; k < n; ++k) v.push_back(I(base + k * step));
    return v;
}
// The first list is taken by value and extended, so temporaries can be nested as join(x, join(y,
// z)) and a caller's own vector stays unchanged unless it is assigned back.
std::vector<Item> join(std::vector<Item> a, const std::vector<Item>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Steps by 7 modulo 256, so neighbouring bytes differ and a shifted copy is noticed: bytes(128, 1)
// starts 1, 8, 15, and index 37 wraps from 260 to 4. The pattern repeats after 256 bytes.
std::vector<uint8_t> bytes(size_t n, uint8_t base) {
    std::vector<uint8_t> v(n);
    for (size_t k = 0; k < n; ++k) v[k] = static_cast<uint8_t>(base + k * 7);
    return v;
}

// One operation: what must be sent, what the recorder answers, and the call itself.
// PlayerWire::check() runs the three together.
struct WireCase {
    uint32_t code;
    std::vector<Item> request;  // after the token
    // Output values come first and the operation's own result last. With {I(5), I(0)} the output
    // flag is true and the call returns false.
    std::vector<Item> reply;
    // Uses EXPECT checks, which do not stop the test, so check() still compares the request after
    // a wrong decoded value.
    std::function<void(PlayerImpl&)> call;  // makes the call and checks the decoded results
};

// The satellite record's 20 numbers after its name, distinct and each within its field's width.
std::vector<Item> satelliteNumbers() {
    // Wire order: the two LOF values, the ten small settings up to u8Position, then angle,
    // transponder count, satellite id, channel id, IF frequency, bMDU, PIN and LNB index.
    // fillSatellite() and expectSatellite() hold the same values by name, so a change here must be
    // made in all three.
    return {I(9750), I(10600), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9), I(10),
            I(192), I(36), I(11), I(12), I(1210), I(1), I(13), I(14)};
}
// Gives the structure the contents that satelliteNumbers() lists by position. The name is not part
// of that list: the request cases put S("Astra 19.2E") in front of the numbers. bMDU travels as
// the int32 1.
void fillSatellite(Dtv_DVBS_Satellite_Info& s) {
    s.sSatName = String8("Astra 19.2E");
    s.u16LoLOF = 9750; s.u16HiLOF = 10600;
    s.eLNBType = 1; s.eLNBTypeReal = 2; s.eDiseqcLevel = 3; s.eToneburstType = 4; s.eSwt10Port = 5;
    s.eSwt11Port = 6; s.e22KOnOff = 7; s.eLNBPwrOnOff = 8; s.e0V12VOnOff = 9; s.u8Position = 10;
    s.u16Angle = 192; s.u16NumberOfTP = 36; s.u8SatID = 11; s.u8ChannelId = 12; s.u16IFreq = 1210;
    s.bMDU = true; s.u8PasswordPIN = 13; s.u8SingleCableLNBIdx = 14;
}
// The name is a parameter because the edge case with an empty name reuses the same 20 numbers.
void expectSatellite(const Dtv_DVBS_Satellite_Info& s, const char* name) {
    EXPECT_STREQ(s.sSatName.string(), name);
    EXPECT_EQ(s.u16LoLOF, 9750); EXPECT_EQ(s.u16HiLOF, 10600);
    EXPECT_EQ(s.eLNBType, 1); EXPECT_EQ(s.eLNBTypeReal, 2); EXPECT_EQ(s.eDiseqcLevel, 3);
    EXPECT_EQ(s.eToneburstType, 4); EXPECT_EQ(s.eSwt10Port, 5); EXPECT_EQ(s.eSwt11Port, 6);
    EXPECT_EQ(s.e22KOnOff, 7); EXPECT_EQ(s.eLNBPwrOnOff, 8); EXPECT_EQ(s.e0V12VOnOff, 9);
    EXPECT_EQ(s.u8Position, 10); EXPECT_EQ(s.u16Angle, 192); EXPECT_EQ(s.u16NumberOfTP, 36);
    EXPECT_EQ(s.u8SatID, 11); EXPECT_EQ(s.u8ChannelId, 12); EXPECT_EQ(s.u16IFreq, 1210);
    EXPECT_TRUE(s.bMDU); EXPECT_EQ(s.u8PasswordPIN, 13); EXPECT_EQ(s.u8SingleCableLNBIdx, 14);
}
// Must agree with transponderNumbers(), which gives the same six values in wire order: frequency,
// symbol rate, polarity, satellite id, RF, transponder id.
void fillTransponder(Dtv_DVBS_Transponder_Info& t) {
    t.u32Frequency = 11494000; t.u16SymbolRate = 22000; t.bPolarity = 1; t.u8SatID = 3; t.u8RF = 45; t.u16TpID = 600;
}
std::vector<Item> transponderNumbers() { return {I(11494000), I(22000), I(1), I(3), I(45), I(600)}; }

// Twenty int32 in the order expectMux() checks them. Codes 54 and 56 share this reply; it has no
// result after it, since both calls only fill the structure.
std::vector<Item> muxNumbers() {
    return {I(1), I(2), I(3), I(1025), I(5), I(6), I(7), I(34), I(578000), I(10), I(11), I(6875),
            I(3), I(14), I(1), I(16), I(8), I(1), I(0), I(2)};
}
void expectMux(const DvbMuxInfo& m) {
    EXPECT_EQ(m.m_u16SatTableID, 1); EXPECT_EQ(m.m_u16NetworkTableID, 2); EXPECT_EQ(m.m_u16RefCnt, 3);
    EXPECT_EQ(m.u16TransportStream_ID, 1025); EXPECT_EQ(m.u16OriginalNetwork_ID, 5);
    EXPECT_EQ(m.u16Network_ID, 6); EXPECT_EQ(m.u16CellID, 7); EXPECT_EQ(m.u8RfNumber, 34);
    EXPECT_EQ(m.u32Frequency, 578000u); EXPECT_EQ(m.u32LossSignal_Frequency, 10u);
    EXPECT_EQ(m.u32LossSignal_StartTime, 11u); EXPECT_EQ(m.u32SymbRate, 6875u);
    EXPECT_EQ(m.u8ModulationMode, 3); EXPECT_EQ(m.u16PlpID, 14); EXPECT_TRUE(m.bLPCoding);
    EXPECT_EQ(m.u8SatID, 16); EXPECT_EQ(m.u8Bandwidth, 8); EXPECT_EQ(m.bPolarity, 1);
    // The last value is 2 and must come back as 2, so this field is carried as a number and not
    // reduced to true or false, unlike bLPCoding. The same comparison by value applies to
    // bPolarity and bPilots.
    EXPECT_EQ(m.bPilots, 0); EXPECT_EQ(m.bReserved, 2);
}

// Builds the alert record in wire order: the head, 31 locations of three int32, the exception
// count, 31 exceptions of four int32, three memory images and the result. The case for code 111
// checks it with the same formulas, so both must change together.
std::vector<Item> easReply() {
    std::vector<Item> v = {I(3), I(-2), Raw({'W', 'X', 'R'}), I(30), I(1700000000), I(60), I(7), I(40000), I(2), I(2)};
    // Location k is k + 1, -(k + 1), 1000 + k; the last one, k = 30, is 31, -31, 1030.
    for (int k = 0; k < 31; ++k) v = join(v, {I(k + 1), I(-(k + 1)), I(1000 + k)});
    // The exception count stands between the two arrays, not beside the location count that closes
    // the head.
    v.push_back(I(1));
    // Exception k is its in-band flag, two channel numbers and a source id: k = 3 gives 1, 2003,
    // 3003, -3.
    for (int k = 0; k < 31; ++k) v = join(v, {I(k % 2), I(2000 + k), I(3000 + k), I(-k)});
    // The five event code bytes take 8 on the wire, while the 128 and 512 byte texts need no
    // padding. The final 1 is the operation's result, not part of the record.
    return join(v, {Raw({'T', 'O', 'R', 0, 0}), Raw(bytes(128, 1)), Raw(bytes(512, 9)), I(1)});
}

// For calls without arguments: the request is the token alone. "value" is the int32 in the reply
// and "expected" what the return type makes of it, so it serves numbers as well as flags: 0x1FF
// read through getCcMode gives 255, and 5 read through stopCc gives true.
#define BOOL0(code, fn, value, expected) \
    {code, {}, {I(value)}, [](PlayerImpl& p) { EXPECT_EQ(p.fn(), expected); }}
// The scripted 1 has nowhere to go in a void call, so what these cases test is the request.
#define VOID0(code, fn) {code, {}, {I(1)}, [](PlayerImpl& p) { p.fn(); }}
// "arg" is passed to the method and "sent" is the item it must become on the wire. They are given
// apart because they can differ in form: 0xFFFFFFFFu travels as I(-1) and true as I(1).
#define CALL1(code, fn, arg, sent, value, expected) \
    {code, {sent}, {I(value)}, [](PlayerImpl& p) { EXPECT_EQ(p.fn(arg), expected); }}
// VOID0 with one argument, written once as the caller passes it and once as it must be sent.
#define VOID1(code, fn, arg, sent) {code, {sent}, {I(1)}, [](PlayerImpl& p) { p.fn(arg); }}

// The table is built on the first call and then shared by reference. Its entries are grouped by
// subject, not by code, and each code may stand in it once: EveryCode compares the collected codes
// with the full list.
const std::vector<WireCase>& cases() {
    static const std::vector<WireCase> all = {
        // picture, teletext, captions, analogue
        BOOL0(2, startPcModeAtuoTune, 1, true),
        BOOL0(3, closeTeletext, 0, false),
        BOOL0(4, stopCc, 5, true),
        {5, {}, {I(1), I(2), I(-3), I(4), I(-5), I(6), I(7)}, [](PlayerImpl& p) {
             // The negative adjustments -3 and -5 check that these fields keep their sign when
             // narrowed from int32.
             VideoArcInfo a;
             p.getAspectRatio(a);
             EXPECT_EQ(a.enARCType, 1); EXPECT_EQ(a.en3DARCType, 2); EXPECT_EQ(a.s16Adj_ARC_Left, -3);
             EXPECT_EQ(a.s16Adj_ARC_Right, 4); EXPECT_EQ(a.s16Adj_ARC_Up, -5); EXPECT_EQ(a.s16Adj_ARC_Down, 6);
             EXPECT_TRUE(a.bSetCusWin);  // any non-zero
         }},
        BOOL0(6, getPhaseRange, -9, -9),
        {7, {}, {I(1920), I(1080), I(60), I(1), I(3)}, [](PlayerImpl& p) {
             VideoInfo v;
             p.getVideoInfo(v);
             EXPECT_EQ(v.u16HResolution, 1920); EXPECT_EQ(v.u16VResolution, 1080); EXPECT_EQ(v.u32FrameRate, 60);
             EXPECT_EQ(v.enScanType, 1); EXPECT_EQ(v.u8ModeIndex, 3);
         }},
        BOOL0(8, getVideoStandard, 4, 4),
        BOOL0(9, getVideoStandardDetectionState, 2, 2),
        BOOL0(10, doesCcExist, 1, true),
        BOOL0(11, isHdmiMode, 0, false),
        BOOL0(147, getHdmiColorFormat, 3, 3),
        BOOL0(12, isSignalStable, 1, true),
        BOOL0(159, isScartRGB, 2, true),
        BOOL0(151, getSignalStatus, -2, -2),
        BOOL0(160, isPicturePCMode, 1, true),
        BOOL0(13, hasTeletextSignal, 1, true),
        BOOL0(14, hasTeletextClockSignal, 0, false),
        BOOL0(15, isTeletextDisplayed, 1, true),
        BOOL0(16, isTeletextSubtitleChannel, 1, true),
        CALL1(17, openTeletext, 3, I(3), 1, true),
        CALL1(18, sendTeletextCommand, -4, I(-4), 1, true),
        CALL1(94, openPAT, 7, I(7), 0, false),
        CALL1(19, setHPosition, 100, I(100), 1, true),
        CALL1(20, setPhase, 21, I(21), 1, true),
        CALL1(21, setSize, 1344, I(1344), 1, true),
        CALL1(22, setVPosition, -5, I(-5), 1, true),
        BOOL0(23, startCc, 1, true),
        CALL1(24, setMirror, true, I(1), 1, true),
        BOOL0(25, disableAutoScartOut, 1, true),
        BOOL0(26, enableAutoScartOut, 1, true),
        CALL1(28, sendMheg5Command, static_cast<int16_t>(-300), I(-300), 1, true),
        {29, {I(70000), I(-2)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.sendMheg5IcsCommand(70000, -2)); }},
        BOOL0(113, isMheg5Running, 1, true),
        VOID0(30, initOfflineDetection),
        CALL1(31, detectInputSource, 28, I(28), 1, true),
        {32, {I(1), I(-2), I(3), I(0x12345)}, {I(1)}, [](PlayerImpl& p) {
             // The four values are sent one after another without a count, so the callee relies on
             // there being four.
             int32_t gpio[4] = {1, -2, 3, 0x12345};
             EXPECT_TRUE(p.setHDMIGPIO(gpio));
             // The array is input only: the reply holds nothing but the result, and the caller's
             // values must survive the call.
             EXPECT_EQ(gpio[3], 0x12345);
         }},
        VOID1(92, setCcMode, static_cast<uint8_t>(200), I(200)),
        BOOL0(93, getCcMode, 0x1FF, 255),
        BOOL0(100, getAirChannelType, 0x102, 2),
        CALL1(95, getStatus, 0xFFFFFFFFu, I(-1), -2, 0xFFFFFFFEu),
        BOOL0(96, exitPreviewCC, 1, true),
        BOOL0(97, createPreviewCCWindow, 1, true),
        {98, {Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, {I(1)}, [](PlayerImpl& p) {
             // The options travel as a memory image, not field by field, so the order of the
             // members is the wire format. The structure is filled through a byte pointer with 1
             // to 10 to match the Raw item.
             DTV_stCaptionSettingOption_Type o;
             uint8_t* b = reinterpret_cast<uint8_t*>(&o);
             for (int k = 0; k < 10; ++k) b[k] = static_cast<uint8_t>(k + 1);
             // Ties the image to the members: the byte at offset 9 must be the underline
             // attribute. Moving or adding a member before it breaks this check.
             EXPECT_EQ(o.u8CSOptionUnderlineAttr, 10);
             EXPECT_TRUE(p.drawPreviewCC(&o));
         }},
        BOOL0(33, disableAft, 1, true),
        BOOL0(34, enableAft, 0, false),
        VOID0(35, initAtvVif),
        BOOL0(36, isAftEnabled, 1, true),
        CALL1(37, saveAtvProgram, 12, I(12), 1, true),
        VOID1(38, setChannelChangeFreezeMode, true, I(1)),
        VOID0(39, StartAutoStandardDetection),
        VOID1(40, ForceVideoStandard, 3, I(3)),

        // digital tuning, routes, country, signal
        {41, {}, join({I(2), I(1), I(0x10003)}, join(ints(11, 100, 1), ints(11, 200, 1))), [](PlayerImpl& p) {
             // The reply is a head of three int32 (count, current index, channel mode) and then 11
             // int32 for each of the two tracks, 100 to 110 and 200 to 210.
             DtvAudioInfo a;
             // A marker in the first entry past the two that the reply carries; the last check of
             // this case looks at it.
             a.audInfo[2].audPid = 77;
             p.getAudioInfo(a);
             EXPECT_EQ(a.audLangNum, 2);
             EXPECT_EQ(a.currentAudioIndex, 1);
             EXPECT_EQ(a.currentChannelMode, 3);  // the third value, cut to 16 bits
             const AudioInfo& e = a.audInfo[1];
             // The second track starts at 200, so each expected number minus 200 is the field's
             // place in the record. Flags become true from any non-zero value, here 202 and 210.
             EXPECT_EQ(e.audPid, 200); EXPECT_EQ(e.audType, 201); EXPECT_TRUE(e.broadcastMixAd);
             EXPECT_EQ(e.aacType, 203); EXPECT_EQ(e.aacProfileAndLevel, 204);
             // Each letter of the language code takes a whole int32 and is cut to a signed char:
             // 205 becomes -51.
             EXPECT_EQ(e.isoLangInfo.isoLangInfo[0], static_cast<signed char>(205));
             EXPECT_EQ(e.isoLangInfo.isoLangInfo[1], static_cast<signed char>(206));
             EXPECT_EQ(e.isoLangInfo.isoLangInfo[2], static_cast<signed char>(207));
             EXPECT_EQ(e.isoLangInfo.audMode, 208); EXPECT_EQ(e.isoLangInfo.audType, 209);
             EXPECT_TRUE(e.isoLangInfo.u8IsValid);
             EXPECT_EQ(a.audInfo[0].audPid, 100);
             EXPECT_EQ(a.audInfo[2].audPid, 77);  // beyond those read: untouched
         }},
        {46, {I(1), I(34)}, {I(34), I(578000), I(1), S("UHF 34")}, [](PlayerImpl& p) {
             // The name comes last and no result follows it. The request carries the two selectors
             // in argument order, 1 and then 34.
             RfInfo r;
             p.getRfInfo(1, 34, r);
             EXPECT_EQ(r.rfPhyNum, 34); EXPECT_EQ(r.frequency, 578000); EXPECT_TRUE(r.isVHF);
             EXPECT_STREQ(r.rfName.string(), "UHF 34");
         }},
        BOOL0(49, playCurrentProgram, 1, true),
        CALL1(50, setManualTuneByFreq, 474000, I(474000), 1, true),
        CALL1(51, setManualTuneByRf, static_cast<short>(21), I(21), 0, false),
        CALL1(112, changeManualScanRF, 45, I(45), 1, true),
        VOID1(52, switchAudioTrack, 2, I(2)),
        CALL1(53, setAudioMode, 1, I(1), 1, true),
        {54, {}, muxNumbers(), [](PlayerImpl& p) {
             DvbMuxInfo m;
             p.getCurrentMuxInfo(m);
             expectMux(m);
         }},
        BOOL0(55, getDtvRouteCount, 3, 3),
        {56, {I(5), I(2)}, muxNumbers(), [](PlayerImpl& p) {
             // The arguments 5 and 2 differ, so sending them in the wrong order would fail the
             // request comparison.
             DvbMuxInfo m;
             p.getMuxInfoByProgramNumber(5, 2, m);
             expectMux(m);
         }},
        VOID1(57, setDtvRoute, static_cast<short>(2), I(2)),
        VOID1(58, setFavoriteRegion, 4, I(4)),
        CALL1(59, switchDtvRoute, static_cast<short>(-1), I(-1), 1, true),
        BOOL0(60, unlockChannel, 1, true),
        {61, {}, {S("DEU")}, [](PlayerImpl& p) {
             // Starts with other text, so the check proves that the reply replaces the string and
             // does not append to it.
             String8 s("old");
             p.getCountryCode(s);
             EXPECT_STREQ(s.string(), "DEU");
         }},
        CALL1(62, setCountry, 25, I(25), 1, true),
        VOID1(63, setParental, static_cast<int8_t>(-128), I(-128)),
        {64, {}, {S("ger")}, [](PlayerImpl& p) {
             String8 s;
             p.getLanguageCode(s);
             EXPECT_STREQ(s.string(), "ger");
         }},
        VOID0(65, enableAutoClock),
        VOID0(66, disableAutoClock),
        {68, {}, {S("pfg")}, [](PlayerImpl& p) {
             String8 s("x");
             p.getMheg5PfgContent(s);
             EXPECT_STREQ(s.string(), "pfg");
         }},
        VOID1(67, setTimeZone, -5, I(-5)),
        VOID1(69, setDebugMode, true, I(1)),
        {70, {}, {I(34), I(64), I(-1), I(80), I(70), I(6900), S("Net One")}, [](PlayerImpl& p) {
             // amMode is -1 to show that it is signed. The network name follows the six numbers
             // and ends the reply.
             ProgramSignalInfo s;
             p.getCurrentSignalInformation(s);
             EXPECT_EQ(s.rfNumber, 34); EXPECT_EQ(s.modulationMode, 64); EXPECT_EQ(s.amMode, -1);
             EXPECT_EQ(s.quality, 80); EXPECT_EQ(s.strength, 70); EXPECT_EQ(s.symbolRate, 6900);
             EXPECT_STREQ(s.networkName.string(), "Net One");
         }},
        {71, {I(3)}, {I(474000), I(482000), I(1)}, [](PlayerImpl& p) {
             // Both outputs precede the result in the reply. Reading the result first would give
             // 474000, also true, but would then shift a and b.
             uint32_t a = 0, b = 0;
             EXPECT_TRUE(p.getNitFrequencyByDtvRegion(3, a, b));
             EXPECT_EQ(a, 474000u);
             EXPECT_EQ(b, 482000u);
         }},
        CALL1(146, getCurrentSignalStrengthByFrequency, 474000, I(474000), 0x1FFFF, 0xFFFF),
        BOOL0(72, getChinaDvbcRegion, 7, 7),
        VOID1(73, setChinaDvbcRegion, 2, I(2)),
        VOID1(140, changeSetting, 1, I(1)),
        VOID0(141, rearrangeNumber),
        VOID1(142, setAutoUpdateDisable, true, I(1)),
        VOID1(152, setUserLocationCode, 0x80000001u, I(0x80000001LL)),
        BOOL0(153, getUserLocationCode, -2, 0xFFFFFFFEu),
        BOOL0(91, getAntennaType, 0x10002, 2),

        // ISDB, ATSC, demodulators
        BOOL0(74, autostartApplication, 1, true),
        {75, {L(1), L(2)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.startApplication(1, 2)); }},
        BOOL0(76, stopApplication, 1, true),
        BOOL0(77, enableGinga, 1, true),
        BOOL0(78, disableGigna, 0, false),
        BOOL0(79, isGingaEnabled, 1, true),
        BOOL0(80, isGingaRunning, 1, true),
        {81, {I(-1), I(0), I(1)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.processKey(0xFFFFFFFFu, true)); }},
        {102, {I(5), I(1)}, {I(9)}, [](PlayerImpl& p) { p.setCurrentEventStatus(5, true); }},
        CALL1(103, getCurrentEventStatus, 5u, I(5), -7, -7),
        {143, {I(3)}, {I(0x11223344), I(-1), I(7), I(64), I(48), I(1)}, [](PlayerImpl& p) {
             // Only the pixel count, 3, is sent. The reply holds the pixels without a count of
             // their own, then width, height and the result. The fourth element lies beyond the
             // count and must keep 0xAA.
             uint32_t pixels[4] = {0, 0, 0, 0xAA};
             uint32_t w = 0, h = 0;
             EXPECT_TRUE(p.getChannelLogoARGB(pixels, 3, w, h));
             EXPECT_EQ(pixels[0], 0x11223344u); EXPECT_EQ(pixels[1], 0xFFFFFFFFu); EXPECT_EQ(pixels[2], 7u);
             EXPECT_EQ(pixels[3], 0xAAu);
             EXPECT_EQ(w, 64u);
             EXPECT_EQ(h, 48u);
         }},
        {82, {I(1), I(-2), I(3), I(4)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.setVChipGuideline(1, -2, 3, 4)); }},
        VOID0(108, setEasProgressDone),
        VOID1(110, setEasAudioDesired, true, I(1)),
        BOOL0(109, getEasProgressSatus, 1, true),
        // the location count says 2, yet 31 locations and 31 exceptions travel
        {111, {}, easReply(), [](PlayerImpl& p) {
             MwAtscEasInfo e;
             // The structure is filled and the result read after it; a read of the wrong length
             // anywhere in the record would shift everything that follows.
             EXPECT_TRUE(p.getEASInProgress(&e));
             // The prefixes in these names do not tell the sign: the event ID must come back as
             // -2, and so do the negative county subdivisions and source ids below, while
             // u16DetailsMajorNum must hold 40000.
             EXPECT_EQ(e.u8VerNum, 3); EXPECT_EQ(e.u16EAS_EventID, -2);
             // Compared by length because the three letters fill their image and bring no
             // terminator.
             EXPECT_EQ(std::memcmp(e.au8EAS_OriginatorCode, "WXR", 3), 0);
             EXPECT_EQ(e.u8AlertTimeRemain, 30); EXPECT_EQ(e.u32EventStartTime, 1700000000);
             EXPECT_EQ(e.u16EventDuration, 60); EXPECT_EQ(e.u8AlertPriority, 7);
             EXPECT_EQ(e.u16DetailsMajorNum, 40000); EXPECT_EQ(e.u16DetailsMinorNum, 2);
             EXPECT_EQ(e.u8LocationCodeCount, 2);
             // Runs over the whole array and not over u8LocationCodeCount, which is 2: entries
             // past the count are filled from the reply too.
             for (int k = 0; k < kEasLocations; ++k) {
                 EXPECT_EQ(e.astLocationCode[k].u8StateCode, k + 1) << k;
                 EXPECT_EQ(e.astLocationCode[k].u8CountySubdivision, -(k + 1)) << k;
                 EXPECT_EQ(e.astLocationCode[k].u16CountyCode, 1000 + k) << k;
             }
             EXPECT_EQ(e.u8ExceptionCount, 1);
             for (int k = 0; k < kEasExceptions; ++k) {
                 EXPECT_EQ(e.astException[k].bInBandRef, k % 2 == 1) << k;
                 EXPECT_EQ(e.astException[k].u16ExcMajorNum, 2000 + k) << k;
                 EXPECT_EQ(e.astException[k].u16ExcMinorNum, 3000 + k) << k;
                 EXPECT_EQ(e.astException[k].u16ExcOOB_SrcID, -k) << k;
             }
             // All five bytes are compared, the two zeros included; a string comparison would stop
             // after "TOR".
             EXPECT_EQ(std::memcmp(e.au8EAS_EventCode, "TOR\0\0", 5), 0);
             EXPECT_EQ(std::memcmp(e.au8NatActText, bytes(128, 1).data(), 128), 0);
             EXPECT_EQ(std::memcmp(e.au8AlertText, bytes(512, 9).data(), 512), 0);
         }},
        {83, {}, {I(5), I(0)}, [](PlayerImpl& p) {
             // Starts false so that the 5 in the reply has to turn it true. The output and the
             // result are opposite, so reading them in swapped order fails both checks.
             bool lock = false;
             EXPECT_FALSE(p.getCurrentVChipBlockStatus(&lock));
             EXPECT_TRUE(lock);
         }},
        CALL1(84, enterPassToUnlockUnratedByUser, true, I(1), 1, true),
        CALL1(87, enterPassToUnlockByUser, false, I(0), 1, true),
        {85, {}, {S("TV-PG")}, [](PlayerImpl& p) { EXPECT_STREQ(p.getCurrentRatingInformation().string(), "TV-PG"); }},
        {86, {I(1), L(7)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.setAudioMute(1, 7)); }},
        VOID1(89, setAntennaType, static_cast<uint16_t>(0xFFFF), I(65535)),
        {90, {I(1)}, {Raw({'D', 'V', 'B', 'C', 1, 2, 3, 4, 'c', 'l', '0', '1', '2', '3', '4', '5'}), I(1)},
         [](PlayerImpl& p) {
             // A 16-byte image: the name at offset 0, the version at 4, the build at 6 and the
             // change list at 8. The texts have no terminator, hence memcmp. The request is the
             // demodulator type, which goes as 1 for E_DEMOD_DVB_C.
             Dtv_Demod_Version v;
             EXPECT_TRUE(p.getDTVDemodVersion(E_DEMOD_DVB_C, &v));
             EXPECT_EQ(std::memcmp(v.name, "DVBC", 4), 0);
             EXPECT_EQ(v.version[0], 1); EXPECT_EQ(v.version[1], 2);
             EXPECT_EQ(v.build[0], 3); EXPECT_EQ(v.build[1], 4);
             EXPECT_EQ(std::memcmp(v.changelist, "cl012345", 8), 0);
         }},
        {104, {}, {Raw({0x34, 0x12, 7, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0xC1, 0x10, 0x27, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                        11, 12, 13, 0}),
                   I(1)},
         [](PlayerImpl& p) {
             // A 28-byte image in little-endian order: 34 12 is 0x1234, 00 00 80 3F is the float
             // 1.0, 00 00 20 C1 is -10.0, and 10 27 is 0x2710 or 10000. The thirteen single bytes
             // 1 to 13 follow from offset 14, and one byte fills the size up to a multiple of 4.
             Dtv_Demod_DVBT_info t;
             EXPECT_TRUE(p.GetDemodDVBTInfo(&t));
             EXPECT_EQ(t.u16Version, 0x1234); EXPECT_EQ(t.u16DemodState, 7);
             EXPECT_EQ(t.SfoValue, 1.0f); EXPECT_EQ(t.TotalCfo, -10.0f);
             EXPECT_EQ(t.u16ChannelLength, 10000);
             EXPECT_EQ(t.u8Fft, 1); EXPECT_EQ(t.u8Constel, 2); EXPECT_EQ(t.u8Gi, 3); EXPECT_EQ(t.u8HpCr, 4);
             EXPECT_EQ(t.u8LpCr, 5); EXPECT_EQ(t.u8Hiearchy, 6); EXPECT_EQ(t.u8Fd, 7); EXPECT_EQ(t.u8ChLen, 8);
             EXPECT_EQ(t.u8SnrSel, 9); EXPECT_EQ(t.u8PertoneNum, 10); EXPECT_EQ(t.u8DigAci, 11);
             EXPECT_EQ(t.u8FlagCi, 12); EXPECT_EQ(t.u8TdCoef, 13);
         }},
        {105, {}, {Raw({0x01, 0x00, 0xDC, 0x1A, 64, 0, 0, 0, 0xA0, 0x8C, 0x00, 0x00, 1, 0, 9, 0,
                        0x10, 0x20, 0x30, 0x40, 2, 0, 0x50, 0, 0x60, 0, 0, 0, 1, 0, 0, 0,
                        2, 0, 0, 0, 6, 0, 0xDC, 0x1A}),
                   I(1)},
         [](PlayerImpl& p) {
             // A 40-byte image that includes the gaps the compiler leaves for alignment: byte 15
             // before u32ChkScanTimeStart at 16, and bytes 26 and 27 before u32Intp at 28. DC 1A
             // is 0x1ADC or 6876, and A0 8C 00 00 is 36000. Reordering members moves these
             // offsets.
             Dtv_Demod_DVBC_info c;
             EXPECT_TRUE(p.GetDemodDVBCInfo(&c));
             EXPECT_EQ(c.u16Version, 1); EXPECT_EQ(c.u16SymbolRate, 6876); EXPECT_EQ(c.eQamMode, 64);
             EXPECT_EQ(c.u32IFFreq, 36000u); EXPECT_TRUE(c.bSpecInv); EXPECT_FALSE(c.bSerialTS);
             EXPECT_EQ(c.u8SarValue, 9); EXPECT_EQ(c.u32ChkScanTimeStart, 0x40302010u);
             EXPECT_EQ(c.eLockStatus, 2); EXPECT_EQ(c.u16Strength, 0x50); EXPECT_EQ(c.u16Quality, 0x60);
             EXPECT_EQ(c.u32Intp, 1u); EXPECT_EQ(c.u32FcFs, 2u); EXPECT_EQ(c.u8Qam, 6);
             EXPECT_EQ(c.u16SymbolRateHal, 6876);
         }},
        CALL1(99, setAutoSync, false, I(0), 1, true),
        {106, {}, {Raw(bytes(2593, 3)), I(120), I(80), I(1)}, [](PlayerImpl& p) {
             // One byte longer than the image. The 2593 bytes travel with three bytes of padding,
             // and the guard at index 2593 shows that the padding is not copied to the caller.
             std::vector<uint8_t> logo(2594, 0xEE);
             uint32_t w = 0, h = 0;
             EXPECT_TRUE(p.getLogoData(logo.data(), w, h));
             EXPECT_EQ(std::vector<uint8_t>(logo.begin(), logo.begin() + 2593), bytes(2593, 3));
             EXPECT_EQ(logo[2593], 0xEE);
             EXPECT_EQ(w, 120u);
             EXPECT_EQ(h, 80u);
         }},

        // satellites, HbbTV, HDMI EDID
        BOOL0(114, getCurrentSatelliteCount, 4, 4),
        {115, {I(2)}, join({S("Astra 19.2E")}, join(satelliteNumbers(), {I(1)})), [](PlayerImpl& p) {
             // The reply is the name, the 20 numbers and then the result.
             Dtv_DVBS_Satellite_Info s;
             EXPECT_TRUE(p.getSatelliteInfo(2, s));
             expectSatellite(s, "Astra 19.2E");
         }},
        BOOL0(116, getCurrentSatelliteNumber, 2, 2),
        CALL1(117, setCurrentSatelliteNumber, 3, I(3), 1, true),
        CALL1(118, getTransponderCount, 3, I(3), 42, 42),
        BOOL0(119, getCurrentTransponderNumber, 9, 9),
        CALL1(120, setCurrentTransponderNumber, 9, I(9), 1, true),
        {121, {I(1), I(2)}, join(transponderNumbers(), {I(1)}), [](PlayerImpl& p) {
             Dtv_DVBS_Transponder_Info t;
             EXPECT_TRUE(p.getTransponderInfo(1, 2, t));
             EXPECT_EQ(t.u32Frequency, 11494000u); EXPECT_EQ(t.u16SymbolRate, 22000); EXPECT_EQ(t.bPolarity, 1);
             EXPECT_EQ(t.u8SatID, 3); EXPECT_EQ(t.u8RF, 45); EXPECT_EQ(t.u16TpID, 600);
         }},
        {122, join({I(3), S("Astra 19.2E")}, satelliteNumbers()), {I(1)}, [](PlayerImpl& p) {
             // The satellite number goes first, then the name and numbers as in a reply. Code 124
             // sends the same record without a number in front, since it adds a new one.
             Dtv_DVBS_Satellite_Info s;
             fillSatellite(s);
             EXPECT_TRUE(p.updateSatelliteInfo(3, s));
         }},
        {123, join({I(1), I(2)}, transponderNumbers()), {I(1)}, [](PlayerImpl& p) {
             Dtv_DVBS_Transponder_Info t;
             fillTransponder(t);
             EXPECT_TRUE(p.updateTransponderInfo(1, 2, t));
         }},
        {124, join({S("Astra 19.2E")}, satelliteNumbers()), {I(1)}, [](PlayerImpl& p) {
             Dtv_DVBS_Satellite_Info s;
             fillSatellite(s);
             EXPECT_TRUE(p.addSatelliteInfo(s));
         }},
        {125, join({I(4)}, transponderNumbers()), {I(0)}, [](PlayerImpl& p) {
             // The scripted 0 checks that a refusal reaches the caller as false.
             Dtv_DVBS_Transponder_Info t;
             fillTransponder(t);
             EXPECT_FALSE(p.addTransponderInfo(4, t));
         }},
        CALL1(126, deleteSatelliteInfo, 2, I(2), 1, true),
        {127, {I(2), I(5)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.deleteTransponderInfo(2, 5)); }},
        BOOL0(128, verifySlotFrequency, 1, true),
        CALL1(129, setDishLNBPowerMode, 1, I(1), 1, true),
        CALL1(130, setDish22KMode, 0, I(0), 1, true),
        CALL1(131, setDishToneburstMode, 2, I(2), 1, true),
        {132, {I(200), I(3)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.setDiSEqCSwitchPort(200, 3)); }},
        CALL1(133, sendDiSEqCMotorCommand, -1, I(-1), 1, true),
        BOOL0(134, getUserLocationCount, 5, 5),
        {135, {I(1)}, {S("Home"), I(-1234), I(567), I(1)}, [](PlayerImpl& p) {
             // Longitude comes before latitude, and both are signed.
             Dtv_DVBS_Location_Info l;
             EXPECT_TRUE(p.getUserLocationInfo(1, l));
             EXPECT_STREQ(l.locationName.string(), "Home");
             EXPECT_EQ(l.longitude, -1234);
             EXPECT_EQ(l.latitude, 567);
         }},
        CALL1(148, setProgramSortByType, 2, I(2), 1, true),
        BOOL0(136, isHbbTVEnabled, 1, true),
        BOOL0(137, isAnyHbbTVApplicationRunning, 0, false),
        {138, {L(0x80000000LL)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.hbbtvKeyHandler(0x80000000u)); }},
        VOID0(139, setCookiesEnabledAttribute),
        CALL1(144, setHbbTVOnOff, true, I(1), 1, true),
        {145, {}, {I(0), I(1)}, [](PlayerImpl& p) {
             // Starts true so that the 0 in the reply has to clear it, while the 1 after it is the
             // result. This is the reverse of code 83.
             bool on = true;
             EXPECT_TRUE(p.getHbbTVOnOff(&on));
             EXPECT_FALSE(on);
         }},
        CALL1(149, getHdmiEdidVersionBySource, 3u, I(3), 0x1FFFF, -1),
        {150, {I(3), I(2)}, {I(1)}, [](PlayerImpl& p) { EXPECT_TRUE(p.setHdmiEdidVersionBySource(3, 2)); }},
    };
    return all;
}

}  // namespace

// The base class supplies the recorder, which answers and records transactions, and the facade
// whose calls reach it.
class PlayerWire : public playertest::RecorderTest {
protected:
    // Scripts the reply, makes the call, and compares the request with the one expected.
    void check(const WireCase& c) {
        // The expectations inside the call know nothing of the case, so the trace adds the code to
        // each of their failure messages.
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        Parcel reply;
        fill(reply, c.reply);
        // Must come before the call, because the call waits for this reply and decodes it.
        recorder.script(c.code, reply);
        c.call(*facade);
        playertest::Record r;
        // Without a record there is nothing to compare, so this ends check(). It returns from this
        // function only, and the loops in the tests go on with the next case.
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
        // Zero means the transaction is not one-way: even the void operations wait for their
        // reply.
        EXPECT_EQ(r.flags, 0u);
        Parcel expected;
        // The name is spelled out instead of taken from IPlayerImpl::descriptor, so a change of
        // the descriptor fails here.
        expected.writeInterfaceToken(String16("halvo.IPlayerImpl"));
        fill(expected, c.request);
        // Compares the whole Parcel, token and padding included, so an added, missing or reordered
        // argument fails even when the reply decodes correctly.
        EXPECT_EQ(r.bytes, std::vector<uint8_t>(expected.data(), expected.data() + expected.dataSize()));
    }
};

TEST_F(PlayerWire, EveryCode) {
    std::vector<uint32_t> seen;
    for (const WireCase& c : cases()) {
        // A failed check does not end the loop, so the list of codes below stays complete and one
        // broken operation does not hide the others.
        check(c);
        seen.push_back(c.code);
    }
    // With the four pass-through codes (tested below), every operation's code once.
    EXPECT_EQ(cases().size(), 144u);
    // Brings the 144 table entries to 148 codes.
    for (uint32_t code : {88u, 101u, 107u, 154u}) seen.push_back(code);
    // Once sorted, the list can be compared with the ascending one. A missing code or one listed
    // twice makes the two differ.
    std::sort(seen.begin(), seen.end());
    std::vector<uint32_t> all;
    for (uint32_t code = 2; code <= 160; ++code) {
        // The numbers without an operation: 27, 42 to 45, 47, 48 and 155 to 158, eleven in all.
        // The range 2 to 160 has 159 numbers, which leaves 148. A new operation on one of them
        // needs a change here and a table entry.
        const bool none = code == 27 || (code >= 42 && code <= 45) || code == 47 || code == 48 ||
                          (code >= 155 && code <= 158);
        if (!none) all.push_back(code);
    }
    EXPECT_EQ(all.size(), 148u);
    EXPECT_EQ(seen, all);
    // nothing else was sent
    playertest::Record extra;
    // check() takes one record for each case, so a further record here means that some call sent
    // more than one transaction.
    EXPECT_FALSE(recorder.take(&extra, 100));
}

// Replies at the edges of a rule: counts beyond the record, a zero-length buffer, an empty name,
// narrow signed fields, and replies too short for a memory image.
TEST_F(PlayerWire, EdgeReplies) {
    const std::vector<WireCase> edges = {
        {41, {}, join({I(20), I(4), I(5)}, ints(16 * 11, 1, 1)), [](PlayerImpl& p) {
             // The count says 20, but the reply holds 16 tracks, as many as are kept. Both the
             // stored count and the reading must stop at 16. Track 15 starts after 15 * 11 values,
             // so its first is 166.
             DtvAudioInfo a;
             p.getAudioInfo(a);
             EXPECT_EQ(a.audLangNum, 16);
             EXPECT_EQ(a.audInfo[15].audPid, 15 * 11 + 1);
             EXPECT_EQ(a.audInfo[15].isoLangInfo.u8IsValid, true);
             EXPECT_EQ(a.currentChannelMode, 5);
         }},
        {41, {}, join({I(-1), I(4), I(5)}, ints(11, 1, 1)), [](PlayerImpl& p) {
             // A negative count becomes 0 and reads no track: the one in the reply is ignored and
             // the marker 77 stays. The rest of the head is still taken.
             DtvAudioInfo a;
             a.audInfo[0].audPid = 77;
             p.getAudioInfo(a);
             EXPECT_EQ(a.audLangNum, 0);
             EXPECT_EQ(a.audInfo[0].audPid, 77);
             EXPECT_EQ(a.currentAudioIndex, 4);
         }},
        {143, {I(0)}, {I(32), I(16), I(1)}, [](PlayerImpl& p) {
             // With a length of 0 the buffer may be null. No pixels precede the width in the
             // reply, and the call still succeeds.
             uint32_t w = 0, h = 0;
             EXPECT_TRUE(p.getChannelLogoARGB(nullptr, 0, w, h));
             EXPECT_EQ(w, 32u);
             EXPECT_EQ(h, 16u);
         }},
        {115, {I(0)}, join({S("")}, join(satelliteNumbers(), {I(1)})), [](PlayerImpl& p) {
             // An empty name is a value like any other: it must replace the old text and leave the
             // numbers after it in place.
             Dtv_DVBS_Satellite_Info s;
             s.sSatName = String8("old");
             EXPECT_TRUE(p.getSatelliteInfo(0, s));
             expectSatellite(s, "");
         }},
        {7, {}, {I(40000), I(0x10000 + 576), I(25), I(0), I(-1)}, [](PlayerImpl& p) {
             VideoInfo v;
             p.getVideoInfo(v);
             // The value is cut to 16 signed bits: 40000 - 65536 is -25536. In the same way
             // 0x10000 + 576 loses its upper half and leaves 576, and the mode index can be -1.
             EXPECT_EQ(v.u16HResolution, -25536);
             EXPECT_EQ(v.u16VResolution, 576);
             EXPECT_EQ(v.u8ModeIndex, -1);
         }},
        // an empty reply (a failed call) leaves the images as they were
        {105, {}, {}, [](PlayerImpl& p) {
             // With nothing to read, the result is false and the image is not copied, so a caller
             // keeps what it had instead of zeros.
             Dtv_Demod_DVBC_info c;
             c.u32IFFreq = 44000;
             EXPECT_FALSE(p.GetDemodDVBCInfo(&c));
             EXPECT_EQ(c.u32IFFreq, 44000u);
         }},
        {106, {}, {}, [](PlayerImpl& p) {
             // The same rule for a caller's plain buffer: each byte must keep its 0x5A.
             std::vector<uint8_t> logo(kLogoDataBytes, 0x5A);
             uint32_t w = 9, h = 9;
             EXPECT_FALSE(p.getLogoData(logo.data(), w, h));
             EXPECT_EQ(logo, std::vector<uint8_t>(kLogoDataBytes, 0x5A));
         }},
    };
    // The requests are compared here too. A code can occur more than once because each check
    // scripts its own reply first.
    for (const WireCase& c : edges) check(c);
}

// Null pointers: an output behind one is not written (the call is made); an input behind one
// sends nothing and reads false.
TEST_F(PlayerWire, NullPointers) {
    // Each call returns a bool that sums up its case; the two logo calls also fold in their width
    // and height.
    struct Case {
        uint32_t code;
        // Serves as both expectations: whether a transaction goes out and whether the call returns
        // true.
        bool sent;
        std::function<bool(PlayerImpl&)> call;
    };
    const Case cases[] = {
        {83, true, [](PlayerImpl& p) { return p.getCurrentVChipBlockStatus(nullptr); }},
        {90, true, [](PlayerImpl& p) { return p.getDTVDemodVersion(E_DEMOD_DVB_T, nullptr); }},
        {104, true, [](PlayerImpl& p) { return p.GetDemodDVBTInfo(nullptr); }},
        {105, true, [](PlayerImpl& p) { return p.GetDemodDVBCInfo(nullptr); }},
        {106, true, [](PlayerImpl& p) {
             // The size outputs are still delivered when the buffer is null.
             uint32_t w = 0, h = 0;
             return p.getLogoData(nullptr, w, h) && w == 4 && h == 4;
         }},
        {111, true, [](PlayerImpl& p) { return p.getEASInProgress(nullptr); }},
        {143, true, [](PlayerImpl& p) {
             // A length of 2 with a null buffer: the pixels have nowhere to go, yet the width and
             // height after them must arrive.
             uint32_t w = 0, h = 0;
             return p.getChannelLogoARGB(nullptr, 2, w, h) && w == 4 && h == 4;
         }},
        {145, true, [](PlayerImpl& p) { return p.getHbbTVOnOff(nullptr); }},
        {32, false, [](PlayerImpl& p) { return p.setHDMIGPIO(nullptr); }},
        {98, false, [](PlayerImpl& p) { return p.drawPreviewCC(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // enough int32 4 for every shape: images read from them, the result is the last non-zero
        Parcel reply;
        // The logo is the longest shape: its 2596 padded bytes are 649 int32, and width, height
        // and result make 652.
        for (int k = 0; k < 700; ++k) reply.writeInt32(4);
        recorder.script(c.code, reply);
        EXPECT_EQ(c.call(*facade), c.sent);
        playertest::Record r;
        if (c.sent) {
            // Taking the record also empties the recorder, so that a later case expecting no
            // transaction does not find this one.
            ASSERT_TRUE(recorder.take(&r));
            EXPECT_EQ(r.code, c.code);
        } else {
            EXPECT_FALSE(recorder.take(&r, 100));
        }
    }
}

// The four pass-through operations send the caller's Parcel as it is and let the reply land in
// the caller's; getEWSInfo is true exactly when the call succeeded, the status_t ones return
// the status.
TEST_F(PlayerWire, PassThrough) {
    struct Case {
        uint32_t code;
        status_t status;
    };
    // For code 154 the status 1 matters as well as -32: getEWSInfo must be false for a positive
    // status too, not only for negative errors.
    const Case cases[] = {{154, NO_ERROR}, {154, 1}, {154, -32}, {88, NO_ERROR}, {88, -32}, {107, 5},
                          {107, NO_ERROR}, {101, NO_ERROR}, {101, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " status " << c.status);
        Parcel scripted;
        scripted.writeInt32(0x0BADF00D);
        scripted.writeString8(String8("reply"));
        recorder.script(c.code, scripted);
        // The status is scripted apart from the reply, which lets the same reply be paired with
        // success and failure.
        recorder.scriptStatus(c.code, c.status);
        Parcel request, reply;
        // The caller writes the token here, because the facade adds nothing to a passed-through
        // Parcel.
        request.writeInterfaceToken(IPlayerImpl::descriptor);
        // Gives each code its own payload, 462 for 154 and 264 for 88.
        request.writeInt32(static_cast<int32_t>(c.code) * 3);
        request.writeString8(String8("asked"));
        switch (c.code) {
            case 154: EXPECT_EQ(facade->getEWSInfo(request, &reply), c.status == NO_ERROR); break;
            case 88: EXPECT_EQ(facade->getRrtInformation(request, &reply), c.status); break;
            case 107: EXPECT_EQ(facade->getVChipRatingInfo(request, &reply), c.status); break;
            // Code 101 has no result to compare, so its cases check the request and, on success,
            // the reply.
            default: facade->getGingaApps(request, &reply); break;
        }
        playertest::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.bytes, std::vector<uint8_t>(request.data(), request.data() + request.dataSize()));
        // The reply's contents are part of the contract only on success; after a failure nothing
        // is expected of them.
        if (c.status == NO_ERROR) {
            EXPECT_EQ(std::vector<uint8_t>(reply.data(), reply.data() + reply.dataSize()),
                      std::vector<uint8_t>(scripted.data(), scripted.data() + scripted.dataSize()));
        }
        // a null reply Parcel is not written through
        recorder.scriptStatus(c.code, NO_ERROR);
        // The status was reset just above, so true is expected even in the rounds that began with
        // 1 or -32.
        if (c.code == 154) {
            EXPECT_TRUE(facade->getEWSInfo(request, nullptr));
            // Removes this second record, which the next round would otherwise take for its own.
            ASSERT_TRUE(recorder.take(&r));
        }
    }
}

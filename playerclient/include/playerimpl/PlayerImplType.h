// Records of the player interface and of its events. Most travel field by field (their Fields
// list gives the wire order, which is not always the declaration order); the demodulator and
// caption records travel as memory images, so their layout is part of the wire format.
#pragma once

#include <clientframework/Wire.h>
#include <utils/String8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

// Event records.

// ATV tuning progress (events 3 and 4).
struct stAtvEventScan {
    // Signed although the prefix says u8: 0 to 100 fits, but a stored 200 would read back as -56.
    // The frequency and the two channel numbers below are signed in the same way.
    int8_t u8Percent = 0;
    int32_t u32FrequencyKHz = 0;
    int16_t u16ScannedChannelNum = 0;
    int16_t u16CurScannedChannel = 0;
    bool bIsScaningEnable = false;
};

// DTV scan progress (event 5); bIsVHF and sRFName stay with the sender.
struct stDtvEventScan {
    // Unlike the ATV record, the numeric fields here really are unsigned, so a quality or count
    // above 32767 keeps its value.
    uint32_t enScanStatus = 0;
    uint8_t u8CurrRFCh = 0;
    uint8_t u8ScanPercentageNum = 0;
    uint16_t u16DTVSrvCount = 0;
    uint16_t u16RadioSrvCount = 0;
    uint16_t u16DataSrvCount = 0;
    uint16_t u16SignalQuality = 0;
    uint16_t u16SignalStrength = 0;
    uint32_t u32CurrFrequency = 0;
    uint32_t u32UsrData = 0;
    // This field and sRFName are absent from the field list, so a newly built record that is
    // filled from the wire keeps false and an empty name whatever the sender had stored.
    bool bIsVHF = false;
    android::String8 sRFName;
};

// HbbTV user-interface event (event 46).
struct stHbbtvEventInfo {
    uint32_t eEvent = 0;
    // The array has no count beside it and is listed as one member, so unused places travel too;
    // the initialiser makes them zero rather than leftover memory.
    uint32_t aU32Param[10] = {};
};

// Operation records.

struct VideoArcInfo {
    int32_t enARCType = 0;
    int32_t en3DARCType = 0;
    // The four adjustments are signed, so each edge can be moved either way.
    int16_t s16Adj_ARC_Left = 0;
    int16_t s16Adj_ARC_Right = 0;
    int16_t s16Adj_ARC_Up = 0;
    int16_t s16Adj_ARC_Down = 0;
    bool bSetCusWin = false;
};

// Travels as 1, 2, 3, 5, 4 (enScanType before u8ModeIndex).
struct VideoInfo {
    int16_t u16HResolution = 0;  // signed, as declared: 40000 reads as -25536
    int16_t u16VResolution = 0;
    int32_t u32FrameRate = 0;
    int8_t u8ModeIndex = 0;
    // Declared last but sent before u8ModeIndex in the getVideoInfo reply; see VideoInfoReply at
    // the end.
    int32_t enScanType = 0;
};

// Language part of an audio entry. The three characters fill the array completely, "eng" for
// example, with no terminating zero, so they must not be handed to a function that expects a C
// string. u8IsValid is a bool despite its prefix.
struct LangIso639 {
    int16_t audMode = 0;
    int16_t audType = 0;
    signed char isoLangInfo[3] = {};
    bool u8IsValid = false;
};

// One audio track. Its member isoLangInfo is the whole language record, and the characters are one
// level deeper under the same name: entry.isoLangInfo.isoLangInfo[0]. The audType here and the one
// inside the language record are separate values, and both travel.
struct AudioInfo {
    int16_t aacProfileAndLevel = 0;
    int16_t aacType = 0;
    int32_t audPid = 0;
    int16_t audType = 0;
    bool broadcastMixAd = false;
    LangIso639 isoLangInfo;
};

// Capacity of audInfo and so the upper limit for audLangNum. A change alters how many blocks the
// two sides may exchange, so both have to be built with the same value.
constexpr int kMaxAudioInfo = 16;

// Audio list of fixed capacity with its count in front. Only the first audLangNum entries have
// meaning; the rest hold defaults or, in a reused record, whatever was there before.
struct DtvAudioInfo {
    int16_t audLangNum = 0;  // entries of audInfo filled by getAudioInfo (0 to 16)
    AudioInfo audInfo[kMaxAudioInfo];
    // Travels without the clamp that audLangNum gets, so compare it with audLangNum before using
    // it to pick an entry of audInfo.
    int16_t currentAudioIndex = 0;
    int16_t currentChannelMode = 0;
};

// The name is a String8, so this record cannot be sent as a memory image and goes field by field.
struct RfInfo {
    int16_t rfPhyNum = 0;
    int32_t frequency = 0;
    bool isVHF = false;
    android::String8 rfName;
};

// Twenty plain values that travel in declaration order. Inserting one in the middle and in the
// field list shifts all that follow, so both sides must change together.
struct DvbMuxInfo {
    uint16_t m_u16SatTableID = 0;
    uint16_t m_u16NetworkTableID = 0;
    uint16_t m_u16RefCnt = 0;
    uint16_t u16TransportStream_ID = 0;
    uint16_t u16OriginalNetwork_ID = 0;
    uint16_t u16Network_ID = 0;
    uint16_t u16CellID = 0;
    uint8_t u8RfNumber = 0;
    uint32_t u32Frequency = 0;
    uint32_t u32LossSignal_Frequency = 0;
    uint32_t u32LossSignal_StartTime = 0;
    uint32_t u32SymbRate = 0;
    uint8_t u8ModulationMode = 0;
    uint16_t u16PlpID = 0;
    bool bLPCoding = false;
    uint8_t u8SatID = 0;
    uint8_t u8Bandwidth = 0;
    // A full byte despite the b prefix, as are the three fields below it; values above 1 survive,
    // which they would not in a bool such as bLPCoding.
    uint8_t bPolarity = 0;
    uint8_t bPilots = 0;
    uint8_t bReserved = 0;
};

// Filled by getCurrentSignalInformation. All numbers are signed and start at 0, so a record that
// was never filled looks like one with zero quality and strength.
struct ProgramSignalInfo {
    int16_t rfNumber = 0;
    int32_t modulationMode = 0;
    int16_t amMode = 0;
    int32_t quality = 0;
    int32_t strength = 0;
    int32_t symbolRate = 0;
    android::String8 networkName;
};

// Selects the demodulator that getDTVDemodVersion asks about. The values cross the wire, so
// existing ones must keep their numbers.
enum Dtv_Demod_Type {
    E_DEMOD_DVB_T = 0,
    E_DEMOD_DVB_C = 1,
    E_DEMOD_DVB_S = 2,
    E_DEMOD_DTMB = 3,
    E_DEMOD_DVB_T2 = 4,
    E_DEMOD_MAX = 5,
    // Shares the value 5 with E_DEMOD_MAX: the two compare equal and cannot both be case labels of
    // one switch. Adding a demodulator would move both and also the upper end of EnumRange below.
    E_DEMOD_NULL = 5,
};

// Memory images: little-endian, with the padding the wire format has.

struct Dtv_Demod_Version {
    // All members are byte arrays, so 4 + 2 + 2 + 8 gives 16 without padding. None of them has
    // room set aside for a terminating zero; print them with an explicit length.
    uint8_t name[4] = {};
    uint8_t version[2] = {};
    uint8_t build[2] = {};
    uint8_t changelist[8] = {};
};
// The size and offset checks stop the build when a member is moved, widened or padded differently,
// which would otherwise shift the bytes the other side reads.
static_assert(sizeof(Dtv_Demod_Version) == 16, "wire image");
static_assert(offsetof(Dtv_Demod_Version, version) == 4, "wire image");
static_assert(offsetof(Dtv_Demod_Version, build) == 6, "wire image");
static_assert(offsetof(Dtv_Demod_Version, changelist) == 8, "wire image");

// Sent as 28 raw bytes. The one-byte state at offset 2 leaves a padding byte at 3, because the
// float after it has to start at 4. From offset 14 on, thirteen single bytes follow one another up
// to 26, and one more padding byte rounds the size up to a multiple of 4.
struct Dtv_Demod_DVBT_info {
    uint16_t u16Version = 0;
    uint8_t u16DemodState = 0;  // one byte despite its name
    float SfoValue = 0;
    float TotalCfo = 0;
    uint16_t u16ChannelLength = 0;
    uint8_t u8Fft = 0;
    uint8_t u8Constel = 0;
    uint8_t u8Gi = 0;
    uint8_t u8HpCr = 0;
    uint8_t u8LpCr = 0;
    uint8_t u8Hiearchy = 0;
    uint8_t u8Fd = 0;
    uint8_t u8ChLen = 0;
    uint8_t u8SnrSel = 0;
    uint8_t u8PertoneNum = 0;
    uint8_t u8DigAci = 0;
    uint8_t u8FlagCi = 0;
    uint8_t u8TdCoef = 0;
};
// The offsets below rely on four-byte floats; without this check, a platform with another size
// would fail only at the offsets, with a less telling cause.
static_assert(sizeof(float) == 4, "wire image");
static_assert(sizeof(Dtv_Demod_DVBT_info) == 28, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u16DemodState) == 2, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, SfoValue) == 4, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, TotalCfo) == 8, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u16ChannelLength) == 12, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8Fft) == 14, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8Constel) == 15, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8Gi) == 16, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8HpCr) == 17, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8LpCr) == 18, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8Hiearchy) == 19, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8Fd) == 20, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8ChLen) == 21, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8SnrSel) == 22, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8PertoneNum) == 23, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8DigAci) == 24, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8FlagCi) == 25, "wire image");
static_assert(offsetof(Dtv_Demod_DVBT_info, u8TdCoef) == 26, "wire image");

// Sent as 40 raw bytes, of which 32 are data and 8 padding: three bytes after eQamMode, one after
// u8SarValue, one after eLockStatus, two after u16Quality and one after u8Qam. Reordering members
// to save the gaps would change the wire format.
struct Dtv_Demod_DVBC_info {
    uint16_t u16Version = 0;
    uint16_t u16SymbolRate = 0;
    uint8_t eQamMode = 0;
    uint32_t u32IFFreq = 0;
    // Arrives as a raw byte of the image, not through a conversion, so the sender must have stored
    // 0 or 1 for this and bSerialTS to be valid bool values.
    bool bSpecInv = false;
    bool bSerialTS = false;
    uint8_t u8SarValue = 0;
    uint32_t u32ChkScanTimeStart = 0;
    uint8_t eLockStatus = 0;
    uint16_t u16Strength = 0;
    uint16_t u16Quality = 0;
    uint32_t u32Intp = 0;
    uint32_t u32FcFs = 0;
    uint8_t u8Qam = 0;
    uint16_t u16SymbolRateHal = 0;
};
// The language leaves the size of bool to the platform; the offsets 12, 13 and 14 below hold only
// when it is one byte.
static_assert(sizeof(bool) == 1, "wire image");
static_assert(sizeof(Dtv_Demod_DVBC_info) == 40, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u16SymbolRate) == 2, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, eQamMode) == 4, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u32IFFreq) == 8, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, bSpecInv) == 12, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, bSerialTS) == 13, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u8SarValue) == 14, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u32ChkScanTimeStart) == 16, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, eLockStatus) == 20, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u16Strength) == 22, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u16Quality) == 24, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u32Intp) == 28, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u32FcFs) == 32, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u8Qam) == 36, "wire image");
static_assert(offsetof(Dtv_Demod_DVBC_info, u16SymbolRateHal) == 38, "wire image");

// Passed by pointer to drawPreviewCC and sent as an image of ten bytes. With single-byte members
// only, each offset equals the position in the list, so swapping two members still compiles into
// the same size and is caught only by the offset checks.
struct DTV_CaptionSettingOption_Type {
    uint8_t u8CSOptionFGColor = 0;
    uint8_t u8CSOptionBGColor = 0;
    uint8_t u8CSOptionFGOpacity = 0;
    uint8_t u8CSOptionBGOpacity = 0;
    uint8_t u8CSFontSize = 0;
    uint8_t u8CSFontStyle = 0;
    uint8_t u8CSOptionEdgeStyle = 0;
    uint8_t u8CSOptionEdgeColor = 0;
    uint8_t u8CSOptionItalicsAttr = 0;
    uint8_t u8CSOptionUnderlineAttr = 0;
};
using DTV_stCaptionSettingOption_Type = DTV_CaptionSettingOption_Type;
static_assert(sizeof(DTV_CaptionSettingOption_Type) == 10, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionBGColor) == 1, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionFGOpacity) == 2, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionBGOpacity) == 3, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSFontSize) == 4, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSFontStyle) == 5, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionEdgeStyle) == 6, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionEdgeColor) == 7, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionItalicsAttr) == 8, "wire image");
static_assert(offsetof(DTV_CaptionSettingOption_Type, u8CSOptionUnderlineAttr) == 9, "wire image");

// Caption choices with fixed numbers: CC1 to CC4 are the channel number plus 1, so CC3 is 4, and
// TEXT1 to TEXT4 are the number plus 5, so TEXT2 is 7.
enum {
    OPTION_CAPTION_OFF = 0,
    OPTION_CAPTION_ON = 1,
    OPTION_CAPTION_ATV_CC1 = 2,
    OPTION_CAPTION_ATV_CC2 = 3,
    OPTION_CAPTION_ATV_CC3 = 4,
    OPTION_CAPTION_ATV_CC4 = 5,
    OPTION_CAPTION_ATV_TEXT1 = 6,
    OPTION_CAPTION_ATV_TEXT2 = 7,
    OPTION_CAPTION_ATV_TEXT3 = 8,
    OPTION_CAPTION_ATV_TEXT4 = 9,
    // Number of choices, 0 to 9, and not a choice itself; a new one goes just before it, with this
    // value raised by one.
    OPTION_CAPTION_COUNT = 10,
};

// One satellite, used in both directions: getSatelliteInfo has it as Out, updateSatelliteInfo and
// addSatelliteInfo as In. One field list serves all three, so a field added there changes each of
// these calls.
struct Dtv_DVBS_Satellite_Info {
    android::String8 sSatName;
    uint16_t u16LoLOF = 0;
    uint16_t u16HiLOF = 0;
    uint8_t eLNBType = 0;
    uint8_t eLNBTypeReal = 0;
    uint8_t eDiseqcLevel = 0;
    uint8_t eToneburstType = 0;
    uint8_t eSwt10Port = 0;
    uint8_t eSwt11Port = 0;
    uint8_t e22KOnOff = 0;
    uint8_t eLNBPwrOnOff = 0;
    uint8_t e0V12VOnOff = 0;
    uint8_t u8Position = 0;
    uint16_t u16Angle = 0;
    uint16_t u16NumberOfTP = 0;
    uint8_t u8SatID = 0;
    uint8_t u8ChannelId = 0;
    uint16_t u16IFreq = 0;
    bool bMDU = false;
    uint8_t u8PasswordPIN = 0;
    uint8_t u8SingleCableLNBIdx = 0;
};

// Read by getTransponderInfo and sent by updateTransponderInfo and addTransponderInfo. The
// satellite and transponder numbers that address it are separate arguments of those calls, not
// taken from u8SatID or u16TpID.
struct Dtv_DVBS_Transponder_Info {
    uint32_t u32Frequency = 0;
    uint16_t u16SymbolRate = 0;
    uint8_t bPolarity = 0;
    uint8_t u8SatID = 0;
    uint8_t u8RF = 0;
    uint16_t u16TpID = 0;
};

struct Dtv_DVBS_Location_Info {
    android::String8 locationName;
    // Both coordinates are signed 16-bit values, so they can lie below zero and reach from -32768
    // to 32767.
    int16_t longitude = 0;
    int16_t latitude = 0;
};

// Element of astLocationCode. The codes are signed, so a state code above 127 shows up negative
// and needs a cast to uint8_t before it is compared or printed.
struct HapiPsipEasLocationCode {
    int8_t u8StateCode = 0;
    int8_t u8CountySubdivision = 0;
    int16_t u16CountyCode = 0;
};

struct HapiPsipEasExcetion {
    bool bInBandRef = false;
    uint16_t u16ExcMajorNum = 0;
    uint16_t u16ExcMinorNum = 0;
    // Signed, unlike the two channel numbers above: 40000 stored here reads as -25536, while
    // u16ExcMajorNum keeps it.
    int16_t u16ExcOOB_SrcID = 0;
};

// Fixed lengths of the two EAS arrays. They are part of the wire format, since the arrays travel
// at full length.
constexpr int kEasLocations = 31;
constexpr int kEasExceptions = 31;

// Travels in an order of its own; its four byte arrays as memory images.
struct MwAtscEasInfo {
    int8_t u8VerNum = 0;
    int16_t u16EAS_EventID = 0;
    // Three characters without a terminator; the five-character event code below is the same kind
    // of array.
    signed char au8EAS_OriginatorCode[3] = {};
    int8_t u8AlertTimeRemain = 0;
    int32_t u32EventStartTime = 0;
    int16_t u16EventDuration = 0;
    int8_t u8AlertPriority = 0;
    uint16_t u16DetailsMajorNum = 0;
    uint16_t u16DetailsMinorNum = 0;
    // Tells the reader how many entries of astLocationCode have meaning. It does not shorten the
    // message, and it should be held to 0 to 31 before it drives a loop over the array.
    int8_t u8LocationCodeCount = 0;
    HapiPsipEasLocationCode astLocationCode[kEasLocations];
    int8_t u8ExceptionCount = 0;
    HapiPsipEasExcetion astException[kEasExceptions];
    signed char au8EAS_EventCode[5] = {};
    signed char au8NatActText[128] = {};
    // The buffer starts as zeros, but a text of exactly 512 bytes leaves no zero at its end, so
    // bound any search for the end by the array size; the same goes for the 128 bytes above.
    signed char au8AlertText[512] = {};
};

// Logo data of getLogoData: a memory image of this many bytes.
constexpr uint32_t kLogoDataBytes = 2593;

namespace clientframework {
// Gives the framework the bounds of the enum, which C++ cannot supply by itself.
template <>
struct EnumRange<Dtv_Demod_Type> {
    // The range is 0 to 5 with both ends included, so E_DEMOD_NULL counts as a member although it
    // names no demodulator.
    static constexpr int64_t first = E_DEMOD_DVB_T, last = E_DEMOD_NULL;
};

// A field list is a tuple of pointers to members. Its order, not that of the struct, is the wire
// order, and a member left out does not travel. New members of a record therefore have to be added
// to its list as well.
template <>
struct Fields<stAtvEventScan> {
    using R = stAtvEventScan;
    static constexpr auto members = std::make_tuple(&R::u8Percent, &R::u32FrequencyKHz, &R::u16ScannedChannelNum,
                                                    &R::u16CurScannedChannel, &R::bIsScaningEnable);
};

// Fields 1 to 10 only.
template <>
struct Fields<stDtvEventScan> {
    using R = stDtvEventScan;
    // The list stops at u32UsrData. A receiver built with an eleventh entry would try to read a
    // value that this list never sends.
    static constexpr auto members =
        std::make_tuple(&R::enScanStatus, &R::u8CurrRFCh, &R::u8ScanPercentageNum, &R::u16DTVSrvCount,
                        &R::u16RadioSrvCount, &R::u16DataSrvCount, &R::u16SignalQuality, &R::u16SignalStrength,
                        &R::u32CurrFrequency, &R::u32UsrData);
};

template <>
struct Fields<stHbbtvEventInfo> {
    using R = stHbbtvEventInfo;
    // eEvent followed by the whole parameter array, eleven values in all, whatever the event uses.
    static constexpr auto members = std::make_tuple(&R::eEvent, &R::aU32Param);
};

template <>
struct Fields<VideoArcInfo> {
    using R = VideoArcInfo;
    static constexpr auto members = std::make_tuple(&R::enARCType, &R::en3DARCType, &R::s16Adj_ARC_Left,
                                                    &R::s16Adj_ARC_Right, &R::s16Adj_ARC_Up, &R::s16Adj_ARC_Down,
                                                    &R::bSetCusWin);
};

template <>
struct Fields<VideoInfo> {
    using R = VideoInfo;
    // Declaration order. The table names VideoInfoReply for getVideoInfo, so the reply does not
    // follow this list.
    static constexpr auto members =
        std::make_tuple(&R::u16HResolution, &R::u16VResolution, &R::u32FrameRate, &R::u8ModeIndex, &R::enScanType);
};

// The nested language record travels characters first (it travels only inside AudioInfo).
template <>
struct Fields<LangIso639> {
    using R = LangIso639;
    // For "eng" the order is 101, 110, 103, then audMode, audType and the valid flag: six values,
    // one per character and one per remaining field.
    static constexpr auto members = std::make_tuple(&R::isoLangInfo, &R::audMode, &R::audType, &R::u8IsValid);
};

// One block of getAudioInfo's reply: 11 int32.
template <>
struct Fields<AudioInfo> {
    using R = AudioInfo;
    // Five values of the entry itself plus the six of the language record make the 11. audPid
    // leads although it is declared third, and the two aac fields come in reverse order.
    static constexpr auto members = std::make_tuple(&R::audPid, &R::audType, &R::broadcastMixAd, &R::aacType,
                                                    &R::aacProfileAndLevel, &R::isoLangInfo);
};

// audLangNum leads, the two current values follow, then one block per entry: at most 16 are
// read or written and audLangNum says how many were.
template <>
struct Fields<DtvAudioInfo> {
    using R = DtvAudioInfo;
    using List = CountedList<&R::audLangNum, &R::audInfo>;
    // Stands in the member tuple in place of a plain pointer to audLangNum, so that the count is
    // limited on both the way out and the way in.
    struct Count {
        // With audLangNum at 20 this writes 16, the same limit Entries::put uses, so the announced
        // count and the number of blocks agree.
        static void put(Parcel& p, const R& v) { p.writeInt32(List::clamp<R>(v.audLangNum)); }
        // Clamps before narrowing: a received 65537 becomes 16, whereas a direct cast to int16_t
        // would turn it into 1. The stored count is then within the array for Entries::get.
        static void get(const Parcel& p, R& v) { v.audLangNum = static_cast<int16_t>(List::clamp<R>(p.readInt32())); }
        static void describe(std::string& out, const R& v) { out += std::to_string(List::clamp<R>(v.audLangNum)); }
    };
    // The entries the count read before announced.
    struct Entries {
        // Writes the blocks one after another; a count of 0 writes none. The call is qualified
        // because the member named put hides the namespace's function of that name inside this
        // struct.
        static void put(Parcel& p, const R& v) {
            for (int32_t k = 0; k < List::clamp<R>(v.audLangNum); ++k) ::clientframework::put(p, v.audInfo[k]);
        }
        // Depends on Count::get having stored audLangNum in the same record. Entries from that
        // count upward are not touched, so a reused record keeps its old values there.
        static void get(const Parcel& p, R& v) {
            for (int32_t k = 0; k < List::clamp<R>(v.audLangNum); ++k) ::clientframework::get(p, v.audInfo[k]);
        }
        // Text form of the list in square brackets, with only the counted entries: no entries give
        // [] and two give [first,second].
        static void describe(std::string& out, const R& v) {
            out += '[';
            for (int32_t k = 0; k < List::clamp<R>(v.audLangNum); ++k) {
                // The comma goes in front of each entry but the first, so none trails at the end.
                if (k > 0) out += ',';
                ::clientframework::describe(out, v.audInfo[k]);
            }
            out += ']';
        }
    };
    // Count has to precede Entries, because the loop that reads the blocks takes its limit from
    // the count. The whole message is 3 + 11 * n values: 25 for two entries and 179 for the full
    // 16.
    static constexpr auto members = std::make_tuple(Count{}, &R::currentAudioIndex, &R::currentChannelMode, Entries{});
};

template <>
struct Fields<RfInfo> {
    using R = RfInfo;
    static constexpr auto members = std::make_tuple(&R::rfPhyNum, &R::frequency, &R::isVHF, &R::rfName);
};

template <>
struct Fields<DvbMuxInfo> {
    using R = DvbMuxInfo;
    // The bReserved byte travels as well; leaving it out would make a reader that expects twenty
    // values run short.
    static constexpr auto members = std::make_tuple(
        &R::m_u16SatTableID, &R::m_u16NetworkTableID, &R::m_u16RefCnt, &R::u16TransportStream_ID,
        &R::u16OriginalNetwork_ID, &R::u16Network_ID, &R::u16CellID, &R::u8RfNumber, &R::u32Frequency,
        &R::u32LossSignal_Frequency, &R::u32LossSignal_StartTime, &R::u32SymbRate, &R::u8ModulationMode,
        &R::u16PlpID, &R::bLPCoding, &R::u8SatID, &R::u8Bandwidth, &R::bPolarity, &R::bPilots, &R::bReserved);
};

template <>
struct Fields<ProgramSignalInfo> {
    using R = ProgramSignalInfo;
    static constexpr auto members = std::make_tuple(&R::rfNumber, &R::modulationMode, &R::amMode, &R::quality,
                                                    &R::strength, &R::symbolRate, &R::networkName);
};

template <>
struct Fields<Dtv_DVBS_Satellite_Info> {
    using R = Dtv_DVBS_Satellite_Info;
    // The name comes first and the 21 fields follow the declaration. Several neighbours share the
    // type uint8_t, so swapping two of them compiles without complaint and mixes up their values
    // on the other side.
    static constexpr auto members = std::make_tuple(
        &R::sSatName, &R::u16LoLOF, &R::u16HiLOF, &R::eLNBType, &R::eLNBTypeReal, &R::eDiseqcLevel,
        &R::eToneburstType, &R::eSwt10Port, &R::eSwt11Port, &R::e22KOnOff, &R::eLNBPwrOnOff, &R::e0V12VOnOff,
        &R::u8Position, &R::u16Angle, &R::u16NumberOfTP, &R::u8SatID, &R::u8ChannelId, &R::u16IFreq, &R::bMDU,
        &R::u8PasswordPIN, &R::u8SingleCableLNBIdx);
};

template <>
struct Fields<Dtv_DVBS_Transponder_Info> {
    using R = Dtv_DVBS_Transponder_Info;
    static constexpr auto members =
        std::make_tuple(&R::u32Frequency, &R::u16SymbolRate, &R::bPolarity, &R::u8SatID, &R::u8RF, &R::u16TpID);
};

template <>
struct Fields<Dtv_DVBS_Location_Info> {
    using R = Dtv_DVBS_Location_Info;
    static constexpr auto members = std::make_tuple(&R::locationName, &R::longitude, &R::latitude);
};

template <>
struct Fields<HapiPsipEasLocationCode> {
    using R = HapiPsipEasLocationCode;
    // Three values per location, repeated for each place of astLocationCode.
    static constexpr auto members = std::make_tuple(&R::u8StateCode, &R::u8CountySubdivision, &R::u16CountyCode);
};

template <>
struct Fields<HapiPsipEasExcetion> {
    using R = HapiPsipEasExcetion;
    // Four values per exception, repeated for each place of astException.
    static constexpr auto members =
        std::make_tuple(&R::bInBandRef, &R::u16ExcMajorNum, &R::u16ExcMinorNum, &R::u16ExcOOB_SrcID);
};

// The EAS record in its reply order, its four byte arrays as memory images.
template <>
struct Fields<MwAtscEasInfo> {
    using R = MwAtscEasInfo;
    // The two record arrays are listed as plain members next to their counts, without a
    // CountedList as in DtvAudioInfo, so all 31 places travel even when a count is 0. RawArray
    // sends the bytes of a text as they lie in memory; listed as a plain member like the language
    // characters, 512 bytes of text would take one int32 each, 2048 bytes in all.
    static constexpr auto members = std::make_tuple(
        &R::u8VerNum, &R::u16EAS_EventID, RawArray<&R::au8EAS_OriginatorCode>{}, &R::u8AlertTimeRemain,
        &R::u32EventStartTime, &R::u16EventDuration, &R::u8AlertPriority, &R::u16DetailsMajorNum,
        &R::u16DetailsMinorNum, &R::u8LocationCodeCount, &R::astLocationCode, &R::u8ExceptionCount, &R::astException,
        RawArray<&R::au8EAS_EventCode>{}, RawArray<&R::au8NatActText>{}, RawArray<&R::au8AlertText>{});
};

}  // namespace clientframework

// getVideoInfo's reply: enScanType before u8ModeIndex.
struct VideoInfoReply {
    using R = VideoInfo;
    // Given to OutAs in the table as the field list to use instead of Fields<VideoInfo>. Both
    // lists name the same five members, so a field added to VideoInfo has to go into each of them.
    // Putting this one back into declaration order would exchange the scan type and the mode index
    // at the receiver.
    static constexpr auto members =
        std::make_tuple(&R::u16HResolution, &R::u16VResolution, &R::u32FrameRate, &R::enScanType, &R::u8ModeIndex);
};

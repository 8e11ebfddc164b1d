// IPlayerImpl, described once: one row per method, in the interface's slot order.
//   M(X, code, constant, name, (result, parameter roles...), (parameters), (arguments),
//     no-connection result, SYNC, facade: FORWARD | OWN | TEXT (prints "<get|set> NAME Error"
//     without a connection) | EDID (logs NAME first, then as TEXT))
// The proxy, the stub, the facade's forwarders, the defaults and the tests' catalogue are made
// from it.
#pragma once

#include <binder/Parcel.h>
#include <clientframework/Interface.h>
#include <utils/Errors.h>
#include <utils/String8.h>

#include "playerimpl/PlayerImplType.h"
#include "playerimpl/PlayerRoles.h"

// Feeds the remote operations of the player to whatever macro a user passes as M, with X carried
// untouched into each row. M takes ten arguments; the parenthesised columns keep their inner
// commas from splitting a row, and a void row leaves the eighth empty. The four groups are joined
// in the order named here, and that order, not the code number, gives a row its place: 147 stands
// between 11 and 12. The shorthands below fill the repeated columns of plain getters and setters.
// The groups may be defined further down because a macro body is expanded only where it is used.
#define PLAYER_METHODS(M, X) \
    PLAYER_METHODS_PICTURE(M, X) PLAYER_METHODS_DIGITAL(M, X) PLAYER_METHODS_ISDB(M, X) PLAYER_METHODS_SATELLITE(M, X)

// Row for a call without parameters that answers bool. PLAYER_BOOL0(M, X, 3, TVPLAYER_CLOSE_TTX,
// closeTeletext) becomes M(X, 3, TVPLAYER_CLOSE_TTX, closeTeletext, (bool), (), (), false, SYNC,
// FORWARD). The two empty pairs of parentheses are the parameter and argument columns and have to
// stay, as M counts its arguments by position. The result without a connection is fixed at false,
// so a caller of isHdmiMode cannot tell "not in HDMI mode" from "no service" by the returned value
// alone. A row that needs another fallback or another facade kind has to be written out with M.
#define PLAYER_BOOL0(M, X, code, constant, name) M(X, code, constant, name, (bool), (), (), false, SYNC, FORWARD)
// Row for a call with neither parameters nor result. The blank between the two commas after the
// parentheses is the eighth argument, the result without a connection: a void method has nothing
// to return there. Dropping that comma would move SYNC into the result column and FORWARD into the
// SYNC column, and M would receive nine arguments instead of ten. The facade kind is fixed at
// FORWARD, which is why disconnect, of the same shape but of kind OWN, is spelled out as a full
// row. Through its return value such a call gives the caller no sign of a lost connection.
#define PLAYER_VOID0(M, X, code, constant, name) M(X, code, constant, name, (void), (), (), , SYNC, FORWARD)
// Row for a bool call with one input. The type is used twice, in the role In<type> and in the
// parameter list, so the two cannot drift apart, and param names both the parameter and the
// argument passed on. Code 17 with int32_t and eMode gives (bool, In<int32_t>), (int32_t eMode),
// (eMode). The role is always In and the facade kind always FORWARD: hbbtvKeyHandler, whose
// uint32_t uses In64, and setHbbTVOnOff, whose kind is TEXT, therefore need full rows. The type
// may hold no comma outside parentheses, since the preprocessor would split it there.
#define PLAYER_BOOL1(M, X, code, constant, name, type, param) \
    M(X, code, constant, name, (bool, In<type>), (type param), (param), false, SYNC, FORWARD)
// The one-input row without a result: as PLAYER_BOOL1, but with void leading the roles and an
// empty eighth argument. Code 92 with uint8_t and u8mode gives (void, In<uint8_t>), (uint8_t
// u8mode), (u8mode), followed by the blank column, SYNC and FORWARD. The type given in the row
// sets both the C++ signature and the role, so changing it, say from short to int32_t, changes the
// method that every user of the table sees, and overriding classes have to follow.
#define PLAYER_VOID1(M, X, code, constant, name, type, param) \
    M(X, code, constant, name, (void, In<type>), (type param), (param), , SYNC, FORWARD)
// Row for a getter without parameters whose result is not bool. Despite the name the type is free:
// getCurrentRatingInformation uses it with String8 and an empty android::String8() as its
// fallback. That String8 is unqualified, so it has to resolve in the scope where the row is
// expanded. The last parameter, none, is what the caller gets without a connection and must
// convert to the type. The rows choose it one by one: -1 for getVideoStandard, 0xFFFF for the
// unsigned getAntennaType, 0 for getCurrentSatelliteCount, where a missing connection thus looks
// the same as having no satellites.
#define PLAYER_INT0(M, X, code, constant, name, type, none) M(X, code, constant, name, (type), (), (), none, SYNC, FORWARD)

// Picture, teletext, captions, MHEG-5, HDMI, analogue tuning.
#define PLAYER_METHODS_PICTURE(M, X)                                                                  \
    M(X, 1, DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                                       \
    PLAYER_BOOL0(M, X, 2, TVPLAYER_AUTO_TUNE, startPcModeAtuoTune)                                     \
    PLAYER_BOOL0(M, X, 3, TVPLAYER_CLOSE_TTX, closeTeletext)                                           \
    PLAYER_BOOL0(M, X, 4, TVPLAYER_FINISH_CC, stopCc)                                                  \
    M(X, 5, TVPLAYER_GET_ASPECT_RATIO, getAspectRatio, (void, Out<VideoArcInfo>), (VideoArcInfo & info), \
      (info), , SYNC, FORWARD)                                                                     \
    PLAYER_INT0(M, X, 6, TVPLAYER_GET_PHASE_RANGE, getPhaseRange, int32_t, -1)                         \
    M(X, 7, TVPLAYER_GET_VIDEO_INFO, getVideoInfo, (void, OutAs<VideoInfo, VideoInfoReply>), (VideoInfo & infoOut),     \
      (infoOut), , SYNC, FORWARD)                                                                  \
    PLAYER_INT0(M, X, 8, TVPLAYER_GET_VIDEO_STANDARD, getVideoStandard, int32_t, -1)                   \
    PLAYER_INT0(M, X, 9, TVPLAYER_GET_VIDEO_STANDARD_DETECTSTATE, getVideoStandardDetectionState, int32_t, -1) \
    PLAYER_BOOL0(M, X, 10, TVPLAYER_IS_CC_EXIST, doesCcExist)                                          \
    PLAYER_BOOL0(M, X, 11, TVPLAYER_IS_HDMI_MODE, isHdmiMode)                                          \
    PLAYER_INT0(M, X, 147, TVPLAYER_GET_HDMI_COLOR_FORMAT, getHdmiColorFormat, int32_t, 0)             \
    PLAYER_BOOL0(M, X, 12, TVPLAYER_IS_SIGNAL_STABLE, isSignalStable)                                  \
    PLAYER_BOOL0(M, X, 159, TVPLAYER_IS_SCART_RGB, isScartRGB)                                         \
    PLAYER_INT0(M, X, 151, TVPLAYER_GET_SIGNAL_STATUS, getSignalStatus, int, -1)                       \
    PLAYER_BOOL0(M, X, 160, TVPLAYER_IS_PICTURE_PC_MODE, isPicturePCMode)                              \
    PLAYER_BOOL0(M, X, 13, TVPLAYER_IS_TTX_CHANNEL, hasTeletextSignal)                                 \
    PLAYER_BOOL0(M, X, 14, TVPLAYER_IS_TTX_CLOCK_ENABLE, hasTeletextClockSignal)                       \
    PLAYER_BOOL0(M, X, 15, TVPLAYER_IS_TTX_DISPLAYED, isTeletextDisplayed)                             \
    PLAYER_BOOL0(M, X, 16, TVPLAYER_IS_TTX_SUBTITLE_CHANNEL, isTeletextSubtitleChannel)                \
    PLAYER_BOOL1(M, X, 17, TVPLAYER_OPEN_TTX, openTeletext, int32_t, eMode)                            \
    PLAYER_BOOL1(M, X, 18, TVPLAYER_SEND_TTX_COMMAND, sendTeletextCommand, int32_t, eCmd)              \
    PLAYER_BOOL1(M, X, 94, TVPLAYER_OPEN_PAT, openPAT, int32_t, eCmd)                                  \
    PLAYER_BOOL1(M, X, 19, TVPLAYER_SET_H_POSITION, setHPosition, int32_t, hPosition)                  \
    PLAYER_BOOL1(M, X, 20, TVPLAYER_SET_PHASE, setPhase, int32_t, adcPhase)                            \
    PLAYER_BOOL1(M, X, 21, TVPLAYER_SET_SIZE, setSize, int32_t, hTotalSize)                            \
    PLAYER_BOOL1(M, X, 22, TVPLAYER_SET_V_POSITION, setVPosition, int32_t, vPosition)                  \
    PLAYER_BOOL0(M, X, 23, TVPLAYER_START_NORMAL_CC, startCc)                                          \
    PLAYER_BOOL1(M, X, 24, TVPLAYER_SETMIRROR, setMirror, bool, enable)                                \
    PLAYER_BOOL0(M, X, 25, TVPLAYER_DISABLEAUTOSCARTOUT, disableAutoScartOut)                          \
    PLAYER_BOOL0(M, X, 26, TVPLAYER_ENABLEAUTOSCARTOUT, enableAutoScartOut)                            \
    PLAYER_BOOL1(M, X, 28, TVPLAYER_SEND_MHEG5_CMD, sendMheg5Command, int16_t, cmd)                    \
    M(X, 29, TVPLAYER_SEND_MHEG5_ICS_CMD, sendMheg5IcsCommand, (bool, In<int32_t>, In<int16_t>),      \
      (int32_t cmd, int16_t type), (cmd, type), false, SYNC, FORWARD)                              \
    PLAYER_BOOL0(M, X, 113, TVPLAYER_SEND_MHEG5_IS_MHEG5_RUNNING, isMheg5Running)                      \
    PLAYER_VOID0(M, X, 30, TVPLAYER_INITOFFINEDRIVER, initOfflineDetection)                            \
    PLAYER_BOOL1(M, X, 31, TVPLAYER_DETECTINPUTSOURCE, detectInputSource, int32_t, enInputSource)      \
    M(X, 32, TVPLAYER_SETHDMIGPIO, setHDMIGPIO, (bool, InArray<int32_t, 4>), (int32_t * u16GPIO),     \
      (u16GPIO), false, SYNC, FORWARD)                                                             \
    PLAYER_VOID1(M, X, 92, TVPLAYER_SET_CC_MODE, setCcMode, uint8_t, u8mode)                           \
    PLAYER_INT0(M, X, 93, TVPLAYER_GET_CC_MODE, getCcMode, uint8_t, 0)                                 \
    PLAYER_INT0(M, X, 100, TVPLAYER_GET_AIRCHANNEL_TYPE, getAirChannelType, uint8_t, 0)                \
    M(X, 95, TVPLAYER_GET_STATUS, getStatus, (uint32_t, In<uint32_t>), (uint32_t selector), (selector), \
      0, SYNC, FORWARD)                                                                            \
    PLAYER_BOOL0(M, X, 96, TVPLAYER_EXIT_PREVIEW_CC, exitPreviewCC)                                    \
    PLAYER_BOOL0(M, X, 97, TVPLAYER_CREAT_PREVIEW_CC_WINDOW, createPreviewCCWindow)                    \
    M(X, 98, TVPLAYER_DRAW_PREVIEW_CC, drawPreviewCC, (bool, RawInPtr<DTV_stCaptionSettingOption_Type>), \
      (DTV_stCaptionSettingOption_Type * pccOpt), (pccOpt), false, SYNC, FORWARD)                  \
    PLAYER_BOOL0(M, X, 33, ATV_DISABLE_AFT, disableAft)                                                \
    PLAYER_BOOL0(M, X, 34, ATV_ENABLE_AFT, enableAft)                                                  \
    PLAYER_VOID0(M, X, 35, ATV_INIT_ATV_VIF, initAtvVif)                                               \
    PLAYER_BOOL0(M, X, 36, ATV_IS_AFT_ENABLE, isAftEnabled)                                            \
    PLAYER_BOOL1(M, X, 37, ATV_SAVE_PROG, saveAtvProgram, int32_t, currentProgramNo)                   \
    PLAYER_VOID1(M, X, 38, ATV_SET_CHANNEL_CHANGE_FREEZE_IMAGE, setChannelChangeFreezeMode, bool, isFreezeImage) \
    PLAYER_VOID0(M, X, 39, ATV_START_AUTO_STANDARD_DETECTION, StartAutoStandardDetection)             \
    PLAYER_VOID1(M, X, 40, ATV_FORCE_VIDEO_STANDARD, ForceVideoStandard, int32_t, eVideoStandardType)

// Digital tuning, routes, country, signal.
#define PLAYER_METHODS_DIGITAL(M, X)                                                                  \
    M(X, 41, DTV_GET_AUDIO_INFO, getAudioInfo, (void, Out<DtvAudioInfo>), (DtvAudioInfo & audioInfoOut),   \
      (audioInfoOut), , SYNC, FORWARD)                                                             \
    M(X, 46, DTV_GET_RF_INFO, getRfInfo, (void, In<int>, In<int>, Out<RfInfo>),                       \
      (int rfSignalInfoType, int rfChNo, RfInfo& rfInfoOut), (rfSignalInfoType, rfChNo, rfInfoOut), \
      , SYNC, FORWARD)                                                                             \
    PLAYER_BOOL0(M, X, 49, DTV_PLAY_CURRENT_PROGRAM, playCurrentProgram)                               \
    PLAYER_BOOL1(M, X, 50, DTV_SET_MANUALTUNE_BY_FREQ, setManualTuneByFreq, int, frequencyKHz)         \
    PLAYER_BOOL1(M, X, 51, DTV_SET_MANUALTUNE_BY_RF, setManualTuneByRf, short, rfNo)                   \
    PLAYER_BOOL1(M, X, 112, DTV_CHANGE_MANUALSCAN_RF, changeManualScanRF, int, rfNo)                   \
    PLAYER_VOID1(M, X, 52, DTV_SWITCH_AUDIO_TRACK, switchAudioTrack, int, track)                       \
    PLAYER_BOOL1(M, X, 53, DTV_SET_AUDIO_MODE, setAudioMode, int32_t, mode)                            \
    M(X, 154, DTV_GET_EWS_INFO, getEWSInfo, (Passed<PassZero>, InParcel, OutParcel),                         \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), false, SYNC, FORWARD) \
    M(X, 54, DVB_GET_CURRENT_MUXINFO, getCurrentMuxInfo, (void, Out<DvbMuxInfo>), (DvbMuxInfo & DMuxInfo), \
      (DMuxInfo), , SYNC, FORWARD)                                                                 \
    PLAYER_INT0(M, X, 55, DVB_GET_DTV_ROUNTCOUNT, getDtvRouteCount, int, -1)                           \
    M(X, 56, DVB_MUXINFO_BY_PROGRAMNUMBER, getMuxInfoByProgramNumber, (void, In<int>, In<short>, Out<DvbMuxInfo>), \
      (int no, short serviceType, DvbMuxInfo& DMuxInfo), (no, serviceType, DMuxInfo), , SYNC, FORWARD) \
    PLAYER_VOID1(M, X, 57, DVB_SET_DTV_ROUNTE, setDtvRoute, short, dtvRoute)                           \
    PLAYER_VOID1(M, X, 58, DVB_SET_FAVORITE_REGION, setFavoriteRegion, int, regionIndex)               \
    PLAYER_BOOL1(M, X, 59, DVB_SWITCH_DTV_ROUNTE, switchDtvRoute, short, dtvRoute)                     \
    PLAYER_BOOL0(M, X, 60, DVB_UNLOCK_CHANNEL, unlockChannel)                                          \
    M(X, 61, DVB_GET_COUNTRYCODE, getCountryCode, (void, Out<String8>), (android::String8 & codeOut), \
      (codeOut), , SYNC, FORWARD)                                                                  \
    PLAYER_BOOL1(M, X, 62, DVB_SET_COUNTRY, setCountry, int32_t, enCountry)                            \
    PLAYER_VOID1(M, X, 63, DVB_SET_PARENTAL, setParental, int8_t, u8ParentalRating)                    \
    M(X, 64, DVB_GET_LANGUAGECODE, getLanguageCode, (void, Out<String8>), (android::String8 & codeOut), \
      (codeOut), , SYNC, FORWARD)                                                                  \
    PLAYER_VOID0(M, X, 65, DVB_ENABLE_AUTOCLOCK, enableAutoClock)                                      \
    PLAYER_VOID0(M, X, 66, DVB_DISABLE_AUTOCLOCK, disableAutoClock)                                    \
    M(X, 68, TVPLAYER_GETMHEG5PFGCONTENT, getMheg5PfgContent, (void, Out<String8>),                   \
      (android::String8 & pstUIContentOut), (pstUIContentOut), , SYNC, FORWARD)                    \
    PLAYER_VOID1(M, X, 67, DVB_SET_TIMEZONE, setTimeZone, int32_t, timezone)                           \
    PLAYER_VOID1(M, X, 69, PLATER_SET_DEBUGMODE, setDebugMode, bool, mode)                             \
    M(X, 70, DVB_GET_CURRENT_SIGNAL_INFORMATION, getCurrentSignalInformation, (void, Out<ProgramSignalInfo>), \
      (ProgramSignalInfo & info), (info), , SYNC, FORWARD)                                         \
    M(X, 71, DVB_GET_NIT_FREQ_BY_DTV_REGION, getNitFrequencyByDtvRegion,                              \
      (bool, In<int32_t>, Out<uint32_t>, Out<uint32_t>),                                           \
      (int32_t eRegion, uint32_t& u32NITFreq, uint32_t& u32NITFreq2), (eRegion, u32NITFreq, u32NITFreq2), \
      false, SYNC, FORWARD)                                                                        \
    M(X, 146, DVB_GET_STRENGTH_BY_FREQUENCY, getCurrentSignalStrengthByFrequency, (uint16_t, In<int32_t>), \
      (int32_t Frequency), (Frequency), 0, SYNC, FORWARD)                                          \
    PLAYER_INT0(M, X, 72, DVB_GET_CHINA_DVBC_REGION, getChinaDvbcRegion, int32_t, -1)                  \
    PLAYER_VOID1(M, X, 73, DVB_SET_CHINA_DVBC_REGION, setChinaDvbcRegion, int32_t, eRegion)            \
    PLAYER_VOID1(M, X, 140, DVB_CHANGE_SETTING, changeSetting, int32_t, type)                          \
    PLAYER_VOID0(M, X, 141, DVB_REARRANGE_NUMBER, rearrangeNumber)                                     \
    PLAYER_VOID1(M, X, 142, DVB_SET_AUTO_UPDATE_DISABLE, setAutoUpdateDisable, bool, isDisable)        \
    PLAYER_VOID1(M, X, 152, DVB_SET_USER_LOCATIONCODE, setUserLocationCode, uint32_t, u32UserLocationCode) \
    PLAYER_INT0(M, X, 153, DVB_GET_USER_LOCATIONCODE, getUserLocationCode, uint32_t, 0)                \
    PLAYER_INT0(M, X, 91, ISDB_GET_ANTENNA_TYPE, getAntennaType, uint16_t, 0xFFFF)

// ISDB, ATSC, demodulators.
#define PLAYER_METHODS_ISDB(M, X)                                                                     \
    PLAYER_BOOL0(M, X, 74, ISDB_AUTO_START_APPLICATION, autostartApplication)                          \
    M(X, 75, ISDB_START_APPLICATION, startApplication, (bool, In64<int64_t>, In64<int64_t>),          \
      (int64_t aid, int64_t oid), (aid, oid), false, SYNC, FORWARD)                                \
    PLAYER_BOOL0(M, X, 76, ISDB_STOP_APPLICATION, stopApplication)                                     \
    PLAYER_BOOL0(M, X, 77, ISDB_ENABLE_GINGA, enableGinga)                                             \
    PLAYER_BOOL0(M, X, 78, ISDB_DISABLE_GINGA, disableGigna)                                           \
    PLAYER_BOOL0(M, X, 79, ISDB_IS_GINGA_ENABLED, isGingaEnabled)                                      \
    PLAYER_BOOL0(M, X, 80, ISDB_IS_GINGA_RUNNING, isGingaRunning)                                      \
    M(X, 81, ISDB_PROCESS_KEY, processKey, (bool, In64<uint32_t>, In<bool>), (uint32_t keycode, bool bPressed), \
      (keycode, bPressed), false, SYNC, FORWARD)                                                   \
    M(X, 101, ISDB_GET_APPLICATION_LIST, getGingaApps, (Passed<PassNothing>, InParcel, OutParcel),            \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), , SYNC, FORWARD) \
    M(X, 102, ISDB_SET_CURRENT_EVENT_STATUS, setCurrentEventStatus, (void, In<uint32_t>, In<bool>),   \
      (uint32_t EventType, bool Flag), (EventType, Flag), , SYNC, FORWARD)                         \
    M(X, 103, ISDB_GET_CURRENT_EVENT_STATUS, getCurrentEventStatus, (int32_t, In<uint32_t>),          \
      (uint32_t EventType), (EventType), -1, SYNC, FORWARD)                                        \
    M(X, 143, ISDB_GETCHANNELLOGOARGB, getChannelLogoARGB,                                            \
      (bool, OutSized<uint32_t, 1>, In<uint32_t>, Out<uint32_t>, Out<uint32_t>),                   \
      (uint32_t * pU32ImageData, uint32_t U32UncompressedBufLen, uint32_t & U32ImageWidth,         \
       uint32_t & U32ImageHeight),                                                                 \
      (pU32ImageData, U32UncompressedBufLen, U32ImageWidth, U32ImageHeight), false, SYNC, TEXT)    \
    M(X, 82, ATSC_SET_VCHIP_GUIDELINE, setVChipGuideline, (bool, In<short>, In<short>, In<short>, In<short>), \
      (short RatingType, short Para1, short Para2, short Para3), (RatingType, Para1, Para2, Para3), \
      false, SYNC, FORWARD)                                                                        \
    PLAYER_VOID0(M, X, 108, ATSC_SET_EAS_PROGRESS_DONE, setEasProgressDone)                            \
    PLAYER_VOID1(M, X, 110, ATSC_SET_EAS_AUDIOO_DESIRED, setEasAudioDesired, bool, bOnOff)             \
    PLAYER_BOOL0(M, X, 109, ATSC_GET_EAS_PROGRESS_SATUS, getEasProgressSatus)                          \
    M(X, 111, ATSC_GET_EAS_IN_PROGRESS, getEASInProgress, (bool, OutPtrAs<MwAtscEasInfo, Fields<MwAtscEasInfo>>), (MwAtscEasInfo * stEAS), \
      (stEAS), false, SYNC, FORWARD)                                                               \
    M(X, 83, ATSC_GET_VCHIP_BLOCK_STATUS, getCurrentVChipBlockStatus, (bool, OutPtr<bool>), (bool* IsLock), \
      (IsLock), false, SYNC, FORWARD)                                                              \
    PLAYER_BOOL1(M, X, 84, ATSC_ENTER_PASS_TO_UNLOCK_UNRATED_BY_USER, enterPassToUnlockUnratedByUser, bool, bEn) \
    PLAYER_BOOL1(M, X, 87, ATSC_ENTER_PASS_TO_UNLOCK_BY_USER, enterPassToUnlockByUser, bool, bEn)      \
    PLAYER_INT0(M, X, 85, ATSC_GET_CURRNET_RATING_INFORMATION, getCurrentRatingInformation, String8, android::String8()) \
    M(X, 86, ATSC_SET_AUDIO_MUTE, setAudioMute, (bool, In<uint8_t>, In64<uint32_t>),                  \
      (uint8_t eAudioMuteType, uint32_t eHapiSrcType), (eAudioMuteType, eHapiSrcType), false, SYNC, FORWARD) \
    M(X, 88, ATSC_GET_RRT_INFORMATION, getRrtInformation, (Passed<PassStatus>, InParcel, OutParcel),       \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD) \
    PLAYER_VOID1(M, X, 89, ATSC_SET_ANTENNATYPE, setAntennaType, uint16_t, eAntennaType)               \
    M(X, 90, DTV_GET_DEMOD_VERSION, getDTVDemodVersion, (bool, In<Dtv_Demod_Type>, RawOutPtr<Dtv_Demod_Version>), \
      (Dtv_Demod_Type eDemodType, Dtv_Demod_Version * tDemodVersion), (eDemodType, tDemodVersion), \
      false, SYNC, FORWARD)                                                                        \
    M(X, 104, DTV_GET_DEMOD_DVBT_INFO, GetDemodDVBTInfo, (bool, RawOutPtr<Dtv_Demod_DVBT_info>),         \
      (Dtv_Demod_DVBT_info * pstDtvDemodDvbtInfo), (pstDtvDemodDvbtInfo), false, SYNC, FORWARD)    \
    M(X, 105, DTV_GET_DEMOD_DVBC_INFO, GetDemodDVBCInfo, (bool, RawOutPtr<Dtv_Demod_DVBC_info>),         \
      (Dtv_Demod_DVBC_info * pstDtvDemodDvbcInfo), (pstDtvDemodDvbcInfo), false, SYNC, FORWARD)    \
    PLAYER_BOOL1(M, X, 99, TVPLAYER_SET_AUTO_SYNC, setAutoSync, bool, bSync)                           \
    M(X, 106, ISDB_GET_DTV_LOGO_DATA, getLogoData, (bool, RawBytesOut<kLogoDataBytes>, StubOut<uint32_t>, StubOut<uint32_t>), \
      (uint8_t * u8Data, uint32_t & u32imageWidth, uint32_t & u32imageHeight),                     \
      (u8Data, u32imageWidth, u32imageHeight), false, SYNC, FORWARD)                               \
    M(X, 107, ATSC_GET_VCHIP_RATING, getVChipRatingInfo, (Passed<PassStatus>, InParcel, OutParcel),        \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD)

// Satellites, HbbTV, HDMI EDID.
#define PLAYER_METHODS_SATELLITE(M, X)                                                                \
    PLAYER_INT0(M, X, 114, DVBS_GET_CURRENT_SATELLITE_COUNT, getCurrentSatelliteCount, int32_t, 0)     \
    M(X, 115, DVBS_GET_SATELLITE_INFO, getSatelliteInfo, (bool, In<int>, Out<Dtv_DVBS_Satellite_Info>), \
      (int index, Dtv_DVBS_Satellite_Info& info), (index, info), false, SYNC, FORWARD)             \
    PLAYER_INT0(M, X, 116, DVBS_GET_CURRENT_SATELLITE_NUMBER, getCurrentSatelliteNumber, int32_t, 0)   \
    PLAYER_BOOL1(M, X, 117, DVBS_SET_CURRENT_SATELLITE_NUMBER, setCurrentSatelliteNumber, int32_t, satelliteNumber) \
    M(X, 118, DVBS_GET_TRANSPONDER_COUNT, getTransponderCount, (int32_t, In<int32_t>), (int32_t satelliteNumber), \
      (satelliteNumber), 0, SYNC, FORWARD)                                                         \
    PLAYER_INT0(M, X, 119, DVBS_GET_CURRENT_TRANSPONDER_NUMBER, getCurrentTransponderNumber, int32_t, 0) \
    PLAYER_BOOL1(M, X, 120, DVBS_SET_CURRENT_TRANSPONDER_NUMBER, setCurrentTransponderNumber, int32_t, transponderNumber) \
    M(X, 121, DVBS_GET_TRANSPONDER_INFO, getTransponderInfo, (bool, In<int>, In<int>, Out<Dtv_DVBS_Transponder_Info>), \
      (int satelliteNumber, int transponderNumber, Dtv_DVBS_Transponder_Info& info),               \
      (satelliteNumber, transponderNumber, info), false, SYNC, FORWARD)                            \
    M(X, 122, DVBS_UPDATE_SATELLITE_INFO, updateSatelliteInfo, (bool, In<int>, In<Dtv_DVBS_Satellite_Info>), \
      (int satelliteNumber, Dtv_DVBS_Satellite_Info& info), (satelliteNumber, info), false, SYNC, FORWARD) \
    M(X, 123, DVBS_UPDATE_TRANSPONDER_INFO, updateTransponderInfo,                                    \
      (bool, In<int>, In<int>, In<Dtv_DVBS_Transponder_Info>),                                     \
      (int satelliteNumber, int transponderNumber, Dtv_DVBS_Transponder_Info& info),               \
      (satelliteNumber, transponderNumber, info), false, SYNC, FORWARD)                            \
    M(X, 124, DVBS_ADD_SATELLITE_INFO, addSatelliteInfo, (bool, In<Dtv_DVBS_Satellite_Info>),         \
      (Dtv_DVBS_Satellite_Info & info), (info), false, SYNC, FORWARD)                              \
    M(X, 125, DVBS_ADD_TRANSPONDER_INFO, addTransponderInfo, (bool, In<int>, In<Dtv_DVBS_Transponder_Info>), \
      (int satelliteNumber, Dtv_DVBS_Transponder_Info& info), (satelliteNumber, info), false, SYNC, FORWARD) \
    PLAYER_BOOL1(M, X, 126, DVBS_DELETE_SATELLITE_INFO, deleteSatelliteInfo, int32_t, satelliteNumber) \
    M(X, 127, DVBS_DELETE_TRANSPONDER_INFO, deleteTransponderInfo, (bool, In<int32_t>, In<int32_t>),  \
      (int32_t satelliteNumber, int32_t transponderNumber), (satelliteNumber, transponderNumber),  \
      false, SYNC, FORWARD)                                                                        \
    PLAYER_BOOL0(M, X, 128, DVBS_VERIFY_SLOT_FREQUENCY, verifySlotFrequency)                           \
    PLAYER_BOOL1(M, X, 129, DVBS_SET_DISH_LNB_POWER_MODE, setDishLNBPowerMode, int32_t, mode)          \
    PLAYER_BOOL1(M, X, 130, DVBS_SET_DISH_22K_MODE, setDish22KMode, int32_t, mode)                     \
    PLAYER_BOOL1(M, X, 131, DVBS_SET_DISH_TONEBURST_MODE, setDishToneburstMode, int32_t, mode)         \
    M(X, 132, DVBS_SET_DISEQC_SWITCHPORT, setDiSEqCSwitchPort, (bool, In<uint8_t>, In<uint8_t>),      \
      (uint8_t port, uint8_t unCommited), (port, unCommited), false, SYNC, FORWARD)                \
    PLAYER_BOOL1(M, X, 133, DVBS_SEND_DISEQC_MOTOR_CMD, sendDiSEqCMotorCommand, int32_t, command)      \
    PLAYER_INT0(M, X, 134, DVBS_GET_USER_LOCATION_COUNT, getUserLocationCount, int32_t, 0)             \
    M(X, 135, DVBS_GET_USER_LOCATION_INFO, getUserLocationInfo, (bool, In<int>, Out<Dtv_DVBS_Location_Info>), \
      (int locationNumber, Dtv_DVBS_Location_Info& info), (locationNumber, info), false, SYNC, FORWARD) \
    PLAYER_BOOL1(M, X, 148, DVBS_SET_PROGRAM_SORT_TYPE, setProgramSortByType, int32_t, sortType)       \
    PLAYER_BOOL0(M, X, 136, DVB_IS_HBBTV_ENABLED, isHbbTVEnabled)                                      \
    PLAYER_BOOL0(M, X, 137, DVB_IS_ANY_HBBTV_APP_RUNNING, isAnyHbbTVApplicationRunning)                \
    M(X, 138, DVB_HBBTV_KEY_HANDLER, hbbtvKeyHandler, (bool, In64<uint32_t>), (uint32_t keycode), (keycode), \
      false, SYNC, FORWARD)                                                                        \
    PLAYER_VOID0(M, X, 139, DVB_SET_COOKIES_ENABLED_ATTRIBUTE, setCookiesEnabledAttribute)            \
    M(X, 144, DVB_SET_HBBTV_ON_OFF, setHbbTVOnOff, (bool, In<bool>), (bool bOn), (bOn), false, SYNC, TEXT) \
    M(X, 145, DVB_GET_HBBTV_ON_OFF, getHbbTVOnOff, (bool, OutPtr<bool>), (bool* pbOn), (pbOn), false, SYNC, TEXT) \
    M(X, 149, TVPLAYER_GET_HDMI_EDID_VERSION_BY_SOURCE, getHdmiEdidVersionBySource, (int16_t, In<uint32_t>), \
      (uint32_t eInputSrc), (eInputSrc), -1, SYNC, EDID)                                           \
    M(X, 150, TVPLAYER_SET_HDMI_EDID_VERSION_BY_SOURCE, setHdmiEdidVersionBySource,                   \
      (bool, In<uint32_t>, In<uint32_t>), (uint32_t eInputSrc, uint32_t eHdmiEdidVersion),         \
      (eInputSrc, eHdmiEdidVersion), false, SYNC, EDID)

// Codes without an operation: no proxy sends them, the stub leaves them to the runtime.
#define PLAYER_CODES_WITHOUT_METHOD(X)                                                             \
    X(27, TVPLAYER_GENERATEMVOPTIMING)                                                              \
    X(42, DTV_GET_CHANNEL_MANAGER)                                                                  \
    X(43, DTV_GET_CI_MANAGER)                                                                       \
    X(44, DTV_GET_EPG_MANAGER)                                                                      \
    X(45, DTV_GET_OSD_MANAGER)                                                                      \
    X(47, DTV_GET_SCAN_MANAGER)                                                                     \
    X(48, DTV_GET_SUBTITLE_MANAGER)                                                                 \
    X(155, TVPLAYER_GET_H_POSITION)                                                                 \
    X(156, TVPLAYER_GET_V_POSITION)                                                                 \
    X(157, TVPLAYER_GET_SIZE)                                                                       \
    X(158, TVPLAYER_GET_PHASE)

// The facade's own kinds: declared, listed and called as forwarders.
#define CF_FACADE_KIND_TEXT FORWARD
// Codes 149 and 150 carry EDID in the facade column, and codes 143, 144 and 145 carry TEXT. Both
// words stand for FORWARD wherever a kind is looked up under this prefix, while the table keeps
// the original word, so code that reads the column directly can still tell the rows apart and
// print or log as the kind demands. Nothing printed or logged comes from these two lines. A
// further kind of the facade's own that is to count as a forwarder would need a line of the same
// form.
#define CF_FACADE_KIND_EDID FORWARD

// Hands the table over by name: PLAYER_METHODS has no parenthesis after it here, so it is not
// expanded until the framework macro calls it with a row macro of its own. At that point all four
// groups and the shorthands have to be defined, which is why this line comes last. The record
// types, role templates and kLogoDataBytes that the rows mention come from the two playerimpl
// headers included above; a row that uses a new record needs the record declared there first.
CF_DECLARE_SHAPES(PlayerImpl, PLAYER_METHODS)

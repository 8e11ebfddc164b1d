// Records of the TV-manager interface.
#pragma once

#include <clientframework/Wire.h>
#include <utils/String8.h>

#include <cstdint>
#include <tuple>

// Filled by getTvInfo.
struct TvTypeInfo {
    int32_t eTV_type = 0;
    int32_t eATV_type = 0;
    int32_t eDTV_type = 0;
    int32_t eAUDIO_type = 0;
    int32_t eSTB_type = 0;
    int32_t eIPEnable_type = 0;
    int16_t u8RoutePath[4] = {0, 0, 0, 0};  // four DTV routes, 16-bit despite the name
};

// The current DTV programme, filled by getCurrentProgramSpecificInfo.
struct DTV_SPECIFIC_PROGINFO {
    android::String8 m_sServiceName;
    uint32_t m_u32Number = 0;
    uint16_t m_u16Width = 0;
    uint16_t m_u16Height = 0;
    uint16_t m_u16FrameRate = 0;
    bool m_bInterlace = false;
    uint32_t m_eServiceType = 0;
    uint8_t aISOLangInfo[3] = {0, 0, 0};
    uint8_t aISOLangInfo_AudMode = 0;
    uint8_t aISOLangInfo_AudType = 0;
    uint8_t aISOLangInfo_IsValid = 0;
    uint16_t u16AudPID = 0;
    uint8_t u8AudType = 0;
    bool bBroadcastMixAD = false;
    uint8_t u8AACType = 0;
    uint8_t u8AACProfileAndLevel = 0;
    uint32_t m_eVideoType = 0;
    bool m_bMHEG5Service = false;
    bool m_bSubtitleService = false;
    bool m_bTTXService = false;
    bool m_bCCService = false;
    bool m_bHD = false;
    bool m_bAD = false;
    uint8_t m_u8AudioTrackNum = 0;
    uint8_t m_u8SubtitleNum = 0;
    uint32_t m_enAspectRatio = 0;
    uint32_t m_enGenreType = 0;
    uint8_t m_u8ParentalRating = 0;
};

// Passed by value to resetForUsbUpgrade.
struct TvUsbUpgradeCfg {
    bool IsUpgradeKernel = false;
    bool IsUpgradeRootfs = false;
    bool IsUpgradeHvlib = false;
    bool IsUpgradeApplication = false;
    bool IsUpgradeConfig = false;
    android::String8 acPath;
};

namespace clientframework {

template <>
struct Fields<TvTypeInfo> {
    static constexpr auto members =
        std::make_tuple(&TvTypeInfo::eTV_type, &TvTypeInfo::eATV_type, &TvTypeInfo::eDTV_type,
                        &TvTypeInfo::eAUDIO_type, &TvTypeInfo::eSTB_type, &TvTypeInfo::eIPEnable_type,
                        &TvTypeInfo::u8RoutePath);
};

template <>
struct Fields<DTV_SPECIFIC_PROGINFO> {
    using P = DTV_SPECIFIC_PROGINFO;
    static constexpr auto members = std::make_tuple(
        &P::m_sServiceName, &P::m_u32Number, &P::m_u16Width, &P::m_u16Height, &P::m_u16FrameRate,
        &P::m_bInterlace, &P::m_eServiceType, &P::aISOLangInfo, &P::aISOLangInfo_AudMode,
        &P::aISOLangInfo_AudType, &P::aISOLangInfo_IsValid, &P::u16AudPID, &P::u8AudType,
        &P::bBroadcastMixAD, &P::u8AACType, &P::u8AACProfileAndLevel, &P::m_eVideoType,
        &P::m_bMHEG5Service, &P::m_bSubtitleService, &P::m_bTTXService, &P::m_bCCService, &P::m_bHD,
        &P::m_bAD, &P::m_u8AudioTrackNum, &P::m_u8SubtitleNum, &P::m_enAspectRatio, &P::m_enGenreType,
        &P::m_u8ParentalRating);
};

template <>
struct Fields<TvUsbUpgradeCfg> {
    using C = TvUsbUpgradeCfg;
    static constexpr auto members =
        std::make_tuple(&C::IsUpgradeKernel, &C::IsUpgradeRootfs, &C::IsUpgradeHvlib,
                        &C::IsUpgradeApplication, &C::IsUpgradeConfig, &C::acPath);
};

}  // namespace clientframework

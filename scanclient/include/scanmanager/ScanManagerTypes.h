// Records of the scan-manager interface. Every field starts at zero, so a short or failed reply
// never leaves a value nobody wrote.
#pragma once

#include <clientframework/Wire.h>
#include <utils/String8.h>

#include <cstdint>
#include <tuple>

// The flags of one ATV programme.
struct AtvMisc {
    bool bIsAutoColorSystem = false;
    int8_t eAudioMode = 0;
    int8_t eAudioStandard = 0;
    bool eMedium = false;
    int8_t eVideoStandard = 0;
    int8_t eVolumeCompensation = 0;
    bool isAutoFrequencyTuning = false;
    bool isDirectTuned = false;
    int8_t isDualAudioSelected = 0;
    bool isHide = false;
    bool isLock = false;
    bool isRealtimeAudioDetectionEnabled = false;
    bool isSkip = false;
    int16_t u8AutoFrequencyTuningOffset = 0;
    int16_t u8ChannelNumber = 0;
    int8_t u8Favorite = 0;
    int8_t unused = 0;
};

// One ATV programme entry.
struct AtvProgramData {
    int8_t finetune = 0;
    int16_t listPage[5] = {0, 0, 0, 0, 0};
    AtvMisc misc;
    android::String8 name;
    int32_t pll = 0;
    int16_t sort = 0;
};

struct DtvNetworkRegion {
    android::String8 NetworkName;
    int16_t NetworkID = 0;
};

constexpr int kMaxNetworkRegions = 254;

// At most 254 entries; networkRegionsCount says how many of them a reply filled.
struct DtvNetworkRegionInfo {
    int16_t networkRegionsCount = 0;
    DtvNetworkRegion dtvNetworkRegion[kMaxNetworkRegions];
};

namespace clientframework {
template <>
struct Fields<AtvMisc> {
    static constexpr auto members = std::make_tuple(
        &AtvMisc::bIsAutoColorSystem, &AtvMisc::eAudioMode, &AtvMisc::eAudioStandard, &AtvMisc::eMedium,
        &AtvMisc::eVideoStandard, &AtvMisc::eVolumeCompensation, &AtvMisc::isAutoFrequencyTuning,
        &AtvMisc::isDirectTuned, &AtvMisc::isDualAudioSelected, &AtvMisc::isHide, &AtvMisc::isLock,
        &AtvMisc::isRealtimeAudioDetectionEnabled, &AtvMisc::isSkip, &AtvMisc::u8AutoFrequencyTuningOffset,
        &AtvMisc::u8ChannelNumber, &AtvMisc::u8Favorite, &AtvMisc::unused);
};
template <>
struct Fields<AtvProgramData> {
    static constexpr auto members = std::make_tuple(&AtvProgramData::finetune, &AtvProgramData::listPage,
                                                    &AtvProgramData::misc, &AtvProgramData::name,
                                                    &AtvProgramData::pll, &AtvProgramData::sort);
};
template <>
struct Fields<DtvNetworkRegion> {
    static constexpr auto members = std::make_tuple(&DtvNetworkRegion::NetworkName, &DtvNetworkRegion::NetworkID);
};
}  // namespace clientframework

// The wire order of an ATV programme (codes 19 and 20): the scalars and the name first, the
// flags last; 26 values.
struct AtvProgramDataWire {
    static constexpr auto members =
        std::make_tuple(&AtvProgramData::finetune, &AtvProgramData::listPage, &AtvProgramData::name,
                        &AtvProgramData::pll, &AtvProgramData::sort, &AtvProgramData::misc);
};

// The region networks of code 23: a count, then that many entries (at most 254 kept).
struct DtvNetworkRegionInfoWire {
    static constexpr auto members = std::make_tuple(
        clientframework::CountedList<&DtvNetworkRegionInfo::networkRegionsCount, &DtvNetworkRegionInfo::dtvNetworkRegion>{});
};

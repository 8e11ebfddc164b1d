// Records and selector values of the channel-manager interface. Every number starts at zero, so
// a reply that does not cover a field leaves what the caller put there, never an unset value.
#pragma once

#include <clientframework/Wire.h>
#include <utils/String8.h>

#include <binder/Parcel.h>

#include <cstdint>
#include <string>
#include <tuple>

struct ProgramInfo {
    int32_t antennaType = 0;
    int16_t favorite = 0;
    int16_t lcn = 0;
    int32_t frequency = 0;
    bool isDelete = false;
    bool isHide = false;
    bool isLock = false;
    bool isScramble = false;
    bool isSkip = false;
    bool isVisible = false;
    int32_t number = 0;
    uint16_t majorNum = 0;
    uint16_t minorNum = 0;
    int32_t progId = 0;
    int32_t queryIndex = 0;
    int32_t serviceId = 0;
    int16_t serviceType = 0;  // 0 ATV, 1 DTV
    int32_t screenMuteStatus = 0;
    android::String8 serviceName;
    int32_t transportStreamId = 0;
};

struct ProgramInfoQueryCriteria {
    int32_t number = 0;
    int32_t queryIndex = 0;
    int16_t serviceType = 0;
};

// The current channel of the ATSC group.
struct ChannelInfo {
    int32_t major_num = 0;
    int32_t minor_num = 0;
    int16_t m_u8RFCh = 0;
    int32_t m_u32ProgID = 0;
    int32_t m_u32ID = 0;
};

// An NVOD reference service; no transaction carries it.
struct GetServiceInfo {
    int16_t favorite = 0;
    bool isDelete = false;
    bool isHide = false;
    bool isLock = false;
    bool isScramble = false;
    bool isSkip = false;
    bool isVisible = false;
    uint16_t majorNum = 0;
    uint16_t minorNum = 0;
    int32_t number = 0;
    int16_t nvodTimeShiftServiceNum = 0;
    int32_t progId = 0;
    int32_t queryIndex = 0;
    int32_t screenMuteStatus = 0;
    android::String8 serviceName;
    int16_t serviceType = 0;
};

struct GetServiceInfos {
    GetServiceInfo info[8];
};

enum EN_PROGRAM_COUNT_TYPE {
    E_COUNT_ATV_DTV = 0,
    E_COUNT_ATV = 1,
    E_COUNT_DTV = 2,
    E_COUNT_DTV_TV = 3,
    E_COUNT_DTV_RADIO = 4,
    E_COUNT_DTV_DATA = 5,
    E_COUNT_TYPE_MAX = 6,
};

enum EN_PROG_INFO_TYPE {
    E_INFO_CURRENT = 0,
    E_INFO_PREVIOUS = 1,
    E_INFO_NEXT = 2,
    E_INFO_DATABASE_INDEX = 3,
    E_INFO_PROGRAM_NUMBER = 4,
    E_INFO_PREVIOUS_BY_NUMBER = 5,
    E_INFO_NEXT_BY_NUMBER = 6,
    E_INFO_BY_CHANNEL_TRIPLET = 7,
    E_INFO_TYPE_MAX = 8,
};

enum EN_PROG_LOOP_TYPE {
    E_PROG_LOOP_ALL = 0,
    E_PROG_LOOP_ATV = 1,
    E_PROG_LOOP_DTV = 2,
    E_PROG_LOOP_DTV_TV = 3,
    E_PROG_LOOP_DTV_RADIO = 4,
    E_PROG_LOOP_DTV_DATA = 5,
    E_PROG_LOOP_ALL_NO_CYCLE = 6,
    E_PROG_LOOP_ATV_NO_CYCLE = 7,
    E_PROG_LOOP_DTV_NO_CYCLE = 8,
    E_PROG_LOOP_TYPE_MAX = 9,
};

enum EN_FIRST_SERVICE_INPUT_TYPE {
    E_HSRV_FIRST_SERVICE_ALL = 0,
    E_HSRV_FIRST_SERVICE_DTV = 1,
    E_HSRV_FIRST_SERVICE_ATV = 2,
};

namespace clientframework {
template <>
struct Fields<ProgramInfo> {
    static constexpr auto members = std::make_tuple(
        &ProgramInfo::antennaType, &ProgramInfo::favorite, &ProgramInfo::lcn, &ProgramInfo::frequency,
        &ProgramInfo::isDelete, &ProgramInfo::isHide, &ProgramInfo::isLock, &ProgramInfo::isScramble,
        &ProgramInfo::isSkip, &ProgramInfo::isVisible, &ProgramInfo::number, &ProgramInfo::majorNum,
        &ProgramInfo::minorNum, &ProgramInfo::progId, &ProgramInfo::queryIndex, &ProgramInfo::serviceId,
        &ProgramInfo::serviceType, &ProgramInfo::screenMuteStatus, &ProgramInfo::serviceName,
        &ProgramInfo::transportStreamId);
};
template <>
struct Fields<ProgramInfoQueryCriteria> {
    static constexpr auto members = std::make_tuple(&ProgramInfoQueryCriteria::number,
                                                    &ProgramInfoQueryCriteria::queryIndex,
                                                    &ProgramInfoQueryCriteria::serviceType);
};
template <>
struct Fields<ChannelInfo> {
    static constexpr auto members = std::make_tuple(&ChannelInfo::major_num, &ChannelInfo::minor_num,
                                                    &ChannelInfo::m_u8RFCh, &ChannelInfo::m_u32ProgID,
                                                    &ChannelInfo::m_u32ID);
};
template <>
struct Fields<GetServiceInfo> {
    static constexpr auto members = std::make_tuple(
        &GetServiceInfo::favorite, &GetServiceInfo::isDelete, &GetServiceInfo::isHide, &GetServiceInfo::isLock,
        &GetServiceInfo::isScramble, &GetServiceInfo::isSkip, &GetServiceInfo::isVisible, &GetServiceInfo::majorNum,
        &GetServiceInfo::minorNum, &GetServiceInfo::number, &GetServiceInfo::nvodTimeShiftServiceNum,
        &GetServiceInfo::progId, &GetServiceInfo::queryIndex, &GetServiceInfo::screenMuteStatus,
        &GetServiceInfo::serviceName, &GetServiceInfo::serviceType);
};
template <>
struct Fields<GetServiceInfos> {
    static constexpr auto members = std::make_tuple(&GetServiceInfos::info);
};
}  // namespace clientframework

// The three reply views of a programme record.
// Code 6: every field, in an order of its own.
struct ProgramInfoFullReply {
    static constexpr auto members = std::make_tuple(
        &ProgramInfo::queryIndex, &ProgramInfo::number, &ProgramInfo::majorNum, &ProgramInfo::minorNum,
        &ProgramInfo::progId, &ProgramInfo::favorite, &ProgramInfo::isLock, &ProgramInfo::isSkip,
        &ProgramInfo::isScramble, &ProgramInfo::isDelete, &ProgramInfo::isVisible, &ProgramInfo::isHide,
        &ProgramInfo::serviceType, &ProgramInfo::screenMuteStatus, &ProgramInfo::frequency,
        &ProgramInfo::transportStreamId, &ProgramInfo::serviceId, &ProgramInfo::antennaType, &ProgramInfo::lcn,
        &ProgramInfo::serviceName);
};
// The short replies keep only the low 16 bits of progId, sign-extended; the service writes it whole.
struct ShortProgId {
    static void put(android::Parcel& p, const ProgramInfo& v) { p.writeInt32(v.progId); }
    static void get(const android::Parcel& p, ProgramInfo& v) { v.progId = static_cast<int16_t>(p.readInt32()); }
    static void describe(std::string& out, const ProgramInfo& v) { out += std::to_string(v.progId); }
};
// Code 24: twelve values and the name; the other fields keep what the caller's record held.
struct ProgramInfoShortReply {
    static constexpr auto members = std::make_tuple(
        &ProgramInfo::number, &ProgramInfo::majorNum, &ProgramInfo::minorNum, ShortProgId{}, &ProgramInfo::favorite,
        &ProgramInfo::isLock, &ProgramInfo::isSkip, &ProgramInfo::isScramble, &ProgramInfo::isDelete,
        &ProgramInfo::isVisible, &ProgramInfo::isHide, &ProgramInfo::serviceType, &ProgramInfo::serviceName);
};
// Code 25: as code 24 with the screen-mute state after serviceType.
struct ProgramInfoMuteReply {
    static constexpr auto members = std::make_tuple(
        &ProgramInfo::number, &ProgramInfo::majorNum, &ProgramInfo::minorNum, ShortProgId{}, &ProgramInfo::favorite,
        &ProgramInfo::isLock, &ProgramInfo::isSkip, &ProgramInfo::isScramble, &ProgramInfo::isDelete,
        &ProgramInfo::isVisible, &ProgramInfo::isHide, &ProgramInfo::serviceType, &ProgramInfo::screenMuteStatus,
        &ProgramInfo::serviceName);
};

// Records of the timer-manager interface. Every field starts at zero, so a short reply never
// leaves a value nobody wrote.
#pragma once

#include <clientframework/Wire.h>

#include <cstdint>
#include <ctime>
#include <tuple>

struct ST_TIME {
    uint16_t u16Year = 0;
    uint8_t u8Month = 0;
    uint8_t u8Day = 0;
    uint8_t u8Hour = 0;
    uint8_t u8Minute = 0;
    uint8_t u8Second = 0;
};

// An EPG timer: a reminder or a recording of a programme event.
struct EPG_EVENT_TIMER_INFO {
    uint16_t u16CheckSum = 0;
    uint8_t enTimerType = 0;
    uint8_t enRepeatMode = 0;
    uint32_t u32StartTime = 0;
    uint32_t u32DurationTime = 0;
    uint8_t u8ServiceType = 0;
    uint16_t u16ServiceNumber = 0;
    uint16_t u16EventID = 0;
    uint16_t u16MajorNumber = 0;
    uint16_t u16MinorNumber = 0;
    bool bIsEndTimeBeforeStart = false;
};

// What the television shows when the on-timer switches it on.
struct TimerOnTimeTvDes {
    int32_t enTVSrc = 0;
    uint16_t u16ChNo = 0;
    uint8_t u8Vol = 0;
};

namespace clientframework {
template <>
struct Fields<ST_TIME> {
    static constexpr auto members = std::make_tuple(&ST_TIME::u16Year, &ST_TIME::u8Month, &ST_TIME::u8Day,
                                                    &ST_TIME::u8Hour, &ST_TIME::u8Minute, &ST_TIME::u8Second);
};
// The full form (code 2): every field in declaration order, 11 values.
template <>
struct Fields<EPG_EVENT_TIMER_INFO> {
    static constexpr auto members = std::make_tuple(
        &EPG_EVENT_TIMER_INFO::u16CheckSum, &EPG_EVENT_TIMER_INFO::enTimerType, &EPG_EVENT_TIMER_INFO::enRepeatMode,
        &EPG_EVENT_TIMER_INFO::u32StartTime, &EPG_EVENT_TIMER_INFO::u32DurationTime,
        &EPG_EVENT_TIMER_INFO::u8ServiceType, &EPG_EVENT_TIMER_INFO::u16ServiceNumber,
        &EPG_EVENT_TIMER_INFO::u16EventID, &EPG_EVENT_TIMER_INFO::u16MajorNumber,
        &EPG_EVENT_TIMER_INFO::u16MinorNumber, &EPG_EVENT_TIMER_INFO::bIsEndTimeBeforeStart);
};
template <>
struct Fields<TimerOnTimeTvDes> {
    static constexpr auto members =
        std::make_tuple(&TimerOnTimeTvDes::enTVSrc, &TimerOnTimeTvDes::u16ChNo, &TimerOnTimeTvDes::u8Vol);
};
// Code 8 carries the first seven fields; tm_yday, tm_isdst and the rest are left as they were.
template <>
struct Fields<struct tm> {
    static constexpr auto members = std::make_tuple(&tm::tm_sec, &tm::tm_min, &tm::tm_hour, &tm::tm_mday,
                                                    &tm::tm_mon, &tm::tm_year, &tm::tm_wday);
};
}  // namespace clientframework

// The short form (codes 9, 11, 18): 9 values, without the major and minor numbers, which a
// record read back from it keeps.
struct EpgShortForm {
    static constexpr auto members = std::make_tuple(
        &EPG_EVENT_TIMER_INFO::u16CheckSum, &EPG_EVENT_TIMER_INFO::enTimerType, &EPG_EVENT_TIMER_INFO::enRepeatMode,
        &EPG_EVENT_TIMER_INFO::u32StartTime, &EPG_EVENT_TIMER_INFO::u32DurationTime,
        &EPG_EVENT_TIMER_INFO::u8ServiceType, &EPG_EVENT_TIMER_INFO::u16ServiceNumber,
        &EPG_EVENT_TIMER_INFO::u16EventID, &EPG_EVENT_TIMER_INFO::bIsEndTimeBeforeStart);
};

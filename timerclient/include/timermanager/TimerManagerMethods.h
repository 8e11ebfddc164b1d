// ITimerManager, described once: one row per method, in the interface's slot order (which is
// not the order of the codes).
//   M(X, code, constant, name, (result, parameter roles...), (parameters), (arguments),
//     no-connection result, SYNC, facade: FORWARD | OWN)
// Without a connection the facade prints nothing. Codes 4 and 5 make no call for a null
// ST_TIME pointer (5 then returns 0).
#pragma once

#include <clientframework/Interface.h>

#include "timermanager/TimerManagerType.h"

#define TIMERMANAGER_METHODS(M, X)                                                                         \
    M(X, 1, DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                                                  \
    M(X, 2, TIMER_ADD_EPG_EVENT, addEpgEvent, (int32_t, In<EPG_EVENT_TIMER_INFO>),                          \
      (EPG_EVENT_TIMER_INFO stEPGEvent), (stEPGEvent), -1, SYNC, FORWARD)                                     \
    M(X, 3, TIMER_CANCEL_EPG_TIMER_EVENT, cancelEpgTimerEvent, (void, In<int32_t>, In<bool>),               \
      (int32_t timeActing, bool checkEndTime), (timeActing, checkEndTime), , SYNC, FORWARD)                   \
    M(X, 4, TIMER_CONVERT_SECONDS_2_ST_TIME, convertSeconds2StTime, (void, In<uint32_t>, InOutPtr<ST_TIME>), \
      (uint32_t u32Second, ST_TIME * stTime) const, (u32Second, stTime), , SYNC, FORWARD)                     \
    M(X, 5, TIMER_CONVERT_ST_TIME_2_SECONDS, convertStTime2Seconds, (uint32_t, InPtr<ST_TIME>),             \
      (const ST_TIME* stTime), (stTime), 0, SYNC, FORWARD)                                                    \
    M(X, 6, TIMER_DEL_ALL_EPG_EVENT, delAllEpgEvent, (bool), (), (), false, SYNC, FORWARD)                        \
    M(X, 7, TIMER_DEL_EPG_EVENT, delEpgEvent, (bool, In<int32_t>), (int32_t epgEvent), (epgEvent), false, SYNC,   \
      FORWARD)                                                                                          \
    M(X, 8, TIMER_GET_CLK_TIME, getClkTime, (void, Out<tm>), (tm & sTime), (sTime), , SYNC, FORWARD)               \
    M(X, 9, TIMER_GET_EPG_TIMER_EVENT_BY_INDEX, getEpgTimerEventByIndex,                                   \
      (bool, InOutAs<EPG_EVENT_TIMER_INFO, EpgShortForm>, In<uint32_t>), (EPG_EVENT_TIMER_INFO & stTimerInfo, uint32_t u32Index), \
      (stTimerInfo, u32Index), false, SYNC, FORWARD)                                                          \
    M(X, 10, TIMER_GET_EPG_TIMER_EVENT_COUNT, getEpgTimerEventCount, (uint32_t), (), (), 0, SYNC, FORWARD)        \
    M(X, 11, TIMER_GET_EPG_TIMER_RECORDING_PROGRAM, getEpgTimerRecordingProgram, (bool, InOutAs<EPG_EVENT_TIMER_INFO, EpgShortForm>), \
      (EPG_EVENT_TIMER_INFO & stTimerInfo) const, (stTimerInfo), false, SYNC, FORWARD)                        \
    M(X, 12, TIMER_GET_NEXT_N_DAY_CLK_TIME_IN_SEC, getNextNDayClkTimeInSeconds, (uint32_t, In<uint16_t>),   \
      (uint16_t u16Nday), (u16Nday), 0, SYNC, FORWARD)                                                        \
    M(X, 13, TIMER_GET_SLEEPER_STATE, getSleeperState, (int32_t), (), (), -1, SYNC, FORWARD)                      \
    M(X, 14, TIMER_GET_ST_CLK_TIME, getStClkTime, (void, Out<ST_TIME>), (ST_TIME & time), (time), , SYNC, FORWARD) \
    M(X, 15, TIMER_GET_ST_ON_TIME, getStOnTime, (void, Out<ST_TIME>), (ST_TIME & time), (time), , SYNC, FORWARD)   \
    M(X, 16, TIMER_GET_TIME_ZONE, getTimeZone, (int32_t), (), (), -1, SYNC, FORWARD)                              \
    M(X, 17, TIMER_IS_EPG_SCHEDULE_RECORD_REMIDER_EXIST, isEpgScheduleRecordRemiderExist, (bool, In<int32_t>), \
      (int32_t secFromNow), (secFromNow), false, SYNC, FORWARD)                                               \
    M(X, 18, TIMER_IS_EPG_TIMER_SETTING_VALID, isEpgTimerSettingValid, (int32_t, InAs<EPG_EVENT_TIMER_INFO, EpgShortForm>),        \
      (EPG_EVENT_TIMER_INFO stEPGEvent), (stEPGEvent), -1, SYNC, FORWARD)                                     \
    M(X, 19, TIMER_IS_TIME_FORMAT_12HRS, isTimeFormat12Hrs, (bool), (), (), true, SYNC, FORWARD)                  \
    M(X, 41, TIMER_SET_LINUX_TIME_SOURCE, setLinuxTimeSource, (bool, In<int32_t>), (int32_t source),        \
      (source), false, SYNC, FORWARD)                                                                         \
    M(X, 42, TIMER_GET_LINUX_TIME_SOURCE, getLinuxTimeSource, (int32_t), (), (), -1, SYNC, FORWARD)               \
    M(X, 20, TIMER_SET_CLK_TIME, setClkTime, (void, In<ST_TIME>, In<bool>), (ST_TIME time, bool bSave),     \
      (time, bSave), , SYNC, FORWARD)                                                                         \
    M(X, 21, TIMER_SET_TIME_FORMAT_12HRS, setTimeFormat12Hrs, (void), (), (), , SYNC, FORWARD)                    \
    M(X, 22, TIMER_SET_TIME_FORMAT_24HRS, setTimeFormat24Hrs, (void), (), (), , SYNC, FORWARD)                    \
    M(X, 23, TIMER_SET_TIME_ZONE, setTimeZone, (void, In<int32_t>, In<bool>), (int32_t timezone, bool bSave), \
      (timezone, bSave), , SYNC, FORWARD)                                                                     \
    M(X, 24, TIMER_GET_OFF_MODE_STATUS, getOffModeStatus, (void, Out<ST_TIME>, Out<int32_t>),               \
      (ST_TIME & stTime, int32_t & enTimerPeriod), (stTime, enTimerPeriod), , SYNC, FORWARD)                  \
    M(X, 25, TIMER_SET_OFF_MODE_STATUS, setOffModeStatus, (void, In<ST_TIME>, In<int32_t>, In<bool>),       \
      (const ST_TIME& stTime, int32_t enTimerPeriod, bool bSave), (stTime, enTimerPeriod, bSave), , SYNC, FORWARD) \
    M(X, 37, TIMER_GETUTCTIMEOFFSET, getUTCTimeOffset, (void, Out<int32_t>, Out<int32_t>, Out<uint32_t>),   \
      (int32_t & s32OffsetTime, int32_t & s32NextOffsetTime, uint32_t & u32NextTimeOfChange),           \
      (s32OffsetTime, s32NextOffsetTime, u32NextTimeOfChange), , SYNC, FORWARD)                               \
    M(X, 26, TIMER_GET_ON_TIME, getOnTime,                                                                 \
      (void, Out<ST_TIME>, Out<int32_t>, Out<TimerOnTimeTvDes>, Out<int32_t>),                          \
      (ST_TIME & stTime, int32_t & enTimerPeriod, TimerOnTimeTvDes & stOnTimeTvDesc, int32_t & enBootMode), \
      (stTime, enTimerPeriod, stOnTimeTvDesc, enBootMode), , SYNC, FORWARD)                                   \
    M(X, 27, TIMER_SET_ON_TIME, setOnTime,                                                                 \
      (void, In<ST_TIME>, In<int32_t>, In<TimerOnTimeTvDes>, In<bool>, In<bool>, In<int32_t>),          \
      (const ST_TIME& stTime, int32_t enTimerPeriod, const TimerOnTimeTvDes& stOnTimeTvDesc, bool bSave, \
       bool boot_setup, int32_t enEpgTimerActionMode),                                                  \
      (stTime, enTimerPeriod, stOnTimeTvDesc, bSave, boot_setup, enEpgTimerActionMode), , SYNC, FORWARD)      \
    M(X, 28, TIMER_SET_SLEEP_MODE_TIME, setSleepModeTime, (void, In<int32_t>), (int32_t enSleepTimeState),  \
      (enSleepTimeState), , SYNC, FORWARD)                                                                    \
    M(X, 29, TIMER_SET_SLEEP_TIME, setSleepTime, (void, In<int32_t>), (int32_t minutesTime), (minutesTime), \
      , SYNC, FORWARD)                                                                                        \
    M(X, 30, TIMER_GET_SLEEP_MODE_TIME, getSleepModeTime, (uint8_t), (), (), 0, SYNC, FORWARD)                    \
    M(X, 31, TIMER_DELETE_PAST_EPG_TIMER, deletePastEpgTimer, (bool), (), (), false, SYNC, FORWARD)               \
    M(X, 32, TIMER_EXEC_EPG_TIMER_ACTION, execEpgTimerAction, (bool), (), (), false, SYNC, FORWARD)               \
    M(X, 33, TIMER_DISABLE_POWER_OFF_MODE, disablePowerOffMode, (void, In<int32_t>), (int32_t offTimerMode), \
      (offTimerMode), , SYNC, FORWARD)                                                                        \
    M(X, 34, TIMER_GET_RTC_CLOCK, getRtcClock, (int32_t), (), (), -1, SYNC, FORWARD)                              \
    M(X, 35, TIMER_GET_CLOCK_OFFSET, getClockOffset, (int32_t), (), (), -1, SYNC, FORWARD)                        \
    M(X, 36, TIMER_SETDEBUGMODE, setDebugMode, (void, In<bool>), (bool mode), (mode), , SYNC, FORWARD)            \
    M(X, 38, TIMER_SETDAYLIGHTSAVINGSTATE, setDaylightSavingState, (void, In<bool>), (bool flag), (flag),   \
      , SYNC, FORWARD)                                                                                        \
    M(X, 39, TIMER_GETDAYLIGHTSAVINGSTATE, getDaylightSavingState, (bool), (), (), false, SYNC, FORWARD)          \
    M(X, 40, TIMER_SET_AUTOSLEEPTIMER_ENABLE, setAutoSleepTimerEnable, (void, In<bool>), (bool bEnable),    \
      (bEnable), , SYNC, FORWARD)                                                                             \
    M(X, 43, TIMER_SET_OFFTIMER_SKIP, setSkipOffMode, (void, In<bool>), (bool bEnable), (bEnable), , SYNC, FORWARD) \
    M(X, 44, TIMER_GET_OFFTIMER_SKIP, getSkipOffMode, (bool), (), (), false, SYNC, FORWARD)

CF_DECLARE_SHAPES(TimerManager, TIMERMANAGER_METHODS)

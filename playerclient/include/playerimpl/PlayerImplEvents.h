// The events the player service sends to a client, one row per code:
//   E(code, constant, operation, payload)
// payload: PAIR     ext1, ext2
//          VALUE    a value, ext2 (the sender hands the value over in ext1)
//          RECORD   a record the sender wrote into its Parcel, token included; the receiver
//                   hands the request Parcel over
//          RECORD2  a record (the sender's Parcel holds its wire form), then ext2; handed over
//          NOTED    ext1, ext2, with "Receive <constant>" / "Send <constant>" printed
// Listener and facade take (const Parcel&) for RECORD and RECORD2, (int32_t, int32_t) for the
// rest. Code 1 (NOTIFY_CALLBACK, notifyCB) has a form of its own. The listener's death event
// stands between the two halves.
#pragma once

#define PLAYER_EVENTS_BEFORE_DEATH(E)                                                              \
    E(2, EVENT_DTV_CHANNELNAME_READY, PostEvent_ChannelNameReady, PAIR)                             \
    E(3, EVENT_ATV_AUTO_TUNING_SCAN_INFO, PostEvent_AtvAutoTuning, RECORD)                          \
    E(4, EVENT_ATV_MANUAL_TUNING_SCAN_INFO, PostEvent_ManualTuning, RECORD2)                        \
    E(5, EVENT_DTV_AUTO_TUNING_SCAN_INFO, PostEvent_DtvAutoTuning, RECORD)                          \
    E(6, EVENT_DTV_PROGRAM_INFO_READY, PostEvent_ProgramInfoReady, PAIR)                            \
    E(7, EVENT_SIGNAL_LOCK, PostEvent_SignalLock, PAIR)                                             \
    E(8, EVENT_SIGNAL_UNLOCK, PostEvent_SignalUnlock, PAIR)                                         \
    E(9, EVENT_POPUP_DIALOG, PostEvent_PopupDialog, PAIR)                                           \
    E(10, EVENT_SCREEN_SAVER_MODE, PostEvent_ScreenSaverMode, PAIR)                                 \
    E(11, EVENT_CI_LOAD_CREDENTIAL_FAIL, PostEvent_CiLoadCredentialFail, PAIR)                      \
    E(12, EVENT_EPGTIMER_SIMULCAST, PostEvent_EpgTimerSimulcast, PAIR)                              \
    E(13, EVENT_HBBTV_STATUS_MODE, PostEvent_HbbtvStatusMode, PAIR)                                 \
    E(14, EVENT_MHEG5_STATUS_MODE, PostEvent_Mheg5StatusMode, PAIR)                                 \
    E(15, EVENT_MHEG5_RETURN_KEY, PostEvent_Mheg5ReturnKey, PAIR)                                   \
    E(16, EVENT_OAD_HANDLER, PostEvent_OadHandler, PAIR)                                            \
    E(17, EVENT_OAD_DOWNLOAD, PostEvent_OadDownload, PAIR)                                          \
    E(18, EVENT_PVR_NOTIFY_PLAYBACK_TIME, PostEvent_PvrPlaybackTime, VALUE)                         \
    E(19, EVENT_PVR_NOTIFY_PLAYBACK_SPEED_CHANGE, PostEvent_PvrPlaybackSpeedChange, PAIR)           \
    E(20, EVENT_PVR_NOTIFY_RECORD_TIME, PostEvent_PvrRecordTime, VALUE)                             \
    E(21, EVENT_PVR_NOTIFY_RECORD_SIZE, PostEvent_PvrRecordSize, VALUE)                             \
    E(22, EVENT_PVR_NOTIFY_RECORD_STOP, PostEvent_PvrRecordStop, PAIR)                              \
    E(23, EVENT_PVR_NOTIFY_PLAYBACK_STOP, PostEvent_PvrPlaybackStop, PAIR)                          \
    E(24, EVENT_PVR_NOTIFY_PLAYBACK_BEGIN, PostEvent_PvrPlaybackBegin, PAIR)                        \
    E(25, EVENT_PVR_NOTIFY_TIMESHIFT_OVERWRITES_BEFORE, PostEvent_PvrTimeshiftBefore, VALUE)        \
    E(26, EVENT_PVR_NOTIFY_TIMESHIFT_OVERWRITES_AFTER, PostEvent_PvrTimeshiftAfter, VALUE)          \
    E(27, EVENT_PVR_NOTIFY_OVER_RUN, PostEvent_OverRun, PAIR)                                       \
    E(28, EVENT_PVR_NOTIFY_USB_REMOVED, PostEvent_UsbRemoved, PAIR)                                 \
    E(29, EVENT_PVR_NOTIFY_CI_PLUS_PROTECTION, PostEvent_CiPlusProtection, PAIR)                    \
    E(30, EVENT_PVR_NOTIFY_PARENTAL_CONTROL, PostEvent_ParentalControl, PAIR)                       \
    E(31, EVENT_PVR_NOTIFY_ALWAYS_TIMESHIFT_PROGRAM_READY, PostEvent_AlwaysTimeshiftProgramReady, PAIR) \
    E(32, EVENT_PVR_NOTIFY_ALWAYS_TIMESHIFT_PROGRAM_NOTREADY, PostEvent_AlwaysTimeShiftProgramNotReady, PAIR) \
    E(33, EVENT_PVR_NOTIFY_CI_PLUS_RETENTION_LIMIT_UPDATE, PostEvent_PvrCiPlusRetentionLimit, PAIR) \
    E(34, EVENT_DTV_AUTO_UPDATE_SCAN, PostEvent_AutoUpdateScan, PAIR)                               \
    E(35, EVENT_TS_CHANGE, PostEvent_TsChange, PAIR)                                                \
    E(36, EVENT_POPUP_SCAN_DIALOGE_LOSS_SIGNAL, PostEvent_PopupScanDialogLossSignal, PAIR)          \
    E(37, EVENT_POPUP_SCAN_DIALOGE_NEW_MULTIPLEX, PostEvent_PopupScanDialogNewMultiplex, PAIR)      \
    E(38, EVENT_POPUP_SCAN_DIALOGE_FREQUENCY_CHANGE, PostEvent_PopupScanDialogFreqChange, PAIR)     \
    E(39, EVENT_RCT_PRESENCE, PostEvent_RctPresence, PAIR)                                          \
    E(40, EVENT_CHANGE_TTX_STATUS, PostEvent_ChangeTtxStatus, PAIR)                                 \
    E(41, EVENT_DTV_PRI_COMPONENT_MISSING, PostEvent_PriComponentMissing, PAIR)                     \
    E(42, EVENT_AUDIO_MODE_CHANGE, PostEvent_AudioModeChange, PAIR)                                 \
    E(43, EVENT_MHEG5_EVENT_HANDLER, PostEvent_Mheg5EventHandler, PAIR)                             \
    E(44, EVENT_OAD_TIMEOUT, PostEvent_OadTimeOut, PAIR)                                            \
    E(45, EVENT_GINGA_STATUS_MODE, PostEvent_GingaStatusMode, PAIR)                                 \
    E(46, EVENT_HBBTV_UI_EVENT, PostEvent_HbbtvEvent, RECORD2)                                      \
    E(47, EVENT_EPG_UPDATE_LIST, PostEvent_EpgUpdateList, PAIR)

#define PLAYER_EVENTS_AFTER_DEATH(E)                                                               \
    E(48, EVENT_4K2K_HDMI_DISABLE_PIP, PostEvent_4k2kHDMIDisablePip, PAIR)                          \
    E(49, EVENT_4K2K_HDMI_DISABLE_POP, PostEvent_4k2kHDMIDisablePop, PAIR)                          \
    E(50, EVENT_4K2K_HDMI_DISABLE_DUALVIEW, PostEvent_4k2kHDMIDisableDualView, PAIR)                \
    E(51, EVENT_4K2K_HDMI_DISABLE_TRAVELINGMODE, PostEvent_4k2kHDMIDisableTravelingMode, PAIR)      \
    E(52, EVENT_OP_REFRESH_QUERY, PostEvent_OPRefreshQuery, NOTED)                                  \
    E(53, EVENT_OP_SERVICE_LIST, PostEvent_OPServiceList, NOTED)                                    \
    E(54, EVENT_EXIT_OP_SERVICE_LIST, PostEvent_ExitOPServiceList, NOTED)                           \
    E(55, EVENT_EMERGENCY_ALERT, PostEvent_Emerency_Alert, PAIR)                                    \
    E(56, EVENT_DTV_CHANNEL_INFO_UPDATE, PostEvent_DtvChannelInfoUpdate, PAIR)                      \
    E(57, EVENT_EPG_UPDATE, PostEvent_EpgUpdate, PAIR)

#define PLAYER_EVENTS(E) PLAYER_EVENTS_BEFORE_DEATH(E) PLAYER_EVENTS_AFTER_DEATH(E)

// Event operation signatures by payload, as (parameters), (arguments).
#define PLAYER_EVENT_PARAMS_PAIR (int32_t ext1, int32_t ext2)
#define PLAYER_EVENT_PARAMS_VALUE (int32_t ext1, int32_t ext2)
#define PLAYER_EVENT_PARAMS_NOTED (int32_t ext1, int32_t ext2)
#define PLAYER_EVENT_PARAMS_RECORD (int32_t ext1, int32_t ext2, const android::Parcel& obj)
#define PLAYER_EVENT_PARAMS_RECORD2 (int32_t ext1, int32_t ext2, const android::Parcel& obj)
// The facade drops ext1 and ext2 of the record events.
#define PLAYER_RELAY_PARAMS_PAIR (int32_t ext1, int32_t ext2)
#define PLAYER_RELAY_PARAMS_VALUE (int32_t ext1, int32_t ext2)
#define PLAYER_RELAY_PARAMS_NOTED (int32_t ext1, int32_t ext2)
#define PLAYER_RELAY_PARAMS_RECORD (int32_t, int32_t, const android::Parcel& obj)
#define PLAYER_RELAY_PARAMS_RECORD2 (int32_t, int32_t, const android::Parcel& obj)
#define PLAYER_LISTENER_PARAMS_PAIR (int32_t ext1, int32_t ext2)
#define PLAYER_LISTENER_PARAMS_VALUE (int32_t ext1, int32_t ext2)
#define PLAYER_LISTENER_PARAMS_NOTED (int32_t ext1, int32_t ext2)
#define PLAYER_LISTENER_PARAMS_RECORD (const android::Parcel& obj)
#define PLAYER_LISTENER_PARAMS_RECORD2 (const android::Parcel& obj)
#define PLAYER_LISTENER_ARGS_PAIR (ext1, ext2)
#define PLAYER_LISTENER_ARGS_VALUE (ext1, ext2)
#define PLAYER_LISTENER_ARGS_NOTED (ext1, ext2)
#define PLAYER_LISTENER_ARGS_RECORD (obj)
#define PLAYER_LISTENER_ARGS_RECORD2 (obj)

// Codes 58 and 59 have no operation: the stub answers them as unknown codes.
#define PLAYER_EVENTS_WITHOUT_OPERATION(X) \
    X(58, EVENT_DISPLAY_EMERGENCY_SYSTEM)  \
    X(59, EVENT_CLOSE_EMERGENCY_SYSTEM)

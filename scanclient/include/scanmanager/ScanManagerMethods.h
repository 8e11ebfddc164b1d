// IScanManagerImpl, described once: one row per method, in the interface's slot order.
//   M(X, code, constant, name, (result, parameter roles...), (parameters), (arguments),
//     no-connection result, SYNC, facade: FORWARD | OWN | CONSTANT, printed: ENUM | NONE | TEXT(send, receive))
// "Send <text>" is printed by the proxy before the transaction, "Receive <text>" by the stub; ENUM
// prints the constant's name. CONSTANT: startAutoUpdateScan sends code 28 with the value 0, the
// request of startAutoUpdateScanWithType(0), and reads no reply; its code is written 28u so that
// its shape has a name of its own; it has no enumerator and no stub case of its own.
#pragma once

#include <clientframework/Interface.h>

#include "scanmanager/ScanManagerTypes.h"

// getNtscAntenna's result: 1 for any non-zero reply, else 0.
struct OneIfSet {
    using Type = int32_t;
    // Reads the result of code 21 on the caller's side. That row names OneIfSet where other number
    // rows name int32_t, so no other reply is folded to 0 or 1. The second parameter is not used.
    template <class A>
    static int32_t read(const android::Parcel& r, A&) {
        // A reply of 5 or -1 gives 1, and a reply of 0 gives 0. Parcel::readInt32() returns 0 when
        // nothing is left to read, so an empty reply also gives 0, the same value as the row's
        // no-connection result. A caller cannot tell these cases apart by the value.
        return r.readInt32() != 0 ? 1 : 0;
    }
    // The service's half for code 21. It has to put exactly one int32 into the reply, because
    // read() takes exactly one.
    template <class L>
    static void write(android::Parcel* r, const int32_t& v, L&) {
        // The value is sent as it is: a service that returns 3 puts 3 on the wire, and read()
        // makes it 1 at the caller.
        r->writeInt32(v);
    }
};

// The code is what travels, and the row's place is a separate matter: UpdateSameProgram has code
// 44 but stands fifth, so sorting the rows by code would change the slot order. Roles, parameters
// and arguments must agree in number and order; setAutoTuningStart has four of each. A Constant
// role differs: it has a value on the wire but no parameter. The lists are in parentheses so that
// their commas do not split the row. A void row leaves the no-connection result empty but keeps
// its comma, otherwise SYNC would slip into that column.
#define SCANMANAGER_METHODS(M, X)                                                                          \
    M(X, 1, DISCONNECT, disconnect, (void), (), (), , SYNC, OWN, NONE)                                            \
    M(X, 2, SCANMANAGER_GET_SMART_SCAN_MODE, getSmartScanMode, (bool), (), (), false, SYNC, FORWARD, ENUM)       \
    M(X, 3, SCANMANAGER_IS_SCANNING, isScanning, (bool), (), (), false, SYNC, FORWARD, ENUM)                     \
    M(X, 4, SCANMANAGER_SET_SMART_SCAN_MODE, setSmartScanMode, (void, In<bool>), (bool smartScanMode),     \
      (smartScanMode), , SYNC, FORWARD, ENUM)                                                                 \
    M(X, 44, DVBSCANMANAGER_UPDATE_SAME_PROGRAM, UpdateSameProgram, (bool, In<bool>), (bool bSaveFlag),     \
      (bSaveFlag), false, SYNC, FORWARD, ENUM)                                                                \
    M(X, 5, ATVSCANMANAGER_AUTO_TUNING_END, setAutoTuningEnd, (bool), (), (), false, SYNC, FORWARD, ENUM)         \
    M(X, 6, ATVSCANMANAGER_AUTO_TUNING_PAUSE, setAutoTuningPause, (bool), (), (), false, SYNC, FORWARD, ENUM)     \
    M(X, 7, ATVSCANMANAGER_AUTO_TUNING_RESUME, setAutoTuningResume, (bool), (), (), false, SYNC, FORWARD, ENUM)   \
    M(X, 8, ATVSCANMANAGER_AUTO_TUNING_START, setAutoTuningStart,                                          \
      (bool, In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>),                                       \
      (int32_t eventIntervalMs, int32_t frequencyStart, int32_t frequencyEnds, int32_t autoScanState),   \
      (eventIntervalMs, frequencyStart, frequencyEnds, autoScanState), false, SYNC, FORWARD, ENUM)            \
    M(X, 9, ATVSCANMANAGER_MANUAL_TUNING_END, setManualTuningEnd, (void), (), (), , SYNC, FORWARD, ENUM)          \
    M(X, 10, ATVSCANMANAGER_MANUAL_TUNING_START, setManualTuningStart,                                     \
      (bool, In<int32_t>, In<int32_t>, In<int32_t>), (int32_t eEventIntervalMs, int32_t frequency, int32_t eMode), \
      (eEventIntervalMs, frequency, eMode), false, SYNC, FORWARD, ENUM)                                       \
    M(X, 11, ATVSCANMANAGER_START_NTSC_DIRECT_TUNE, startNtscDirectTune, (void, In<int32_t>, In<int32_t>), \
      (int32_t majorNo, int32_t minorNo), (majorNo, minorNo), , SYNC, FORWARD, ENUM)                          \
    M(X, 12, ATVSCANMANAGER_GET_CURRENT_FREQ, getCurrentFrequency, (int32_t), (), (), 0, SYNC, FORWARD, ENUM)     \
    M(X, 13, ATVSCANMANAGER_GET_PROG_INFO, getAtvProgramInfo, (int32_t, In<int32_t>, In<int32_t>),          \
      (int32_t command, int32_t programNo), (command, programNo), 0, SYNC, FORWARD, ENUM)                     \
    M(X, 14, ATVSCANMANAGER_SET_PROG_INFO, setAtvProgramInfo, (bool, In<int32_t>, In<int32_t>, In<int32_t>), \
      (int32_t command, int32_t programNo, int32_t parameter), (command, programNo, parameter), false, SYNC,   \
      FORWARD, ENUM)                                                                                    \
    M(X, 15, ATVSCANMANAGER_GET_STATION_NAME, getAtvStationName, (void, In<int32_t>, Out<String8>),         \
      (int32_t programNo, android::String8 & stationName), (programNo, stationName), , SYNC, FORWARD, ENUM)   \
    M(X, 16, ATVSCANMANAGER_SET_STATION_NAME, setAtvStationName, (bool, In<int32_t>, In<String8>),          \
      (int32_t programNo, android::String8 & stationName), (programNo, stationName), false, SYNC, FORWARD, ENUM) \
    M(X, 17, ATVSCANMANAGER_GET_PROG_CTRL, getProgramControl, (int32_t, In<int32_t>, In<int32_t>, In<int32_t>), \
      (int32_t command, int32_t programNo, int32_t param3), (command, programNo, param3), 0, SYNC, FORWARD, ENUM) \
    M(X, 18, ATVSCANMANAGER_SET_PROG_CTRL, setProgramControl, (bool, In<int32_t>, In<int32_t>, In<int32_t>), \
      (int32_t command, int32_t programNo, int32_t param3), (command, programNo, param3), false, SYNC, FORWARD, ENUM) \
    M(X, 43, ATVSCANMANAGER_COMMOND_CMD, commondCmd, (int32_t, In<int32_t>, In<int32_t>, In<int32_t>),      \
      (int32_t command, int32_t programNo, int32_t param3), (command, programNo, param3), 0, SYNC, FORWARD, ENUM) \
    M(X, 19, ATVSCANMANAGER_GET_PROG_MISC_INFO, getAtvProgramMiscInfo, (void, In<int32_t>, OutAs<AtvProgramData, AtvProgramDataWire>), \
      (int32_t programNo, AtvProgramData & atvdata), (programNo, atvdata), , SYNC, FORWARD, ENUM)             \
    M(X, 20, ATVSCANMANAGER_SET_PROG_MISC_INFO, setAtvProgramMiscInfo, (bool, In<int32_t>, InAs<AtvProgramData, AtvProgramDataWire>), \
      (int32_t programNo, AtvProgramData & atvdata), (programNo, atvdata), false, SYNC, FORWARD, ENUM)        \
    M(X, 21, ATVSCANMANAGER_GETNTSCANTENNA, getNtscAntenna, (OneIfSet), (), (), 0, SYNC, FORWARD, ENUM)           \
    M(X, 22, ATVSCANMANAGER_SETNTSCANTENNA, setNtscAntenna, (bool, In<int32_t>), (int32_t antenna),         \
      (antenna), false, SYNC, FORWARD, ENUM)                                                                  \
    M(X, 42, ATVSCANMANAGER_CONNECTDATABASE, connectDatabase, (bool, In<int32_t>), (int32_t db), (db),     \
      false, SYNC, FORWARD, ENUM)                                                                             \
    M(X, 46, ATVSCANMANAGER_GET_SOUND_SYSTEM, getAtvSoundSystem, (int32_t), (), (), 0, SYNC, FORWARD, ENUM)       \
    M(X, 23, DTVSCANMANAGER_GET_REGION_NETWORKS, getRegionNetworks, (void, OutAs<DtvNetworkRegionInfo, DtvNetworkRegionInfoWire>),        \
      (DtvNetworkRegionInfo & infoOut), (infoOut), , SYNC, FORWARD, ENUM)                                     \
    M(X, 24, DTVSCANMANAGER_PAUSE_SCAN, pauseScan, (bool), (), (), false, SYNC, FORWARD, ENUM)                    \
    M(X, 25, DTVSCANMANAGER_RESUME_SCAN, resumeScan, (bool), (), (), false, SYNC, FORWARD, ENUM)                  \
    M(X, 26, DTVSCANMANAGER_SET_BANDWIDTH, setBandwidth, (bool, In<int32_t>), (int32_t enRfChannelBandwidth), \
      (enRfChannelBandwidth), false, SYNC, FORWARD, ENUM)                                                     \
    M(X, 27, DTVSCANMANAGER_START_AUTO_SCAN, startAutoScan, (void), (), (), , SYNC, FORWARD, ENUM)                \
    M(X, 28u, DTVSCANMANAGER_START_AUTO_UPDATE_SCAN, startAutoUpdateScan, (void, Constant<int32_t, 0>), (), (), , \
      SYNC, CONSTANT, ENUM)                                                                                    \
    M(X, 29, DTVSCANMANAGER_START_FULL_SCAN, startFullScan, (bool), (), (), false, SYNC, FORWARD, ENUM)           \
    M(X, 49, DTVSCANMANAGER_START_BLIND_SCAN, startBlindScan, (bool), (), (), false, SYNC, FORWARD, ENUM)         \
    M(X, 30, DTVSCANMANAGER_START_MANUAL_SCAN, startManualScan, (bool), (), (), false, SYNC, FORWARD, ENUM)       \
    M(X, 31, DTVSCANMANAGER_START_STANDBY_SCAN, startStandbyScan, (void), (), (), , SYNC, FORWARD, ENUM)          \
    M(X, 32, DTVSCANMANAGER_STOP_SCAN, stopScan, (bool), (), (), false, SYNC, FORWARD, ENUM)                      \
    M(X, 33, DTVSCANMANAGER_GET_REGION_INFO, _getRegionInfo, (Passed<PassStatusServedOk>, InParcel, OutParcel),                                  \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD, ENUM)    \
    M(X, 28, DTVSCANMANAGER_START_AUTO_UPDATE_SCAN, startAutoUpdateScanWithType, (bool, In<int32_t>),       \
      (int32_t updateType), (updateType), false, SYNC, FORWARD, TEXT(nullptr, "DTVSCANMANAGER_START_AUTO_UPDATE_SCAN"))                                         \
    M(X, 47, DVBSCANMANAGER_GET_REGIONALCHANNELLISTID, _getRegionChannellistInfo, (Passed<PassStatusServedOk>, InParcel, OutParcel),             \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD,           \
      TEXT("DTVSCANMANAGER_GET_REGION_CHANNELLIST_INFO", "DTVSCANMANAGER_GET_REGION_CHANNELLISTINFO"))   \
    M(X, 34, DVBSCANMANAGER_GET_DEFAULT_HOMING_CHANNEL_FREQ, getDefaultHomingChannelFrequency, (int32_t),   \
      (), (), 0, SYNC, FORWARD, ENUM)                                                                         \
    M(X, 35, DVBSCANMANAGER_GET_DEFAULT_NETWORK_ID, getDefaultNetworkId, (int32_t), (), (), 0, SYNC, FORWARD, ENUM) \
    M(X, 36, DVBSCANMANAGER_SET_CABLE_OPERATOR, setCableOperator, (void, In<int32_t>), (int32_t op), (op),  \
      , SYNC, FORWARD, ENUM)                                                                                  \
    M(X, 37, DVBSCANMANAGER_SET_SCAN_PARAM, setScanParam,                                                  \
      (bool, In<int16_t>, In<int32_t>, In<int32_t>, In<int32_t>, In<int16_t>, In<bool>),                \
      (int16_t symbolRate, int32_t enConstellation, int32_t nitFrequency, int32_t endFrequncy,          \
       int16_t networkID, bool bEnPersistNitCableInfo),                                                 \
      (symbolRate, enConstellation, nitFrequency, endFrequncy, networkID, bEnPersistNitCableInfo), false, SYNC, \
      FORWARD, ENUM)                                                                                    \
    M(X, 38, DVBSCANMANAGER_START_QUICK_SCAN, startQuickScan, (bool), (), (), false, SYNC, FORWARD, ENUM)         \
    M(X, 50, DVBSCANMANAGER_GET_FIRST_FREQUENCY, getFirstFrequency, (int32_t), (), (), 0, SYNC, FORWARD, ENUM)    \
    M(X, 39, DVBSCANMANAGER_RESOLVE_CONFLICT_LCN, resolveConflictLcn, (bool), (), (), false, SYNC, FORWARD, ENUM) \
    M(X, 40, DVBSCANMANAGER_SET_REGION, setRegion, (bool, In<String8>, In<int16_t>, In<int16_t>, In<int16_t>), \
      (android::String8 countryCode, int16_t primaryRegion, int16_t secondaryRegion, int16_t tertiary), \
      (countryCode, primaryRegion, secondaryRegion, tertiary), false, SYNC, FORWARD, ENUM)                    \
    M(X, 41, SETDEBUGMODE, setDebugMode, (void, In<bool>), (bool mode), (mode), , SYNC, FORWARD, NONE)              \
    M(X, 48, DVBSCANMANAGER_SET_REGIONALCHANNELLISTID, setRegionalChannelListID, (bool, In<int8_t>),        \
      (int8_t RegionalID), (RegionalID), false, SYNC, FORWARD,                                                \
      TEXT("DVBSCANMANAGER_SET Regional ChannelListID", "DVBSCANMANAGER_SET_REGION CHANNELLISTID"))      \
    M(X, 45, DVBSCANMANAGER_SET_DVBS_SCAN_PARAM, setDvbsScanParam, (Passed<PassPositive>, InParcel, OutParcel),                          \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), false, SYNC, FORWARD, ENUM)

// A macro that pastes a row's facade word onto CF_FACADE_KIND_ gets FORWARD for
// startAutoUpdateScan, as for an ordinary forwarder. Macro names are looked up when the table is
// expanded, so this has to be defined before such an expansion, not before the table itself.
#define CF_FACADE_KIND_CONSTANT FORWARD

// The table without its CONSTANT row: the rows a test or a tool calls with sample or given
// arguments (startAutoUpdateScanWithType(0) stands for startAutoUpdateScan there).
#define SCANMANAGER_CALLABLE_METHODS(M, X) SCANMANAGER_METHODS(SCANMANAGER_CALLABLE_ROW, (M, X))
// A row macro gets one free argument from SCANMANAGER_METHODS, so the wanted macro and its X
// travel together as the pair MX. With SCANMANAGER_CALLABLE_METHODS(ROW, Foo), the isScanning row
// arrives as MX = (ROW, Foo), code 3, facade FORWARD; the pasted name SCANMANAGER_CALLABLE_FORWARD
// then calls ROW(Foo, 3, ...). The facade word is both pasted and passed on, so ROW gets the same
// columns as from the full table. The printed column comes through __VA_ARGS__, where TEXT(a, b)
// counts as one argument because of its parentheses.
#define SCANMANAGER_CALLABLE_ROW(MX, code, constant, name, shape, params, args, none, flags, facade, ...) \
    SCANMANAGER_CALLABLE_##facade(MX, code, constant, name, shape, params, args, none, flags, facade, __VA_ARGS__)
// Takes the pair apart and calls its first element as the row macro, with the second in the place
// of X. An empty column is passed on as an empty argument, so for setSmartScanMode the word SYNC
// stays in the flags column.
#define SCANMANAGER_CALLABLE_FORWARD(MX, ...) CF_FIRST(MX)(CF_SECOND(MX), __VA_ARGS__)
// disconnect is the one OWN row and is kept. It is also the first row, so code that calls the rows
// in table order on one connection starts with the request that ends it, unless it treats this row
// apart.
#define SCANMANAGER_CALLABLE_OWN(MX, ...) CF_FIRST(MX)(CF_SECOND(MX), __VA_ARGS__)
// Expanding to nothing drops the row, so code 28 comes up once in the shorter table and a switch
// built from it has no duplicate case. A new CONSTANT row would vanish here too, and stays covered
// only if another row takes its value as an argument.
#define SCANMANAGER_CALLABLE_CONSTANT(MX, ...)

// Makes the shapes that CF_SHAPE(ScanManagerImpl, code) names. The proxy and the stub both go
// through them, so the roles in a row set the wire layout at both ends, and a change to a row must
// reach both processes together. The shape is chosen by the code as written, so 28 and 28u are two
// shapes with one transaction code. This has to follow OneIfSet and the include of
// ScanManagerTypes.h, whose types the rows name.
CF_DECLARE_SHAPES(ScanManagerImpl, SCANMANAGER_METHODS)

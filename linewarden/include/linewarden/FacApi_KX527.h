// The factory API over the TV middleware: source switching, volume, channels, antenna, CI,
// UUID and device id, the factory reset and the channel-table import.
#pragma once

#include <atomic>
#include <string>

#include "linewarden/FacApi_Json.h"
#include "middleware/FactoryManager.h"

// Input sources of the factory protocol.
enum en_ZELK_AT_SOURCE {
    EN_AT_ATV = 0, EN_AT_DTV = 1, EN_AT_DVBS = 2, EN_AT_DVBC = 3, EN_AT_DVBT1 = 4, EN_AT_DVBT2 = 5,
    EN_AT_VGA = 6, EN_AT_VGA2 = 7, EN_AT_HDMI1 = 8, EN_AT_HDMI2 = 9, EN_AT_HDMI3 = 10, EN_AT_HDMI4 = 11,
    EN_AT_HDMI5 = 12, EN_AT_SCART1 = 13, EN_AT_SCART2 = 14, EN_AT_AV1 = 15, EN_AT_AV2 = 16, EN_AT_AV3 = 17,
    EN_AT_AV4 = 18, EN_AT_YPBPR1 = 19, EN_AT_YPBPR2 = 20, EN_AT_YPBPR3 = 21, EN_AT_YPBPR4 = 22, EN_AT_USB1 = 23,
    EN_AT_USB2 = 24, EN_AT_USB3 = 25, EN_AT_USB4 = 26, EN_AT_SVIDEO1 = 27, EN_AT_SVIDEO2 = 28, EN_AT_DVD = 29,
    EN_AT_OTHER = 30, EN_AT_VGA3 = 31, EN_AT_VGA4 = 32, EN_AT_SOURCE_MAX = 33
};

// Input sources of the middleware (the ones the factory API names).
enum KX527_SrcID_E {
    INPUT_SOURCE_VGA = 0, INPUT_SOURCE_ATV = 1, INPUT_SOURCE_CVBS = 2, INPUT_SOURCE_CVBS2 = 3,
    INPUT_SOURCE_SVIDEO = 11, INPUT_SOURCE_YPBPR = 16, INPUT_SOURCE_YPBPR2 = 17, INPUT_SOURCE_SCART = 20,
    INPUT_SOURCE_SCART2 = 21, INPUT_SOURCE_HDMI = 23, INPUT_SOURCE_HDMI2 = 24, INPUT_SOURCE_HDMI3 = 25,
    INPUT_SOURCE_HDMI4 = 26, INPUT_SOURCE_DTV = 28, INPUT_SOURCE_STORAGE = 34, INPUT_SOURCE_NONE = 40
};

namespace EnumDataImports {
enum Item { DATA_FACTORY_CHANNELS = 0, DATA_CUSTOMER_CHANNELS = 1 };
}

// Protocol source -> middleware source, logging the set line; -1 with `disabledLog` set when the
// source is ATV, DTV or VGA and that one is disabled.
int MapProtocolToMiddleware(int protocolSource, bool atv, bool dtv, bool vga, const char** disabledLog);
// Middleware source -> protocol source, logging the get line.
int MapMiddlewareToProtocol(int middlewareSource);
// The boot-source table: the property's text -> the middleware source to switch to.
int BootUpSourceFor(const char* value);

class FacApi_KX527 {
public:
    FacApi_KX527();
    virtual ~FacApi_KX527() = default;
    virtual int Init();

    static bool SourceEnable(const char* property);
    static bool SDK_NoF1();
    static bool isVLM();
    static bool isKAZ();
    static bool isQPX();
    static bool isEnableImportCustomerChannelDB();

    std::string GetTVChecksum();
    std::string GetTVFixedChecksum();
    int SetInputSource(int protocolSource);
    int GetInputSource();
    int SetVolume(int volume);
    int InitChannelList(int srcId, int number);
    int ChangeChannel(int number);
    void ChangeChannelByHandler(int middlewareSource, int number, int msec);
    int SetAntennaType(int cable);
    int SetATSCProNumber(int major, int minor);
    int GetCIStatus();
    int CtrlIOLevel(int pin, int level);
    std::string GetUUID();
    // `cap` is the room in `out`; 1 when served.
    int SendCommonJNIToSystem(unsigned char type, const unsigned char* input, unsigned char len, unsigned char* out,
                              unsigned char cap, unsigned char* outlen, unsigned char* outtype);
    void SetInitInputSource2ATV();

    // Reset: true when every step that can fail ("DataClean") succeeded.
    bool ATResetFunction();
    void Reset4OpenAging();
    void Reset4PowerModeOn();
    void Reset4UartOn();
    void Reset4KAZ();
    void Reset4QPX();
    int SetBootUpSource();
    void DoCusDefAction();

    // Channel-table import.
    int eventDataImport(EnumDataImports::Item source);
    std::string FindImportChannelFilePath();
    int ImportProgramTable(const char* path);
    int Zelk_PerSaveFacAtvProg();
    int Zelk_SaveFacAtvProg(FactoryAtvData data, const char* name);
    int Zelk_PerSaveFacDtvProg(int mode);
    int Zelk_SaveFacDtvProg(FactoryDtvData data, const char* name);

    // Written by the UART, re-select and reset threads.
    std::atomic<int> ATVNumber{1};
    std::atomic<int> DTVNumber{1};
    bool SourceEN_ATV = false;
    bool SourceEN_DTV = false;
    bool SourceEN_VGA = false;
};

// The factory-manager records of a file's item; `count` is the number of items of its kind.
FactoryAtvData MakeFactoryAtvData(const S_ATV_Data& item, int count);
FactoryDtvData MakeFactoryDtvData(const S_DTV_Data& item, int count);

// Published once Init has run (release); read with acquire.
extern std::atomic<FacApi_KX527*> mFacApi;

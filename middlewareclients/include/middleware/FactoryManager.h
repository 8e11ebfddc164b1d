// The factory-manager client: one connection to the service "halvo.FactoryManager", which keeps
// the factory channel tables. Records go field by field, names as String8.
#pragma once

#include <clientframework/Interface.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include "middleware/Lookup.h"
#include <utils/String8.h>

#include <cstdint>
#include <tuple>

struct FactoryAtvData {
    uint8_t u8AtvProgramCount = 0;
    uint8_t u8AtvProgramIndex = 0;
    uint32_t u32FrequencyKHz = 0;
    uint8_t u8AudioStandard = 0;
    uint8_t u8VideoStandard = 0;
};

struct FactoryDtvData {
    uint8_t DtvProgramCount = 0;
    uint8_t DtvProgramIndex = 0;
    uint8_t RfChNumber = 0;
    uint8_t QAMMode = 0;
    uint32_t Frequency = 0;
    uint32_t SymbolRate = 0;
    uint16_t TSID = 0;
    uint16_t ONID = 0;
    uint16_t NID = 0;
    uint16_t PCRPID = 0;
    uint16_t LCN = 0;
    uint16_t PmtPID = 0;
    uint16_t ServiceID = 0;
    uint16_t VideoPID = 0;
    uint16_t AudioPID = 0;
    uint8_t VideoType = 0;
    uint8_t AudioType = 0;
    uint8_t NitVer = 0;
    uint8_t PatVer = 0;
    uint8_t PmtVer = 0;
    uint8_t SdtVer = 0;
    uint8_t ServiceType = 0;
};

namespace clientframework {
template <>
struct Fields<FactoryAtvData> {
    using P = FactoryAtvData;
    static constexpr auto members = std::make_tuple(&P::u8AtvProgramCount, &P::u8AtvProgramIndex, &P::u32FrequencyKHz,
                                                    &P::u8AudioStandard, &P::u8VideoStandard);
};
template <>
struct Fields<FactoryDtvData> {
    using P = FactoryDtvData;
    static constexpr auto members = std::make_tuple(
        &P::DtvProgramCount, &P::DtvProgramIndex, &P::RfChNumber, &P::QAMMode, &P::Frequency, &P::SymbolRate,
        &P::TSID, &P::ONID, &P::NID, &P::PCRPID, &P::LCN, &P::PmtPID, &P::ServiceID, &P::VideoPID, &P::AudioPID,
        &P::VideoType, &P::AudioType, &P::NitVer, &P::PatVer, &P::PmtVer, &P::SdtVer, &P::ServiceType);
};
}  // namespace clientframework

#define FACTORYMANAGER_METHODS(M, X)                                                                          \
    M(X, 1, FACTORYMANAGER_DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                               \
    M(X, 2, FACTORYMANAGER_PRESAVE_ATV, zelk_PreSaveFactoryAtvProgramTable, (int32_t), (), (), -1, SYNC, FORWARD) \
    M(X, 3, FACTORYMANAGER_SAVE_ATV, zelk_SaveFactoryAtvProgram, (int32_t, In<FactoryAtvData>, In<String8>),   \
      (FactoryAtvData data, android::String8 name), (data, name), -1, SYNC, FORWARD)                          \
    M(X, 4, FACTORYMANAGER_PRESAVE_DTV, zelk_PreSaveFactoryDtvProgramTable, (int32_t, In<int16_t>),           \
      (int16_t mode), (mode), -1, SYNC, FORWARD)                                                              \
    M(X, 5, FACTORYMANAGER_SAVE_DTV, zelk_SaveFactoryDtvProgram, (int32_t, In<FactoryDtvData>, In<String8>),   \
      (FactoryDtvData data, android::String8 name), (data, name), -1, SYNC, FORWARD)

CF_DECLARE_SHAPES(FactoryManager, FACTORYMANAGER_METHODS)

namespace android {

CF_DECLARE_INTERFACE(FactoryManager, FACTORYMANAGER_METHODS)
CF_DECLARE_DEFAULTS(FactoryManager, FACTORYMANAGER_METHODS)

class FactoryManager : public virtual RefBase {
public:
    // Null when the service is not registered (one look, no waiting). A connection lost with
    // its service is looked up again at the next call.
    static sp<FactoryManager> connect();
    // Each gives -1 without a connection (none to be made).
    int32_t zelk_PreSaveFactoryAtvProgramTable();
    int32_t zelk_SaveFactoryAtvProgram(FactoryAtvData data, String8 name);
    int32_t zelk_PreSaveFactoryDtvProgramTable(int16_t mode);
    int32_t zelk_SaveFactoryDtvProgram(FactoryDtvData data, String8 name);
    void disconnect();

private:
    explicit FactoryManager(const sp<middleware::ServiceConnection<IFactoryManager>>& c);
    sp<middleware::ServiceConnection<IFactoryManager>> mConnection;
};

}  // namespace android

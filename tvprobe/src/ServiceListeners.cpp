#include "tvprobe/ServiceListeners.h"

#include <cstdio>

#include "tvprobe/AT_ServiceManager.h"

using android::Parcel;
using android::sp;

PlayerImplClientListener::PlayerImplClientListener(const sp<android::PlayerImpl>& player) : mPlayerImpl(player) {}

void PlayerImplClientListener::PostEvent_AtvAutoTuning(const Parcel& obj) {
    const int8_t u8Percent = static_cast<int8_t>(obj.readInt32());
    const int32_t u32FrequencyKHz = obj.readInt32();
    const int16_t u16ScannedChannelNum = static_cast<int16_t>(obj.readInt32());
    const int16_t u16CurScannedChannel = static_cast<int16_t>(obj.readInt32());
    const bool bIsScaningEnable = obj.readInt32() != 0;
    std::printf("u8Percent = %d\n", u8Percent);
    std::printf("u32FrequencyKHz = %u\n", static_cast<unsigned>(u32FrequencyKHz));
    std::printf("u16ScannedChannelNum = %d\n", u16ScannedChannelNum);
    std::printf("u16CurScannedChannel = %d\n", u16CurScannedChannel);
    std::printf("bIsScaningEnable = %d\n", bIsScaningEnable ? 1 : 0);
    std::fflush(stdout);
    if (u8Percent > 99 || u32FrequencyKHz > 876250) AT_ServiceManager::bIsWaitEvent = false;
}

void PlayerImplClientListener::PostEvent_DtvAutoTuning(const Parcel& obj) {
    stDtvEventScan e;
    e.enScanStatus = static_cast<uint32_t>(obj.readInt32());
    e.u8CurrRFCh = static_cast<uint8_t>(obj.readInt32());
    e.u8ScanPercentageNum = static_cast<uint8_t>(obj.readInt32());
    e.u16DTVSrvCount = static_cast<uint16_t>(obj.readInt32());
    e.u16RadioSrvCount = static_cast<uint16_t>(obj.readInt32());
    e.u16DataSrvCount = static_cast<uint16_t>(obj.readInt32());
    e.u16SignalQuality = static_cast<uint16_t>(obj.readInt32());
    e.u16SignalStrength = static_cast<uint16_t>(obj.readInt32());
    e.u32CurrFrequency = static_cast<uint32_t>(obj.readInt32());
    e.u32UsrData = static_cast<uint32_t>(obj.readInt32());
    std::printf("enScanStatus = %d\n", static_cast<int>(e.enScanStatus));
    std::printf("u8CurrRFCh = %d\n", e.u8CurrRFCh);
    std::printf("u8ScanPercentageNum = %d\n", e.u8ScanPercentageNum);
    std::printf("u16DTVSrvCount = %d\n", e.u16DTVSrvCount);
    std::printf("u16RadioSrvCount = %d\n", e.u16RadioSrvCount);
    std::printf("u16DataSrvCount = %d\n", e.u16DataSrvCount);
    std::printf("u16SignalQuality = %d\n", e.u16SignalQuality);
    std::printf("u16SignalStrength = %d\n", e.u16SignalStrength);
    std::printf("u32CurrFrequency = %d\n", static_cast<int>(e.u32CurrFrequency));
    std::printf("u32UsrData = %u\n", e.u32UsrData);
    std::fflush(stdout);
    if (e.enScanStatus == STATUS_SCAN_END) AT_ServiceManager::bIsWaitEvent = false;
}

void PlayerImplClientListener::PostEvent_VornServiceDeadth(int32_t, int32_t) {
    if (AT_ServiceManager::currentPlayer.load() != mPlayerImpl.get()) return;
    AT_ServiceManager::bPlayerDied = true;
    AT_ServiceManager::bIsWaitEvent = false;
}

ChannelManagerClientListener::ChannelManagerClientListener(const sp<android::ChannelManager>& channels)
    : mChannelManager(channels) {}

void ChannelManagerClientListener::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {
    std::printf("notify(%d, %d, %d)\n", nEvt, ext1, ext2);
    std::fflush(stdout);
}

TimerManagerClientListener::TimerManagerClientListener(const sp<android::TimerManager>& timers)
    : mTimerManager(timers) {}

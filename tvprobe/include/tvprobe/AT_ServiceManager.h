// The one object through which the test cases reach the middleware clients.
#pragma once

#include <channelmanager/ChannelManager.h>
#include <scanmanager/ScanManagerImpl.h>
#include <timermanager/TimerManager.h>
#include <tvmanager/TvManager.h>
#if TVPROBE_WITH_PLAYER
#include <playerimpl/PlayerImpl.h>
#endif

#include <atomic>
#include <cstdint>
#include <ctime>

#include "tvprobe/TestSuiteTypes.h"

#if !TVPROBE_WITH_PLAYER
namespace android {
// Built without the player client: the pointer stays empty, as with a missing service.
class PlayerImpl : public virtual RefBase {};
}  // namespace android
#endif

class AT_ServiceManager {
public:
    static AT_ServiceManager* GetInstance();
    static void ReleaseInstance();

    // 0 when all five clients are connected and the thread pool runs, -1 at the first failure.
    int initService();

    bool setInputSource(EN_AT_INPUT_SOURCE_TYPE eInputSrc);
    void getTvInfo(TvTypeInfo& TvinfoOut);
    int getCurrentInputSource();
    int32_t getCurrentDtvRoute();

    bool setCountry(int enCountry);
    bool playCurrentProgram();
    bool switchDtvRoute(short dtvRoute);
    bool isSignalStable();

    void setATVAutoTuningStart();
    void setATVAutoTuningEnd();
    void setDTVAutoTuningStart();
    bool setDVBCAutoTuningStart();
    void setDTVAutoTuningEnd();
    bool setScanParam(int16_t symbolRate, int32_t enConstellation, int32_t nitFrequency, int32_t endFrequncy,
                      int16_t networkID, bool bEnPersistNitCableInfo);

    bool changeToFirstService(int enInputType, int enServiceType);
    int getProgramCount(int programType);
    void getProgramInfo(ProgramInfoQueryCriteria ProgInfoQuery, int programInfoType, ProgramInfo* pResult);
    void getProgramInfo(int32_t queryIndex, ProgramInfo* pResult);
    void programSel(int u32Number, int u8ServiceType);
    void selectProgram(int u32ProgNumber, int u8ProgType, int u16ProgID);
    void programUp(int progLoopType);
    int getCurrChannelNumber();
    void programDown(int progLoopType);
    void selectProgram(uint16_t u16MajorNumber, uint16_t u16MinorNumber);

    void getClkTime(tm& sTime);

    // Whether a scan's end event can arrive at all: scan and player clients connected, the
    // thread pool running and the player service not dead.
    bool canAwaitScanEnd() const;

    android::sp<android::PlayerImpl> pPlayerImpl;
    android::sp<android::TvManager> pTvManager;
    android::sp<android::ScanManagerImpl> pScanManagerImpl;
    android::sp<android::ChannelManager> pChannelManager;
    android::sp<android::TimerManager> pTimerManager;

    static AT_ServiceManager* m_instance;
    // Raised by a scan test before it starts the scan, lowered by the player listener.
    static std::atomic<bool> bIsWaitEvent;
    // Set by the player listener on the player service's death; a waiting scan then ends.
    static std::atomic<bool> bPlayerDied;

private:
    AT_ServiceManager() = default;
    bool mThreadPoolStarted = false;
};

extern AT_ServiceManager* xSrvMGR;

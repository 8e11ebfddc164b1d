// The one object through which the test cases reach the middleware clients.
#pragma once

#include <binder/IBinder.h>
#include <channelmanager/ChannelManager.h>
#include <playerimpl/PlayerImpl.h>
#include <scanmanager/ScanManagerImpl.h>
#include <timermanager/TimerManager.h>
#include <tvmanager/TvManager.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "tvprobe/TestSuiteTypes.h"

class AT_ServiceManager {
public:
    static AT_ServiceManager* GetInstance();
    static void ReleaseInstance();

    // 0 when all five clients are connected and the thread pool runs, -1 at the first failure.
    int initService();

    // One command of the test host. A client whose service died (its death notice, or a call that
    // found it gone) is connected again at its next use, once per command; a command during
    // which a service it used could not be reached has failed (commandReachedServices).
    void beginCommand();
    bool commandReachedServices() const { return !mMissed; }

    // Connects one client now, as initService does (tests connect only what they need).
    bool connectScan();
    bool connectPlayer();
    bool connectChannel();
    bool connectTimer();
    // Ends every connection (the TV manager's included); the clients are then none.
    void disconnectAll();

    // Where the wrapper looks a service up before it connects: one look, no waiting (the service
    // manager's checkService). The fuzz harness puts an empty board in its place; null: the real one.
    using Lookup = android::sp<android::IBinder> (*)(const char* name);
    static Lookup setLookup(Lookup lookup);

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

    // Whether a scan's end event can arrive at all: scan and player clients connected to living
    // services, the thread pool running and the player's death not told.
    bool canAwaitScanEnd() const;
    // The same after connecting again the scan and player clients whose service died.
    bool prepareScan();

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
    // The player client whose listener may tell its death (an earlier one's late notice is not).
    static std::atomic<const void*> currentPlayer;

private:
    AT_ServiceManager() = default;

    // The service entry of a connected client: it dies with the service, and is marked dead as
    // soon as a call finds the service gone. `owner` is the client it was taken for.
    struct Entry {
        const void* owner = nullptr;
        android::sp<android::IBinder> binder;
        bool tried = false;  // connected again during this command
    };
    enum Which { kTv, kScan, kPlayer, kChannel, kTimer, kCount };

    // The client, connected again when its service died; null (the call is not made) when it
    // cannot be reached.
    template <class Facade>
    android::sp<Facade> use(Which which, const android::sp<Facade>& client);
    bool useTv();
    bool alive(Which which, const void* client) const;
    // After a call: a service found gone fails the command.
    void after(Which which, const void* client);
    bool reconnect(Which which);
    bool connectTv();

    Entry mEntries[kCount];
    bool mMissed = false;
    bool mThreadPoolStarted = false;
};

extern AT_ServiceManager* xSrvMGR;

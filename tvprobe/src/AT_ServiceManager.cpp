#include "tvprobe/AT_ServiceManager.h"

#include <binder/ProcessState.h>
#include <utils/String8.h>

#include <cstdio>

#include "tvprobe/ServiceListeners.h"

using android::sp;

AT_ServiceManager* AT_ServiceManager::m_instance = nullptr;
std::atomic<bool> AT_ServiceManager::bIsWaitEvent{false};
std::atomic<bool> AT_ServiceManager::bPlayerDied{false};

// Made before main: the test cases reach the wrapper through it.
AT_ServiceManager* xSrvMGR = AT_ServiceManager::GetInstance();

AT_ServiceManager* AT_ServiceManager::GetInstance() {
    if (m_instance == nullptr) m_instance = new AT_ServiceManager();
    return m_instance;
}

void AT_ServiceManager::ReleaseInstance() {
    delete m_instance;
    m_instance = nullptr;
}

namespace {

int failed(const char* text) {
    std::printf("%s", text);
    std::fflush(stdout);
    return -1;
}

}  // namespace

int AT_ServiceManager::initService() {
    pScanManagerImpl = android::ScanManagerImpl::connect();
    if (pScanManagerImpl == nullptr) return failed("Fail to connect to ScanManagerImpl service.");
    pTvManager = android::TvManager::connect();
    if (pTvManager == nullptr) return failed("Fail to connect to TvManager service.");
    int32_t length = 0;
    android::TvManager::setZarnCommonCommand(android::String8("TVEventListenerReady"), length);
#if TVPROBE_WITH_PLAYER
    pPlayerImpl = android::PlayerImpl::connect();
#endif
    if (pPlayerImpl == nullptr) return failed("Fail to connect to pPlayerImpl service.");
#if TVPROBE_WITH_PLAYER
    pPlayerImpl->setListener(new PlayerImplClientListener(pPlayerImpl));
#endif
    pChannelManager = android::ChannelManager::connect();
    if (pChannelManager == nullptr) return failed("Fail to connect to atvplayer service.");
    pChannelManager->setListener(new ChannelManagerClientListener(pChannelManager));
    pTimerManager = android::TimerManager::connect();
    if (pTimerManager == nullptr) return failed("Fail to connect to TimerManager service.");
    pTimerManager->setListener(new TimerManagerClientListener(pTimerManager));
    android::ProcessState::self()->startThreadPool();
    mThreadPoolStarted = true;
    return 0;
}

bool AT_ServiceManager::canAwaitScanEnd() const {
    return pScanManagerImpl != nullptr && pPlayerImpl != nullptr && mThreadPoolStarted && !bPlayerDied;
}

// The TV-manager facade is static and connects on demand.
bool AT_ServiceManager::setInputSource(EN_AT_INPUT_SOURCE_TYPE eInputSrc) {
    return android::TvManager::setInputSource(static_cast<int32_t>(eInputSrc));
}
void AT_ServiceManager::getTvInfo(TvTypeInfo& TvinfoOut) { android::TvManager::getTvInfo(TvinfoOut); }
int AT_ServiceManager::getCurrentInputSource() { return android::TvManager::getCurrentInputSource(); }
int32_t AT_ServiceManager::getCurrentDtvRoute() { return android::TvManager::getCurrentDtvRoute(); }

#if TVPROBE_WITH_PLAYER
bool AT_ServiceManager::setCountry(int enCountry) { return pPlayerImpl != nullptr && pPlayerImpl->setCountry(enCountry); }
bool AT_ServiceManager::playCurrentProgram() { return pPlayerImpl != nullptr && pPlayerImpl->playCurrentProgram(); }
bool AT_ServiceManager::switchDtvRoute(short dtvRoute) {
    return pPlayerImpl != nullptr && pPlayerImpl->switchDtvRoute(dtvRoute);
}
bool AT_ServiceManager::isSignalStable() { return pPlayerImpl != nullptr && pPlayerImpl->isSignalStable(); }
#else
bool AT_ServiceManager::setCountry(int) { return false; }
bool AT_ServiceManager::playCurrentProgram() { return false; }
bool AT_ServiceManager::switchDtvRoute(short) { return false; }
bool AT_ServiceManager::isSignalStable() { return false; }
#endif

void AT_ServiceManager::setATVAutoTuningStart() {
    if (pScanManagerImpl != nullptr) pScanManagerImpl->setAutoTuningStart(500000, 45200, 876250, 0);
}
void AT_ServiceManager::setATVAutoTuningEnd() {
    if (pScanManagerImpl != nullptr) pScanManagerImpl->setAutoTuningEnd();
}
void AT_ServiceManager::setDTVAutoTuningStart() {
    if (pScanManagerImpl != nullptr) pScanManagerImpl->startAutoScan();
}
bool AT_ServiceManager::setDVBCAutoTuningStart() {
    return pScanManagerImpl != nullptr && pScanManagerImpl->startFullScan();
}
void AT_ServiceManager::setDTVAutoTuningEnd() {
    if (pScanManagerImpl != nullptr) pScanManagerImpl->stopScan();
}
bool AT_ServiceManager::setScanParam(int16_t symbolRate, int32_t enConstellation, int32_t nitFrequency,
                                     int32_t endFrequncy, int16_t networkID, bool bEnPersistNitCableInfo) {
    return pScanManagerImpl != nullptr &&
           pScanManagerImpl->setScanParam(symbolRate, enConstellation, nitFrequency, endFrequncy, networkID,
                                          bEnPersistNitCableInfo);
}

bool AT_ServiceManager::changeToFirstService(int enInputType, int enServiceType) {
    return pChannelManager != nullptr && pChannelManager->changeToFirstService(enInputType, enServiceType);
}
int AT_ServiceManager::getProgramCount(int programType) {
    return pChannelManager != nullptr ? pChannelManager->getProgramCount(programType) : 0;
}
void AT_ServiceManager::getProgramInfo(ProgramInfoQueryCriteria ProgInfoQuery, int programInfoType,
                                       ProgramInfo* pResult) {
    if (pChannelManager != nullptr) pChannelManager->getProgramInfo(ProgInfoQuery, programInfoType, pResult);
}
void AT_ServiceManager::getProgramInfo(int32_t queryIndex, ProgramInfo* pResult) {
    if (pChannelManager != nullptr) pChannelManager->getProgramInfo(queryIndex, pResult);
}
void AT_ServiceManager::programSel(int u32Number, int u8ServiceType) {
    if (pChannelManager != nullptr) pChannelManager->selectProgram(u32Number, static_cast<int8_t>(u8ServiceType), 0);
}
void AT_ServiceManager::selectProgram(int u32ProgNumber, int u8ProgType, int u16ProgID) {
    if (pChannelManager != nullptr) {
        pChannelManager->selectProgram(u32ProgNumber, static_cast<int8_t>(u8ProgType), static_cast<int16_t>(u16ProgID));
    }
}
void AT_ServiceManager::programUp(int progLoopType) {
    if (pChannelManager != nullptr) pChannelManager->programUp(progLoopType);
}
int AT_ServiceManager::getCurrChannelNumber() {
    return pChannelManager != nullptr ? pChannelManager->getCurrChannelNumber() : 0;
}
void AT_ServiceManager::programDown(int progLoopType) {
    if (pChannelManager != nullptr) pChannelManager->programDown(progLoopType);
}
void AT_ServiceManager::selectProgram(uint16_t u16MajorNumber, uint16_t u16MinorNumber) {
    if (pChannelManager != nullptr) pChannelManager->selectProgram(u16MajorNumber, u16MinorNumber);
}

void AT_ServiceManager::getClkTime(tm& sTime) {
    if (pTimerManager != nullptr) pTimerManager->getClkTime(sTime);
}

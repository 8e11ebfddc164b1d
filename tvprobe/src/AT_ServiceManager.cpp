#include "tvprobe/AT_ServiceManager.h"

#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>
#include <utils/String16.h>
#include <utils/String8.h>

#include <cstdio>

#include "tvprobe/ServiceListeners.h"

using android::IBinder;
using android::sp;

AT_ServiceManager* AT_ServiceManager::m_instance = nullptr;
std::atomic<bool> AT_ServiceManager::bIsWaitEvent{false};
std::atomic<bool> AT_ServiceManager::bPlayerDied{false};
std::atomic<const void*> AT_ServiceManager::currentPlayer{nullptr};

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

constexpr const char* kNames[] = {"halvo.TvManager", "halvo.ScanManagerImpl", "halvo.PlayerImpl",
                                  "halvo.channelManager", "halvo.TimerManager"};

sp<IBinder> checkService(const char* name) {
    sp<android::IServiceManager> sm = android::defaultServiceManager();
    return sm != nullptr ? sm->checkService(android::String16(name)) : nullptr;
}

std::atomic<AT_ServiceManager::Lookup> gLookup{&checkService};

int failed(const char* text) {
    std::printf("%s", text);
    std::fflush(stdout);
    return -1;
}

template <class I>
sp<IBinder> binderOf(const sp<I>& service) {
    return service != nullptr ? android::IInterface::asBinder(service) : nullptr;
}

}  // namespace

AT_ServiceManager::Lookup AT_ServiceManager::setLookup(Lookup lookup) {
    return gLookup.exchange(lookup != nullptr ? lookup : &checkService);
}

bool AT_ServiceManager::connectScan() {
    pScanManagerImpl = android::ScanManagerImpl::connect();
    if (pScanManagerImpl == nullptr) return false;
    mEntries[kScan].owner = pScanManagerImpl.get();
    mEntries[kScan].binder = binderOf(android::ScanManagerImpl::getScanManagerImplService());
    return true;
}

bool AT_ServiceManager::connectPlayer() {
    sp<android::PlayerImpl> player = android::PlayerImpl::connect();
    if (player == nullptr) return false;
    currentPlayer = player.get();
    pPlayerImpl = player;
    bPlayerDied = false;
    pPlayerImpl->setListener(new PlayerImplClientListener(pPlayerImpl));
    mEntries[kPlayer].owner = pPlayerImpl.get();
    mEntries[kPlayer].binder = binderOf(android::PlayerImpl::getPlayerImplService());
    return true;
}

bool AT_ServiceManager::connectChannel() {
    pChannelManager = android::ChannelManager::connect();
    if (pChannelManager == nullptr) return false;
    pChannelManager->setListener(new ChannelManagerClientListener(pChannelManager));
    mEntries[kChannel].owner = pChannelManager.get();
    mEntries[kChannel].binder = binderOf(android::ChannelManager::getChannelManagerService());
    return true;
}

bool AT_ServiceManager::connectTimer() {
    pTimerManager = android::TimerManager::connect();
    if (pTimerManager == nullptr) return false;
    pTimerManager->setListener(new TimerManagerClientListener(pTimerManager));
    mEntries[kTimer].owner = pTimerManager.get();
    mEntries[kTimer].binder = binderOf(android::TimerManager::getTimerManagerService());
    return true;
}

// The TV manager's operations are static: they use the process's connection, which this makes.
bool AT_ServiceManager::connectTv() {
    sp<IBinder> entry = gLookup.load()(kNames[kTv]);
    if (entry == nullptr) return false;
    pTvManager = android::TvManager::connect();
    if (pTvManager == nullptr) return false;
    mEntries[kTv].owner = pTvManager.get();
    mEntries[kTv].binder = entry;
    return true;
}

void AT_ServiceManager::disconnectAll() {
    currentPlayer = nullptr;
    if (pPlayerImpl != nullptr) {
        pPlayerImpl->setListener(nullptr);
        pPlayerImpl->disconnect();
    }
    if (pScanManagerImpl != nullptr) pScanManagerImpl->disconnect();
    if (pChannelManager != nullptr) pChannelManager->disconnect();
    if (pTimerManager != nullptr) pTimerManager->disconnect();
    android::TvManager::disconnect();
    pPlayerImpl.clear();
    pScanManagerImpl.clear();
    pChannelManager.clear();
    pTimerManager.clear();
    pTvManager.clear();
    for (Entry& e : mEntries) e = Entry();
}

int AT_ServiceManager::initService() {
    if (!connectScan()) return failed("Fail to connect to ScanManagerImpl service.");
    pTvManager = android::TvManager::connect();
    if (pTvManager == nullptr) return failed("Fail to connect to TvManager service.");
    mEntries[kTv].owner = pTvManager.get();
    mEntries[kTv].binder = gLookup.load()(kNames[kTv]);
    int32_t length = 0;
    android::TvManager::setZarnCommonCommand(android::String8("TVEventListenerReady"), length);
    if (!connectPlayer()) return failed("Fail to connect to pPlayerImpl service.");
    if (!connectChannel()) return failed("Fail to connect to atvplayer service.");
    if (!connectTimer()) return failed("Fail to connect to TimerManager service.");
    android::ProcessState::self()->startThreadPool();
    mThreadPoolStarted = true;
    return 0;
}

void AT_ServiceManager::beginCommand() {
    mMissed = false;
    for (Entry& e : mEntries) e.tried = false;
}

bool AT_ServiceManager::alive(Which which, const void* client) const {
    const Entry& e = mEntries[which];
    // A client connected without its entry (by hand) is taken as it is.
    if (e.owner != client || e.binder == nullptr) return true;
    if (which == kPlayer && bPlayerDied) return false;
    return e.binder->isBinderAlive();
}

bool AT_ServiceManager::reconnect(Which which) {
    Entry& e = mEntries[which];
    if (e.tried) return false;
    e.tried = true;
    // Not registered (yet) again: fail now rather than wait in the client's lookup.
    if (gLookup.load()(kNames[which]) == nullptr) return false;
    switch (which) {
        case kTv: return connectTv();
        case kScan: pScanManagerImpl->disconnect(); return connectScan();
        case kPlayer:
            currentPlayer = nullptr;
            pPlayerImpl->setListener(nullptr);
            pPlayerImpl->disconnect();
            return connectPlayer();
        case kChannel: pChannelManager->disconnect(); return connectChannel();
        case kTimer: pTimerManager->disconnect(); return connectTimer();
        default: return false;
    }
}

template <class Facade>
sp<Facade> AT_ServiceManager::use(Which which, const sp<Facade>& client) {
    // Never connected: as initService left it, the default without a call.
    if (client == nullptr) return nullptr;
    if (alive(which, client.get())) return client;
    // The dead client stays in place until a new one replaces it, so the next command tries again.
    if (!reconnect(which)) {
        mMissed = true;
        return nullptr;
    }
    return client;  // `client` is the member, now the new connection
}

bool AT_ServiceManager::useTv() {
    if (pTvManager != nullptr && alive(kTv, pTvManager.get())) return true;
    if (!reconnect(kTv)) {
        mMissed = true;
        return false;
    }
    return true;
}

void AT_ServiceManager::after(Which which, const void* client) {
    if (client != nullptr && !alive(which, client)) mMissed = true;
}

bool AT_ServiceManager::canAwaitScanEnd() const {
    return pScanManagerImpl != nullptr && pPlayerImpl != nullptr && mThreadPoolStarted && !bPlayerDied &&
           alive(kScan, pScanManagerImpl.get()) && alive(kPlayer, pPlayerImpl.get());
}

bool AT_ServiceManager::prepareScan() {
    use(kScan, pScanManagerImpl);
    use(kPlayer, pPlayerImpl);
    return canAwaitScanEnd();
}

// A call on one client: made when it can be reached (`none` otherwise), then checked.
#define TVPROBE_CALL(which, member, none, call)      \
    do {                                             \
        auto c = use(which, member);                 \
        if (c == nullptr) return none;               \
        auto&& r = (call);                           \
        after(which, c.get());                       \
        return r;                                    \
    } while (0)
#define TVPROBE_VOID(which, member, call) \
    do {                                  \
        auto c = use(which, member);      \
        if (c == nullptr) return;         \
        call;                             \
        after(which, c.get());            \
    } while (0)
#define TVPROBE_TV(none, call)                        \
    do {                                              \
        if (!useTv()) return none;                    \
        const void* tv = pTvManager.get();            \
        auto&& r = (call);                            \
        after(kTv, tv);                               \
        return r;                                     \
    } while (0)

bool AT_ServiceManager::setInputSource(EN_AT_INPUT_SOURCE_TYPE eInputSrc) {
    TVPROBE_TV(false, android::TvManager::setInputSource(static_cast<int32_t>(eInputSrc)));
}
void AT_ServiceManager::getTvInfo(TvTypeInfo& TvinfoOut) {
    if (!useTv()) return;
    const void* tv = pTvManager.get();
    android::TvManager::getTvInfo(TvinfoOut);
    after(kTv, tv);
}
int AT_ServiceManager::getCurrentInputSource() { TVPROBE_TV(0, android::TvManager::getCurrentInputSource()); }
int32_t AT_ServiceManager::getCurrentDtvRoute() { TVPROBE_TV(0, android::TvManager::getCurrentDtvRoute()); }

bool AT_ServiceManager::setCountry(int enCountry) { TVPROBE_CALL(kPlayer, pPlayerImpl, false, c->setCountry(enCountry)); }
bool AT_ServiceManager::playCurrentProgram() { TVPROBE_CALL(kPlayer, pPlayerImpl, false, c->playCurrentProgram()); }
bool AT_ServiceManager::switchDtvRoute(short dtvRoute) {
    TVPROBE_CALL(kPlayer, pPlayerImpl, false, c->switchDtvRoute(dtvRoute));
}
bool AT_ServiceManager::isSignalStable() { TVPROBE_CALL(kPlayer, pPlayerImpl, false, c->isSignalStable()); }

void AT_ServiceManager::setATVAutoTuningStart() {
    TVPROBE_VOID(kScan, pScanManagerImpl, c->setAutoTuningStart(500000, 45200, 876250, 0));
}
void AT_ServiceManager::setATVAutoTuningEnd() { TVPROBE_VOID(kScan, pScanManagerImpl, c->setAutoTuningEnd()); }
void AT_ServiceManager::setDTVAutoTuningStart() { TVPROBE_VOID(kScan, pScanManagerImpl, c->startAutoScan()); }
bool AT_ServiceManager::setDVBCAutoTuningStart() {
    TVPROBE_CALL(kScan, pScanManagerImpl, false, c->startFullScan());
}
void AT_ServiceManager::setDTVAutoTuningEnd() { TVPROBE_VOID(kScan, pScanManagerImpl, c->stopScan()); }
bool AT_ServiceManager::setScanParam(int16_t symbolRate, int32_t enConstellation, int32_t nitFrequency,
                                     int32_t endFrequncy, int16_t networkID, bool bEnPersistNitCableInfo) {
    TVPROBE_CALL(kScan, pScanManagerImpl, false,
                 c->setScanParam(symbolRate, enConstellation, nitFrequency, endFrequncy, networkID,
                                 bEnPersistNitCableInfo));
}

bool AT_ServiceManager::changeToFirstService(int enInputType, int enServiceType) {
    TVPROBE_CALL(kChannel, pChannelManager, false, c->changeToFirstService(enInputType, enServiceType));
}
int AT_ServiceManager::getProgramCount(int programType) {
    TVPROBE_CALL(kChannel, pChannelManager, 0, c->getProgramCount(programType));
}
void AT_ServiceManager::getProgramInfo(ProgramInfoQueryCriteria ProgInfoQuery, int programInfoType,
                                       ProgramInfo* pResult) {
    TVPROBE_VOID(kChannel, pChannelManager, c->getProgramInfo(ProgInfoQuery, programInfoType, pResult));
}
void AT_ServiceManager::getProgramInfo(int32_t queryIndex, ProgramInfo* pResult) {
    TVPROBE_VOID(kChannel, pChannelManager, c->getProgramInfo(queryIndex, pResult));
}
void AT_ServiceManager::programSel(int u32Number, int u8ServiceType) {
    TVPROBE_VOID(kChannel, pChannelManager, c->selectProgram(u32Number, static_cast<int8_t>(u8ServiceType), 0));
}
void AT_ServiceManager::selectProgram(int u32ProgNumber, int u8ProgType, int u16ProgID) {
    TVPROBE_VOID(kChannel, pChannelManager,
                 c->selectProgram(u32ProgNumber, static_cast<int8_t>(u8ProgType), static_cast<int16_t>(u16ProgID)));
}
void AT_ServiceManager::programUp(int progLoopType) { TVPROBE_VOID(kChannel, pChannelManager, c->programUp(progLoopType)); }
int AT_ServiceManager::getCurrChannelNumber() {
    TVPROBE_CALL(kChannel, pChannelManager, 0, c->getCurrChannelNumber());
}
void AT_ServiceManager::programDown(int progLoopType) {
    TVPROBE_VOID(kChannel, pChannelManager, c->programDown(progLoopType));
}
void AT_ServiceManager::selectProgram(uint16_t u16MajorNumber, uint16_t u16MinorNumber) {
    TVPROBE_VOID(kChannel, pChannelManager, c->selectProgram(u16MajorNumber, u16MinorNumber));
}

void AT_ServiceManager::getClkTime(tm& sTime) { TVPROBE_VOID(kTimer, pTimerManager, c->getClkTime(sTime)); }

// The factory API over the TV middleware.
#include "linewarden/FacApi_KX527.h"

#include <channelmanager/ChannelManager.h>
#include <common/BoardPath.h>
#include <playerimpl/PlayerImpl.h>
#include <tvmanager/TvManager.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "linewarden/FacApi_Json.h"
#include "linewarden/FacBackend.h"
#include "linewarden/FacLog.h"
#include "linewarden/ZelkKernelAT.h"
#include "linewarden/datactl_block.h"
#include "linewarden/facapi_common.h"
#include "middleware/AudioManager.h"
#include "middleware/CiManager.h"
#include "middleware/FactoryManager.h"
#include "middleware/Lookup.h"

using android::sp;
using android::String8;

std::atomic<FacApi_KX527*> mFacApi{nullptr};

namespace {

// A middleware client as the factory API holds it: made for the service entry registered now
// and made again when that entry died and another one came (the middleware restarted). While no
// entry is there, there is no client and the call fails without waiting.
template <class Client, class IService>
class MiddlewareClient {
public:
    explicit MiddlewareClient(const char* service) : mEntry(new middleware::ServiceConnection<IService>(service)) {}

    // The client, connected if need be; null while the service is not registered.
    sp<Client> get() {
        sp<IService> e = mEntry->get();
        std::lock_guard<std::mutex> l(mLock);
        if (e == nullptr) {
            mClient.clear();
            return nullptr;
        }
        sp<android::IBinder> b = android::IInterface::asBinder(e);
        if (mClient == nullptr || b != mFor) {
            mClient = Client::connect();
            mFor = mClient != nullptr ? b : nullptr;
        }
        return mClient;
    }
    // After calls through get(): true when the service was found dead meanwhile, so what the
    // calls answered is not the service's.
    bool lost() {
        sp<android::IBinder> b;
        {
            std::lock_guard<std::mutex> l(mLock);
            b = mFor;
        }
        return b == nullptr || !b->isBinderAlive();
    }

private:
    sp<middleware::ServiceConnection<IService>> mEntry;
    std::mutex mLock;
    sp<Client> mClient;
    sp<android::IBinder> mFor;  // the entry mClient was made for
};

// Made on first use; connected by Init, and by any later call that finds no client.
MiddlewareClient<android::FactoryManager, android::IFactoryManager>& factoryManager() {
    static auto* c = new MiddlewareClient<android::FactoryManager, android::IFactoryManager>("halvo.FactoryManager");
    return *c;
}
MiddlewareClient<android::TvManager, android::ITvManagerService>& tvManager() {
    static auto* c = new MiddlewareClient<android::TvManager, android::ITvManagerService>("halvo.TvManager");
    return *c;
}
MiddlewareClient<android::AudioManager, android::IAudioManager>& audioManager() {
    static auto* c = new MiddlewareClient<android::AudioManager, android::IAudioManager>("halvo.AudioManager");
    return *c;
}
MiddlewareClient<android::ChannelManager, android::IChannelManagerService>& channelManager() {
    static auto* c =
        new MiddlewareClient<android::ChannelManager, android::IChannelManagerService>("halvo.channelManager");
    return *c;
}
MiddlewareClient<android::CiManager, android::ICiManager>& ciManager() {
    static auto* c = new MiddlewareClient<android::CiManager, android::ICiManager>("halvo.CiManager");
    return *c;
}
// The player is connected on the first antenna switch.
MiddlewareClient<android::PlayerImpl, android::IPlayerImplService>& playerImpl() {
    static auto* c = new MiddlewareClient<android::PlayerImpl, android::IPlayerImplService>("halvo.PlayerImpl");
    return *c;
}

bool haveTv() { return tvManager().get() != nullptr; }

struct SourceRow {
    int protocol;
    int middleware;
    const char* setLog;
    const char* getLog;
};

const SourceRow kSources[] = {
    {EN_AT_ATV, INPUT_SOURCE_ATV, "<527> SetInput=EN_AT_ATV", "<527> GetInput=INPUT_SOURCE_ATV"},
    {EN_AT_DTV, INPUT_SOURCE_DTV, "<527> SetInput=EN_AT_DTV", "<527> GetInput=INPUT_SOURCE_DTV"},
    {EN_AT_VGA, INPUT_SOURCE_VGA, "<527> SetInput=EN_AT_VGA", "<527> GetInput=INPUT_SOURCE_VGA"},
    {EN_AT_HDMI1, INPUT_SOURCE_HDMI, "<527> SetInput=EN_AT_HDMI1", "<527> GetInput=INPUT_SOURCE_HDMI"},
    {EN_AT_HDMI2, INPUT_SOURCE_HDMI2, "<527> SetInput=EN_AT_HDMI2", "<527> GetInput=INPUT_SOURCE_HDMI2"},
    {EN_AT_HDMI3, INPUT_SOURCE_HDMI3, "<527> SetInput=EN_AT_HDMI3", "<527> GetInput=INPUT_SOURCE_HDMI3"},
    {EN_AT_SCART1, INPUT_SOURCE_SCART, "<527> SetInput=EN_AT_SCART1", "<527> SetInput=INPUT_SOURCE_SCART"},
    {EN_AT_SCART2, INPUT_SOURCE_SCART2, "<527> SetInput=EN_AT_SCART2", "<527> SetInput=INPUT_SOURCE_SCART2"},
    {EN_AT_AV1, INPUT_SOURCE_CVBS, "<527> SetInput=EN_AT_AV1", "<527> GetInput=INPUT_SOURCE_CVBS"},
    {EN_AT_AV2, INPUT_SOURCE_CVBS2, "<527> SetInput=EN_AT_AV2", "<527> GetInput=INPUT_SOURCE_CVBS2"},
    {EN_AT_YPBPR1, INPUT_SOURCE_YPBPR, "<527> SetInput=EN_AT_YPBPR1", "<527> GetInput=INPUT_SOURCE_YPBPR"},
    {EN_AT_YPBPR2, INPUT_SOURCE_YPBPR2, "<527> SetInput=EN_AT_YPBPR2", "<527> GetInput=INPUT_SOURCE_YPBPR2"},
    {EN_AT_USB1, INPUT_SOURCE_STORAGE, "<527> SetInput=EN_AT_USB1", "<527> GetInput=INPUT_SOURCE_STORAGE"},
};

bool propertyIsOne(const char* key) { return SystemPropertyGet(key, "0") == "1"; }

}  // namespace

int MapProtocolToMiddleware(int s, bool atv, bool dtv, bool vga, const char** disabledLog) {
    *disabledLog = nullptr;
    for (const auto& r : kSources) {
        if (r.protocol != s) continue;
        ZLOGE("%s", r.setLog);
        if ((s == EN_AT_ATV && !atv) || (s == EN_AT_DTV && !dtv) || (s == EN_AT_VGA && !vga)) {
            *disabledLog = s == EN_AT_ATV   ? "<527> No Support SourceEN_ATV"
                           : s == EN_AT_DTV ? "<527> No Support SourceEN_DTV"
                                            : "<527> No Support SourceEN_VGA";
            return -1;
        }
        return r.middleware;
    }
    ZLOGE("<527> SetInput=%d", s);
    return INPUT_SOURCE_ATV;
}

int MapMiddlewareToProtocol(int m) {
    for (const auto& r : kSources) {
        if (r.middleware != m) continue;
        ZLOGE("%s", r.getLog);
        return r.protocol;
    }
    ZLOGE("<527> GetInput=%d", m);
    return EN_AT_DTV;
}

int BootUpSourceFor(const char* value) {
    static const int kSelf[] = {0, 1, 2, 3, 16, 17, 20, 21, 23, 24, 25, 26, 28, 34};
    // Not a whole decimal number: outside 0-34.
    char* end = nullptr;
    long v = value != nullptr ? strtol(value, &end, 10) : -1;
    if (value == nullptr || end == value || *end != '\0') return INPUT_SOURCE_ATV;
    if (v == 11) return INPUT_SOURCE_CVBS;
    for (int s : kSelf)
        if (v == s) return s;
    return INPUT_SOURCE_ATV;
}

FacApi_KX527::FacApi_KX527() = default;

bool FacApi_KX527::SourceEnable(const char* property) { return propertyIsOne(property); }
bool FacApi_KX527::SDK_NoF1() { return propertyIsOne("ro.ZLK_EN_SDK_PRODUCTS_NO_F1"); }
bool FacApi_KX527::isVLM() { return propertyIsOne("ro.zelk.velmora"); }
bool FacApi_KX527::isKAZ() { return SystemPropertyGet("ro.product.brand", "") == "kaz" || propertyIsOne("ro.zelk.kaz"); }
bool FacApi_KX527::isQPX() { return propertyIsOne("ro.zelk.qpx"); }
bool FacApi_KX527::isEnableImportCustomerChannelDB() { return propertyIsOne("ro.zelk.EnableImpCUSCHDB"); }

int FacApi_KX527::Init() {
    ZLOGE("<527-API> FacApi_KX527::Init");
    // A client not connected now is connected by the first call that finds its service.
    if (factoryManager().get() == nullptr) ZLOGE("Fail to connect to FactoryManager service.");
    if (tvManager().get() == nullptr) ZLOGE("Fail to connect to sample service.");
    if (audioManager().get() == nullptr) ZLOGE("Fail to connect to AudioManager service.");
    if (channelManager().get() == nullptr) ZLOGE("Fail to connect to channelManager service.");
    if (ciManager().get() == nullptr) ZLOGE("Fail to connect to CiManager service.");
    ATVNumber = 1;
    DTVNumber = 1;
    SourceEN_ATV = SourceEnable("ro.ZLK_EN_SOURCE_ATV");
    SourceEN_DTV = SourceEnable("ro.ZLK_EN_SOURCE_DTV");
    SourceEN_VGA = SourceEnable("ro.ZLK_EN_SOURCE_VGA");
    if (SDK_NoF1()) {
        ZLOGE("FacApi_KX527::SDK_NoF1");
    } else if (isQPX()) {
        ZLOGE("Init QPX FacMode no need F1 Reset");
        SystemCmd("InitQPX");
        Reset4QPX();
    }
    ZLOGE("FacApi_KX527::Init OK");
    return 0;
}

std::string FacApi_KX527::GetTVChecksum() { return SystemPropertyGet("ro.build.id", "No_CheckSum"); }
std::string FacApi_KX527::GetTVFixedChecksum() { return SystemPropertyGet("ro.zelk.displayTime", ""); }

int FacApi_KX527::SetInputSource(int s) {
    if (!haveTv()) return kNoMiddleware;
    ZLOGE("<527> SetInput ID=%d", s);
    const char* disabled = nullptr;
    int m = MapProtocolToMiddleware(s, SourceEN_ATV, SourceEN_DTV, SourceEN_VGA, &disabled);
    if (disabled != nullptr) {
        ZLOGE("%s", disabled);
        return 0;
    }
    int rel = android::TvManager::setInputSource(m) ? 1 : 0;
    if (rel == 0) return tvManager().lost() ? kNoMiddleware : 0;
    if (m == INPUT_SOURCE_ATV) ChangeChannelByHandler(m, ATVNumber, 1000);
    if (m == INPUT_SOURCE_DTV) ChangeChannelByHandler(m, DTVNumber, 1000);
    return rel;
}

int FacApi_KX527::GetInputSource() {
    if (!haveTv()) return 0;
    const int m = android::TvManager::getCurrentMainInputSource();
    // A dead service's empty reply reads as VGA: not the board's source.
    if (tvManager().lost()) return 0;
    return MapMiddlewareToProtocol(m);
}

int FacApi_KX527::SetVolume(int volume) {
    ZLOGE("<527> SetVolume=%d", volume);
    sp<android::AudioManager> audio = audioManager().get();
    if (audio == nullptr) return kNoMiddleware;
    audio->setAudioVolume(0, static_cast<int8_t>(volume));
    return audioManager().lost() ? kNoMiddleware : 1;
}

int FacApi_KX527::InitChannelList(int srcId, int number) {
    ZLOGE("InitChannelList SrcID=%d Num=%d", srcId, number);
    if (number == 0) {
        ZLOGE("Num Can't Equal 0");
        return -1;
    }
    if (srcId != 0 && srcId != 1) return -1;
    sp<android::ChannelManager> channels = channelManager().get();
    if (channels == nullptr) return -1;
    int index;
    int count;  // DTV services for DTV, all services for ATV
    if (srcId == 1) {
        count = channels->getProgramCount(2);
        if (number > count) {
            ZLOGE("Input Number more than DTVCount=%d\n", count);
            return -1;
        }
        index = number - 1;
    } else {
        count = channels->getProgramCount(0);
        int dtv = channels->getProgramCount(2);
        if (number > count - dtv) {
            ZLOGE("Input Number more than ATVCount=%d\n", count - dtv);
            return -1;
        }
        index = number + dtv - 1;
    }
    if (index < 0) return -1;
    ZLOGE("INPUTSOURCE SrcID=%d m_nServiceCount=%d", srcId, count);
    for (int i = 0; i <= index; ++i) {
        ProgramInfoQueryCriteria q;
        q.number = 0;
        q.queryIndex = i;
        q.serviceType = static_cast<int16_t>(srcId);
        ProgramInfo pgi;
        channels->getProgramInfo(q, 3, &pgi);
        if (i != index) continue;
        ZLOGE("Get pgi.number=%d", pgi.number);
        ZLOGE("Get pgi.majorNum=%d", pgi.majorNum);
        ZLOGE("Get pgi.minorNum=%d", pgi.minorNum);
        ZLOGE("Get pgi.progId=%d", pgi.progId);
        ZLOGE("Get pgi.queryIndex=%d", pgi.queryIndex);
        ZLOGE("Get pgi.serviceId=%d", pgi.serviceId);
        ZLOGE("Get pgi.serviceType=%d", pgi.serviceType);
        ZLOGE("Get pgi.isDelete=%d", pgi.isDelete);
        ZLOGE("Get pgi.antennaType=%d", pgi.antennaType);
        return pgi.number;
    }
    return -1;
}

int FacApi_KX527::ChangeChannel(int number) {
    sp<android::ChannelManager> channels = channelManager().get();
    if (!haveTv() || channels == nullptr) return kNoMiddleware;
    int source = GetInputSource();
    int n = InitChannelList(source, number);
    if (source == EN_AT_ATV) {
        ZLOGE("<527> ChangeChannel=INPUT_SOURCE_ATV OrgNum =%d", number);
        if (n == -1) return 0;
        ATVNumber = number;
        channels->selectProgram(n, 0, 0);
    } else if (source == EN_AT_DTV) {
        ZLOGE("<527> ChangeChannel=INPUT_SOURCE_DTV OrgNum =%d", number);
        if (n == -1) return 0;
        DTVNumber = number;
        channels->selectProgram(n, 1, 0);
    }
    return tvManager().lost() || channelManager().lost() ? kNoMiddleware : 0;
}

void FacApi_KX527::ChangeChannelByHandler(int m, int number, int msec) {
    if ((m == INPUT_SOURCE_ATV && SourceEN_ATV) || (m == INPUT_SOURCE_DTV && SourceEN_DTV))
        Handler(Handler_ChangeChannel, number, msec);
}

int FacApi_KX527::SetAntennaType(int cable) {
    ZLOGE("<527> [LINE:%d]SetAntennaType Start=%d", 588, cable);
    if (haveTv()) android::TvManager::setInputSource(INPUT_SOURCE_ATV);
    sleepMs(1000);
    static std::atomic<bool> playerAsked{false};
    if (!playerAsked.exchange(true)) ZLOGE("connect to pPlayerImpl service.");
    sp<android::PlayerImpl> player = playerImpl().get();
    if (haveTv() && player != nullptr) {
        ZLOGE("SetAntennaType\n");
        android::TvManager::setInputSource(INPUT_SOURCE_DTV);
        ZLOGE(cable ? "<527> SetAntennaType=Cable" : "<527> SetAntennaType=AIR");
        player->switchDtvRoute(static_cast<short>(cable ? 0 : 1));
        android::TvManager::setInputSource(INPUT_SOURCE_ATV);
        ChangeChannelByHandler(INPUT_SOURCE_ATV, 1, 500);
    }
    ZLOGE("<527> SetAntennaType Finish=%d", cable);
    return cable != 0 ? 1 : 0;
}

int FacApi_KX527::SetATSCProNumber(int major, int minor) {
    ZLOGE("<527> SetATSCProNumber major=%d, minor=%d", major, minor);
    return 0;
}

int FacApi_KX527::GetCIStatus() {
    sp<android::CiManager> ci = ciManager().get();
    if (ci == nullptr) return 1;
    const int state = ci->getCardState();
    if (ciManager().lost()) return 1;
    switch (state) {
        case EN_NO_MODULE: ZLOGE("<527> GetCIStatus=EN_NO_MODULE"); return 1;
        case EN_MODULE_INITIALIZING: ZLOGE("<527> GetCIStatus=EN_MODULE_INITIALIZING"); return 0;
        case EN_MODULE_READY: ZLOGE("<527> GetCIStatus=EN_MODULE_READY"); return 0;
        case EN_MODULE_RESET: ZLOGE("<527> GetCIStatus=EN_MODULE_RESET"); return 2;
        default: return 1;
    }
}

int FacApi_KX527::CtrlIOLevel(int pin, int level) {
    ZLOGE("<527> CtrlIOLevel pinID=%d, pinlevel=%d", pin, level);
    return 0;
}

std::string FacApi_KX527::GetUUID() {
    ZLOGE("<Kernel-AT> ============= Do GetUUID =============\n");
    // An earlier request's file is not this one's answer.
    unlink(board::path("/tmp/uuid.txt").c_str());
    SystemCmd("clouduuid");
    sleepMs(500);
    std::string text = ReadResultFile("/tmp/uuid.txt", 6999);
    if (!text.empty()) {
        ZLOGE("All clouduuid");
        ZLOGE("===================Data:===================\n\n\n%s\n\n\n===================END===================",
              text.c_str());
        ZLOGE("<YQU UUID> get uuid:\n%s\n", text.c_str());
    }
    ZLOGE("relcode[0]=%d", text.empty() ? 0 : static_cast<unsigned char>(text[0]));
    if (!text.empty()) {
        ZLOGE("UUID=%s", text.c_str());
        return text;
    }
    ZLOGE("return = %s", "----");
    return "----";
}

int FacApi_KX527::SendCommonJNIToSystem(unsigned char type, const unsigned char* input, unsigned char len,
                                        unsigned char* out, unsigned char cap, unsigned char* outlen,
                                        unsigned char* outtype) {
    const std::string in(reinterpret_cast<const char*>(input), strnlen(reinterpret_cast<const char*>(input), len));
    ZLOGE("<Kernel-AT> input User Data=%s, len=%d\n", in.c_str(), len);
    size_t n = 0;
    if (type == 1 && in == "getuuid") {
        std::string t = GetUUID();
        n = t.size() < cap ? t.size() : cap;
        memcpy(out, t.data(), n);
    } else if (type == 2 && in == "getdeviceid") {
        unsigned char id[64] = {};
        int idLen = 0;
        if (GetDeviceID4FactoryData(id, &idLen) != 1) idLen = 0;
        n = static_cast<size_t>(idLen) < cap ? static_cast<size_t>(idLen) : cap;
        memcpy(out, id, n);
    } else {
        return 0;
    }
    *outlen = static_cast<unsigned char>(n);
    *outtype = 1;
    ZLOGE("<Kernel-AT> size=%d\n", static_cast<int>(n));
    ZLOGE("<Kernel-AT> data=%.*s, size=%d, outputtype=%d\n", static_cast<int>(n), reinterpret_cast<char*>(out),
          static_cast<int>(n), 1);
    return 1;
}

void FacApi_KX527::SetInitInputSource2ATV() {
    if (!haveTv()) return;
    if (!SourceEN_ATV) {
        ZLOGE("<KX527> ATV Disable Can't SetInitInputSource2ATV\n");
        return;
    }
    int cur = android::TvManager::getCurrentMainInputSource();
    if (cur == 0 || cur == 2 || cur == 3 || cur == 16 || cur == 17 || cur == 28) {
        sleepMs(3000);
        ZLOGE("<kernel at> inputSrc is %d,sleep 2 seconds to set source", cur);
    }
    if (android::TvManager::setInputSource(INPUT_SOURCE_ATV)) ChangeChannel(1);
}

// ---- Reset

namespace {
void setEnv(const char* name, const char* value, bool save) {
    android::TvManager::setEnvironment(String8(name), String8(value), save);
}

// A reset step the build switches on by a property: one saved environment setting.
void envStepIf(const char* property, const char* log, const char* name, const char* value) {
    if (!propertyIsOne(property) || !haveTv()) return;
    ZLOGE("%s\n", log);
    setEnv(name, value, true);
}
}  // namespace

void FacApi_KX527::Reset4OpenAging() {
    envStepIf("ro.ZLK_EN_F1_RESET_OPENAGING", "Reset4OpenAging", "CEnv_AgingMode", "1");
}
void FacApi_KX527::Reset4PowerModeOn() {
    envStepIf("ro.ZLK_EN_F1_RESET_POWERMODE_ON", "Reset4PowerModeOn", "CEnv_PowerMode", "0");
}
void FacApi_KX527::Reset4UartOn() { envStepIf("ro.ZLK_EN_F1_RESET_UART_ON", "Reset4UartOn", "UARTOnOff", "on"); }

void FacApi_KX527::Reset4KAZ() {
    if (haveTv()) {
        ZLOGE("Reset4PowerModeOn\n");
        setEnv("CEnv_PowerMode", "0", true);
    }
    SystemPropertySet("persist.sys.kaz.PMode", "1");
}

void FacApi_KX527::Reset4QPX() {
    if (haveTv()) {
        ZLOGE("Reset4PowerModeOn\n");
        setEnv("CEnv_PowerMode", "0", false);
        ZLOGE("Reset4UartOn\n");
        setEnv("UARTOnOff", "on", true);
    }
    SystemPropertySet("persist.sys.kaz.PMode", "1");
}

int FacApi_KX527::SetBootUpSource() {
    std::string v = SystemPropertyGet("ro.ZLK_DEF_FIRST_BOOTUP_SOURCE", "1");
    int val = static_cast<int>(strtol(v.c_str(), nullptr, 10));
    ZLOGE("<KX527> SetBootUpSource val=%d\n", val);
    int source = BootUpSourceFor(v.c_str());
    ZLOGE("<KX527> SetBootUpSource TargetSrc Start=%d\n", source);
    if (haveTv()) android::TvManager::setInputSource(source);
    ZLOGE("<KX527> SetBootUpSource TargetSrc Finish=%d\n", source);
    return val;
}

void FacApi_KX527::DoCusDefAction() {
    ZLOGE("<Kernel-AT> ============= DoCusDefAction =============\n");
    if (!haveTv()) return;
    ZLOGE("DoCusDefAction\n");
    android::TvManager::setZarnInterfaceCommand(String8("DoCusDefAction"));
}

bool FacApi_KX527::ATResetFunction() {
    if (sp<android::FactoryManager> fm = factoryManager().get()) {
        if (SourceEN_DTV) fm->zelk_PreSaveFactoryDtvProgramTable(0);
        if (SourceEN_ATV) fm->zelk_PreSaveFactoryAtvProgramTable();
    }
    SetVolume(20);
    // Every step runs; a failed clean is told to the caller, which must not report success.
    const bool cleaned = SystemCmd("DataClean") == 0;
    ZLOGE("user data clean\n");
    if (isVLM()) {
        SetMMode4FactoryData(0);
    } else if (isKAZ()) {
        Reset4KAZ();
    }
    sleepMs(1000);
    if (SDK_NoF1()) {
        ZLOGE("user data clean\n");
        if (isQPX()) {
            Reset4PowerModeOn();
            SetBootUpSource();
            ZLOGE("QPX Skip FTI");
            SystemCmd("ZelkFTIClose");
        }
    } else {
        Reset4OpenAging();
        Reset4PowerModeOn();
        Reset4UartOn();
        SetBootUpSource();
        SystemCmd("impCusDef");
        if (isEnableImportCustomerChannelDB()) {
            if (SourceEN_ATV || SourceEN_DTV) {
                sleepMs(2500);
                SystemCmd("impcuschdb");
                ZLOGE("Import User ChannelDB\n");
            }
        } else {
            ZLOGE("No need Import Customer Channel DB\n");
        }
    }
    DoCusDefAction();
    return cleaned;
}

// ---- Channel-table import

int FacApi_KX527::eventDataImport(EnumDataImports::Item source) {
    if (source == EnumDataImports::DATA_FACTORY_CHANNELS) {
        std::string path = FindImportChannelFilePath();
        if (path != "/mnt/usb") ImportProgramTable(path.c_str());
    } else if (source == EnumDataImports::DATA_CUSTOMER_CHANNELS) {
        ImportProgramTable("/system/etc/KX519_CHANNEL_TABLE.json");
    }
    return 0;
}

std::string FacApi_KX527::FindImportChannelFilePath() {
    std::string path = "/mnt/usb";
    int count = FileCountsByPath(path.c_str());
    ZLOGE("<ZELK> usbcount=%d\n", count);
    if (count <= 0) return path;
    const char* first = FileGetFirstItem(path.c_str());
    if (*first == '\0') return path;
    path = path + "/" + first + "/KX519_CHANNEL_TABLE.json";
    FileExist(path.c_str());
    return path;
}

int FacApi_KX527::Zelk_PerSaveFacAtvProg() {
    if (sp<android::FactoryManager> fm = factoryManager().get()) fm->zelk_PreSaveFactoryAtvProgramTable();
    return 0;
}

int FacApi_KX527::Zelk_SaveFacAtvProg(FactoryAtvData data, const char* name) {
    if (sp<android::FactoryManager> fm = factoryManager().get()) fm->zelk_SaveFactoryAtvProgram(data, String8(name));
    return 0;
}

int FacApi_KX527::Zelk_PerSaveFacDtvProg(int mode) {
    if (sp<android::FactoryManager> fm = factoryManager().get()) fm->zelk_PreSaveFactoryDtvProgramTable(static_cast<int16_t>(mode));
    return 0;
}

int FacApi_KX527::Zelk_SaveFacDtvProg(FactoryDtvData data, const char* name) {
    if (sp<android::FactoryManager> fm = factoryManager().get()) fm->zelk_SaveFactoryDtvProgram(data, String8(name));
    return 0;
}

namespace {
// The record counts are 8 bits wide: the first 255 items of a kind are imported.
constexpr int kMaxItems = 255;

int capped(int n, const char* kind) {
    if (n <= kMaxItems) return n;
    ZLOGE("<ZELK> %s items beyond %d skipped: %d\n", kind, kMaxItems, n - kMaxItems);
    return kMaxItems;
}
}  // namespace

FactoryAtvData MakeFactoryAtvData(const S_ATV_Data& a, int count) {
    FactoryAtvData d;
    d.u8AtvProgramCount = static_cast<uint8_t>(count);
    d.u8AtvProgramIndex = static_cast<uint8_t>(a.prog_num);
    d.u32FrequencyKHz = static_cast<uint32_t>(a.frequency);
    d.u8AudioStandard = static_cast<uint8_t>(a.audio_std == AUDIOSTD_NOTSTANDARD ? 15 : a.audio_std);
    d.u8VideoStandard = static_cast<uint8_t>(a.video_std > 8 ? 8 : a.video_std);
    return d;
}

FactoryDtvData MakeFactoryDtvData(const S_DTV_Data& s, int count) {
    FactoryDtvData d;
    d.DtvProgramCount = static_cast<uint8_t>(count);
    d.DtvProgramIndex = static_cast<uint8_t>(s.prog_num);
    d.RfChNumber = static_cast<uint8_t>(s.RF_CH);
    d.QAMMode = static_cast<uint8_t>(s.qam_mode > 4 || s.qam_mode < 0 ? 0 : s.qam_mode);
    d.Frequency = static_cast<uint32_t>(s.frequency);
    d.SymbolRate = static_cast<uint32_t>(s.symbol_rate);
    d.TSID = static_cast<uint16_t>(s.tsid);
    d.ONID = static_cast<uint16_t>(s.onid);
    d.NID = static_cast<uint16_t>(s.nid);
    d.PCRPID = static_cast<uint16_t>(s.pcr_pid);
    d.LCN = static_cast<uint16_t>(s.lcn);
    d.PmtPID = static_cast<uint16_t>(s.pmt_pid);
    d.ServiceID = static_cast<uint16_t>(s.service_id);
    d.VideoPID = static_cast<uint16_t>(s.video_pid);
    d.AudioPID = static_cast<uint16_t>(s.audio_pid);
    d.VideoType = static_cast<uint8_t>(s.video_type);
    d.AudioType = static_cast<uint8_t>(s.audio_type);
    d.NitVer = static_cast<uint8_t>(s.nit_ver);
    d.PatVer = static_cast<uint8_t>(s.pat_ver);
    d.PmtVer = static_cast<uint8_t>(s.pmt_ver);
    d.SdtVer = static_cast<uint8_t>(s.sdt_ver);
    d.ServiceType = static_cast<uint8_t>(s.prog_type == ST_RADIO ? 2 : s.prog_type == ST_DATA ? 3 : 1);
    return d;
}

int FacApi_KX527::ImportProgramTable(const char* path) {
    ZLOGE("<ZELK> ImportProgramTable path=%s\n", path);
    FacApi_Json json;
    json.Init();
    if (json.CatchChannelDataByPath(board::path(path).c_str()) == 1) {
        ZLOGE("<ZELK> Find path OK\n");
        const int n = json.GroupCountGet(ATV_CH);
        ZLOGE("<ZELK> ATVCount=%d\n", n);
        if (n > 0) {
            const int take = capped(n, "ATV");
            Zelk_PerSaveFacAtvProg();
            for (int i = 0; i < take; ++i) {
                S_ATV_Data a = json.CatchATVData(i);
                ZLOGE("<ZELK> CatchATVData[%d] finish\n", i);
                Zelk_SaveFacAtvProg(MakeFactoryAtvData(a, take), a.prog_name.c_str());
            }
        }
        const int m = json.GroupCountGet(DTV_CH);
        ZLOGE("<ZELK> DTVCount=%d\n", m);
        if (m > 0) {
            const int take = capped(m, "DTV");
            Zelk_PerSaveFacDtvProg(1);
            for (int i = 0; i < take; ++i) {
                S_DTV_Data d = json.CatchDTVData(i);
                ZLOGE("<ZELK> CatchDTVData[%d] finish\n", i);
                Zelk_SaveFacDtvProg(MakeFactoryDtvData(d, take), d.prog_name.c_str());
            }
        }
        sleepMs(1500);
        ChangeChannel(1);
    }
    json.Release();
    return 0;
}

#include "tvprobe/TestSuite_Direct_Cmd_ZARN.h"

#include <probelink/AT_CmdManager.h>

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>

#include "tvprobe/AT_ServiceManager.h"
#include "tvprobe/Sleep.h"

namespace {

constexpr int kTvSourceAtv = EN_AT_INPUT_SOURCE_ATV;
constexpr int kTvSourceDtv = EN_AT_INPUT_SOURCE_DTV;
constexpr int kServiceTypeAtv = 0;
constexpr int kServiceTypeDtv = 1;

void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    std::fflush(stdout);
}

void magenta(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void magenta(const char* fmt, ...) {
    std::printf("\033[0;35m");
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    std::printf("\033[0m\n");
    std::fflush(stdout);
}

void printProgramFields(const ProgramInfo& p) {
    magenta("[AT] xProgramInfo.queryIndex = %d ", p.queryIndex);
    magenta("[AT] xProgramInfo.number = %d ", p.number);
    magenta("[AT] xProgramInfo.majorNum = %d ", p.majorNum);
    magenta("[AT] xProgramInfo.minorNum = %d ", p.minorNum);
    magenta("[AT] xProgramInfo.progId = %d ", p.progId);
    magenta("[AT] xProgramInfo.serviceType = %d ", p.serviceType);
    magenta("[AT] xProgramInfo.serviceName = %s ", p.serviceName.string());
}

ProgramInfoQueryCriteria byIndex(int index) {
    ProgramInfoQueryCriteria q{};
    q.queryIndex = index;
    return q;
}

// Prints the programme count; false, with the reason printed, when there is no programme or the
// source does not switch.
bool haveProgrammesOn(int count, EN_AT_INPUT_SOURCE_TYPE source) {
    out("serviceNum=%d\n", count);
    if (count == 0) {
        out("No service available!!\n");
        return false;
    }
    if (!xSrvMGR->setInputSource(source)) {
        out("SetInputSource Fail\n");
        return false;
    }
    return true;
}

void notSupported(const char* what, int value) { out("%s %d not support \n", what, value); }

void writeLog(const char* text) { AT_CmdManager::GetInstance()->WriteLog(text, false); }

// A scan whose end event cannot come would hold the main thread for ever.
bool scanCanEnd() {
    if (xSrvMGR->prepareScan()) return true;
    out("Scan Fail: service not connected\n");
    return false;
}

// Waits for the player listener to lower the flag; false when the player service died instead.
bool awaitScanEnd(const char* waitingLine) {
    out("###before lock\n");
    while (AT_ServiceManager::bIsWaitEvent) {
        out("%s\n", waitingLine);
        tvprobe::sleepMs(1000);
    }
    if (AT_ServiceManager::bPlayerDied) {
        out("Scan Fail: player service died\n");
        return false;
    }
    return true;
}

// p0 as a value of its enumeration: false (the command fails) when it is none.
bool sourceOf(int p0, EN_AT_INPUT_SOURCE_TYPE* out) {
    if (p0 < EN_AT_INPUT_SOURCE_VGA || p0 > EN_AT_INPUT_SOURCE_NONE) {
        notSupported("SourceType", p0);
        return false;
    }
    *out = static_cast<EN_AT_INPUT_SOURCE_TYPE>(p0);
    return true;
}

bool countryOf(int p0, EN_AT_MEMBER_COUNTRY* out) {
    if (p0 < EN_AT_AUSTRALIA || p0 > EN_AT_COUNTRY_NUM) {
        notSupported("Country", p0);
        return false;
    }
    *out = static_cast<EN_AT_MEMBER_COUNTRY>(p0);
    return true;
}

}  // namespace

TestSuite_Direct_Cmd_ZARN::TestSuite_Direct_Cmd_ZARN() = default;
TestSuite_Direct_Cmd_ZARN::~TestSuite_Direct_Cmd_ZARN() = default;

// A command during which a service it used could not be reached (gone, or gone and not back
// yet) has failed, whatever the defaults it got made of it.
bool TestSuite_Direct_Cmd_ZARN::ProcessATCommand(AT_CMD stCmd) {
    xSrvMGR->beginCommand();
    const bool ok = RunCommand(stCmd);
    if (ok && !xSrvMGR->commandReachedServices()) {
        out("Command Fail: service not connected\n");
        return false;
    }
    return ok;
}

bool TestSuite_Direct_Cmd_ZARN::RunCommand(const AT_CMD& stCmd) {
    const int p0 = stCmd.pnCmdPara[0];
    switch (stCmd.iCmd) {
        case EN_AUTO_TEST_DIRECT_CMD_SET_INPUT_SOURCE: {
            EN_AT_INPUT_SOURCE_TYPE source;
            if (!sourceOf(p0, &source)) return false;
            const bool ok = SetInputSource(source);
            if (p0 == kTvSourceAtv) {
                int number = xSrvMGR->getCurrChannelNumber();
                if (number > 255) number = 0;
                xSrvMGR->selectProgram(number, 0, 0);
                return ok;
            }
            if (p0 == kTvSourceDtv) {
                const bool played = xSrvMGR->playCurrentProgram();
                return ok && played;
            }
            return ok;
        }
        case EN_AUTO_TEST_DIRECT_CMD_GET_INPUT_SIGNAL: {
            EN_AT_INPUT_SOURCE_TYPE source = EN_AT_INPUT_SOURCE_NONE;
            if (!GetInputSource(&source)) return false;
            return HaveSignal(source, false);
        }
        case EN_AUTO_TEST_DIRECT_CMD_DTV_SCAN: {
            EN_AT_MEMBER_COUNTRY country;
            return countryOf(p0, &country) && StartDTVAutoTuning(country);
        }
        case EN_AUTO_TEST_DIRECT_CMD_ATV_SCAN: {
            EN_AT_MEMBER_COUNTRY country;
            return countryOf(p0, &country) && StartATVAutoTuning(country);
        }
        case EN_AUTO_TEST_DIRECT_CMD_GET_INPUT_SOURCE: {
            EN_AT_INPUT_SOURCE_TYPE source = EN_AT_INPUT_SOURCE_NONE;
            if (!GetInputSource(&source)) return false;
            char text[16];
            std::snprintf(text, sizeof(text), "%d\n", static_cast<int>(source));
            writeLog(text);
            return true;
        }
        case EN_AUTO_TEST_DIRECT_CMD_DTV_DIRECT_SCAN:
            StartDTVManualTuning(static_cast<unsigned>(p0));
            return false;
        case EN_AUTO_TEST_DIRECT_CMD_ATV_DIRECT_SCAN:
            StartATVManualTuning(static_cast<unsigned>(p0) * 1000u);
            return false;
        case EN_AUTO_TEST_DIRECT_CMD_DTV_SIGNAL:
            return HaveSignal(EN_AT_INPUT_SOURCE_DTV, false);
        case EN_AUTO_TEST_DIRECT_CMD_ATV_SIGNAL:
            return HaveSignal(EN_AT_INPUT_SOURCE_ATV, false);
        case EN_AUTO_TEST_DIRECT_CMD_DTV_CHANNEL_CHANGE_DIFFERENT_MUX:
            return TVChannelChange(EN_AT_INPUT_SOURCE_DTV, 0);
        case EN_AUTO_TEST_DIRECT_CMD_DTV_CHANNEL_CHANGE_SAME_MUX:
            return TVChannelChange(EN_AT_INPUT_SOURCE_DTV, 1);
        case EN_AUTO_TEST_DIRECT_CMD_ATV_CHANNEL_CHANGE:
            return TVChannelChange(EN_AT_INPUT_SOURCE_ATV, 0);
        case EN_AUTO_TEST_DIRECT_CMD_GET_ATV_CHANNEL_NUMBER: {
            unsigned int count = 0;
            return GetTVChannelCount(EN_AT_COUNT_ATV, &count);
        }
        case EN_AUTO_TEST_DIRECT_CMD_GET_DTV_CHANNEL_NUMBER: {
            unsigned int count = 0;
            return GetTVChannelCount(EN_AT_COUNT_DTV, &count);
        }
        case EN_AUTO_TEST_DIRECT_CMD_GET_SYS_ROUTE: {
            EN_AT_TV_ROUTE_TYPE route = EN_AT_ROUTE_NONE;
            return GetDTVRoute(&route);
        }
        case EN_AUTO_TEST_DIRECT_CMD_SET_SYS_ROUTE:
            // Any int is a value of the int-wide enumeration; SwitchDTVRoute refuses what is no route.
            return SwitchDTVRoute(static_cast<EN_AT_TV_ROUTE_TYPE>(p0));
        case EN_AUTO_TEST_DIRECT_CMD_SELECT_DTV_CHANNEL:
            return HaveSignal(EN_AT_INPUT_SOURCE_DTV, true);
        default:
            return false;
    }
}

bool TestSuite_Direct_Cmd_ZARN::SetInputSource(EN_AT_INPUT_SOURCE_TYPE eInputSource) {
    tvprobe::sleepMs(1000);
    xSrvMGR->setInputSource(eInputSource);
    m_eInputType = eInputSource;
    return xSrvMGR->getCurrentInputSource() == static_cast<int>(eInputSource);
}

bool TestSuite_Direct_Cmd_ZARN::GetInputSource(EN_AT_INPUT_SOURCE_TYPE* retValue) {
    tvprobe::sleepMs(1000);
    if (m_eInputType == EN_AT_INPUT_SOURCE_NONE) {
        m_eInputType = static_cast<EN_AT_INPUT_SOURCE_TYPE>(xSrvMGR->getCurrentInputSource());
    }
    if (!xSrvMGR->setInputSource(m_eInputType)) return false;
    *retValue = m_eInputType;
    return true;
}

bool TestSuite_Direct_Cmd_ZARN::HaveSignal(EN_AT_INPUT_SOURCE_TYPE eInputSource, bool bSwitchOnly) {
    if (eInputSource != kTvSourceAtv && eInputSource != kTvSourceDtv) return xSrvMGR->isSignalStable();
    const bool dtv = eInputSource == kTvSourceDtv;
    const int count = xSrvMGR->getProgramCount(E_COUNT_ATV_DTV);
    if (!haveProgrammesOn(count, eInputSource)) return false;
    timeval start{};
    gettimeofday(&start, nullptr);
    int iCountNum = 0;
    int iCheckedServiceNum = 0;
    ProgramInfo info{};  // owns a String8: value-initialised, never memset
    for (int i = 0; i < count; ++i) {
        timeval now{};
        gettimeofday(&now, nullptr);
        xSrvMGR->getProgramInfo(byIndex(i), E_INFO_DATABASE_INDEX, &info);
        if (info.serviceType != (dtv ? kServiceTypeDtv : kServiceTypeAtv)) continue;
        const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_usec - start.tv_usec) / 1000;
        if (dtv) magenta("[DTV channel change][%ld] Zapping  start   ", elapsed);
        else magenta("[AUTO_TEST][ATV channel change][%ld] : Start Change", elapsed);
        printProgramFields(info);
        xSrvMGR->getProgramInfo(byIndex(i), E_INFO_DATABASE_INDEX, &info);
        xSrvMGR->programSel(info.number, info.serviceType);
        tvprobe::sleepMs(3000);
        ++iCountNum;
        if (xSrvMGR->isSignalStable()) ++iCheckedServiceNum;
    }
    // A check that tried no programme of the source has shown nothing.
    if (iCountNum == 0) {
        out("No service available!!\n");
        return false;
    }
    if (bSwitchOnly) return true;
    if (dtv) {
        if (iCheckedServiceNum != iCountNum) {
            out("Incorrect service number: %d(%d)*****\n", iCountNum - iCheckedServiceNum, iCountNum);
            return false;
        }
        out("HaveSignal() OK\n\n");
    }
    out("Total Service number: %d\n", iCountNum);
    out("Incorrect Service number: %d\n", iCountNum - iCheckedServiceNum);
    return true;
}

bool TestSuite_Direct_Cmd_ZARN::StartATVAutoTuning(EN_AT_MEMBER_COUNTRY eCountry) {
    tvprobe::sleepMs(1000);
    if (!xSrvMGR->setCountry(eCountry)) out("Set Country Failed\n");
    xSrvMGR->setInputSource(EN_AT_INPUT_SOURCE_ATV);
    if (!scanCanEnd()) return false;
    AT_ServiceManager::bIsWaitEvent = true;
    xSrvMGR->setATVAutoTuningStart();
    const bool ended = awaitScanEnd("ATV Scan Waiting Event...");
    xSrvMGR->setATVAutoTuningEnd();
    out("###after lock\n");
    if (!ended) return false;
    const int count = xSrvMGR->getProgramCount(E_COUNT_ATV);
    ProgramInfo info{};
    for (int i = 0; i < count; ++i) {
        xSrvMGR->getProgramInfo(byIndex(i), E_INFO_DATABASE_INDEX, &info);
        if (info.serviceType != kServiceTypeAtv) continue;
        xSrvMGR->getProgramInfo(i, &info);
        xSrvMGR->programSel(info.number, info.serviceType);
        tvprobe::sleepMs(3000);
        break;
    }
    return true;
}

bool TestSuite_Direct_Cmd_ZARN::StartDTVAutoTuning(EN_AT_MEMBER_COUNTRY eCountry) {
    tvprobe::sleepMs(1000);
    xSrvMGR->setInputSource(EN_AT_INPUT_SOURCE_DTV);
    if (!xSrvMGR->setCountry(eCountry)) out("Set Country Failed\n");
    TvTypeInfo tvInfo{};
    xSrvMGR->getTvInfo(tvInfo);
    const int32_t slot = xSrvMGR->getCurrentDtvRoute();
    const int route = (slot >= 0 && slot < 4) ? tvInfo.u8RoutePath[slot] : -1;
    switch (route) {
        case E_ROUTE_DVBT:
        case E_ROUTE_ATSC:
        case E_ROUTE_ISDB:
        case E_ROUTE_DVBT2:
        case E_ROUTE_DTMB:
            if (!scanCanEnd()) return false;
            AT_ServiceManager::bIsWaitEvent = true;
            xSrvMGR->setDTVAutoTuningStart();
            break;
        case E_ROUTE_DVBC:
            if (!xSrvMGR->setScanParam(6875, E_CAB_QAM64, 0, 0, 0, false)) out("setScanParam Failed\n");
            if (!scanCanEnd()) return false;
            AT_ServiceManager::bIsWaitEvent = true;
            xSrvMGR->setDVBCAutoTuningStart();
            break;
        default:
            out("\033[1;31m[%s][%s][%u] Check GetCurrentDtvRoute Fail \n\033[m", "TestSuite/src/TestSuite_Direct_Cmd_ZARN",
                "StartDTVAutoTuning", 594u);
            return false;
    }
    const bool ended = awaitScanEnd("DTV Scan Waiting Event...");
    xSrvMGR->setDTVAutoTuningEnd();
    if (!ended) {
        out("###after lock\n");
        return false;
    }
    xSrvMGR->changeToFirstService(E_HSRV_FIRST_SERVICE_DTV, 4);
    out("###after lock\n");
    return true;
}

bool TestSuite_Direct_Cmd_ZARN::GetDTVRoute(EN_AT_TV_ROUTE_TYPE*) {
    tvprobe::sleepMs(1000);
    switch (xSrvMGR->getCurrentDtvRoute()) {
        case EN_AT_ROUTE_DVBT:
            writeLog("DVBT\n");
            return true;
        case EN_AT_ROUTE_DVBC:
            writeLog("DVBC\n");
            return true;
        case EN_AT_ROUTE_DTMB:
            writeLog("DTMB\n");
            return true;
        default:
            return false;
    }
}

bool TestSuite_Direct_Cmd_ZARN::SwitchDTVRoute(EN_AT_TV_ROUTE_TYPE eDtvRoute) {
    tvprobe::sleepMs(1000);
    int slot = -1;
    TvTypeInfo tvInfo{};
    xSrvMGR->getTvInfo(tvInfo);
    static const struct {
        int route;
        const char* name;
    } kRoutes[] = {
        {EN_AT_ROUTE_DVBT, "E_ROUTE_DVBT\n"},   {EN_AT_ROUTE_DVBC, "E_ROUTE_DVBC\n"},
        {EN_AT_ROUTE_DVBS, "E_ROUTE_DVBS\n"},   {EN_AT_ROUTE_ATSC, "E_ROUTE_ATSC\n"},
        {EN_AT_ROUTE_ISDB, "E_ROUTE_ISDB\n"},   {EN_AT_ROUTE_DVBT2, "E_ROUTE_DVBT2\n"},
        {EN_AT_ROUTE_DVBS2, "E_ROUTE_DVBS2\n"}, {EN_AT_ROUTE_DTMB, "E_ROUTE_DTMB\n"},
    };
    const char* name = nullptr;
    for (const auto& r : kRoutes) {
        if (r.route == static_cast<int>(eDtvRoute)) name = r.name;
    }
    if (name == nullptr) {
        writeLog("Error SYS route type\n");
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        if (tvInfo.u8RoutePath[k] == static_cast<int>(eDtvRoute)) slot = k;
    }
    writeLog(name);
    out("xSrvMGR->switchDtvRoute(%d)", slot);
    if (slot == -1) {
        out("xSrvMGR->switchDtvRoute(%d)", slot);
        return false;
    }
    return xSrvMGR->switchDtvRoute(static_cast<short>(slot));
}

bool TestSuite_Direct_Cmd_ZARN::GetTVChannelCount(EN_AT_SERVICE_TYPE eServiceType, unsigned int*) {
    tvprobe::sleepMs(1000);
    if (eServiceType != EN_AT_COUNT_ATV && eServiceType != EN_AT_COUNT_DTV) {
        out("SourceType %d not support \n", static_cast<int>(eServiceType));
        return false;
    }
    out("serviceNum=%d\n", xSrvMGR->getProgramCount(eServiceType == EN_AT_COUNT_ATV ? E_COUNT_ATV : E_COUNT_DTV));
    return true;
}

bool TestSuite_Direct_Cmd_ZARN::StartATVManualTuning(unsigned int) { return false; }
bool TestSuite_Direct_Cmd_ZARN::StartDTVManualTuning(unsigned int) { return false; }

bool TestSuite_Direct_Cmd_ZARN::TVChannelChange(EN_AT_INPUT_SOURCE_TYPE enSourceType, unsigned int u8SelectMode) {
    if (enSourceType != kTvSourceAtv && enSourceType != kTvSourceDtv) {
        out("SourceType %d not support \n", static_cast<int>(enSourceType));
        return false;
    }
    const bool dtv = enSourceType == kTvSourceDtv;
    const int count = xSrvMGR->getProgramCount(dtv ? E_COUNT_DTV : E_COUNT_ATV);
    if (!haveProgrammesOn(count, enSourceType)) return false;
    out(dtv ? "DTV serviceNum=%d\n" : "ATV serviceNum=%d\n", count);
    magenta("[AT] getProgramInfo   ");
    int start = -1;
    int end = -1;
    ProgramInfo info{};
    for (int i = 0; i < count; ++i) {
        xSrvMGR->getProgramInfo(byIndex(i), E_INFO_DATABASE_INDEX, &info);
        magenta("[AT] ============================ ");
        printProgramFields(info);
        if (dtv) {
            if (info.serviceType == kServiceTypeDtv && !info.isScramble) {
                if (start == -1) start = i;
                end = i;
            }
        } else {
            if (end == -1 && info.serviceType == kServiceTypeAtv && start != -1) end = i;
            if (start == -1 && info.serviceType == kServiceTypeAtv) start = i;
        }
    }
    magenta("[AT] Test Info. ");
    if (dtv) {
        magenta("[AT] u32ChannelChange_Start_ProgID = %d ", start);
        magenta("[AT] u32ChannelChange_End_Different_Mux_ProgID = %d ", end);
    } else {
        magenta("[AT] u32ChannelChange_ATV_Start_Index = %d ", start);
        magenta("[AT] u32ChannelChange_ATV_End_Index = %d ", end);
    }
    // Without both programmes there is nothing to change between.
    if (start == -1 || end == -1) return false;
    out("[AUTO TEST]Run TV Channel Change *****\n");
    for (int pass = 0; pass < 30; ++pass) {
        if (dtv) {
            xSrvMGR->getProgramInfo(byIndex(start), E_INFO_DATABASE_INDEX, &info);
            xSrvMGR->programSel(info.number, info.serviceType);
            tvprobe::sleepMs(3000);
            magenta("[DTV channel change] Zapping  start   ");
            xSrvMGR->getProgramCount(E_COUNT_DTV);
            if (u8SelectMode != 0) {
                xSrvMGR->programUp(E_PROG_LOOP_ALL);
            } else {
                xSrvMGR->getProgramInfo(byIndex(end), E_INFO_DATABASE_INDEX, &info);
                xSrvMGR->programSel(info.number, info.serviceType);
            }
        } else {
            magenta("[AT] Index %d => %d ", start, end);
            xSrvMGR->getProgramInfo(start, &info);
            xSrvMGR->programSel(info.number, info.serviceType);
            tvprobe::sleepMs(3000);
            magenta("[ATV channel change] Zapping  start   ");
            xSrvMGR->getProgramInfo(end, &info);
            xSrvMGR->programSel(info.number, info.serviceType);
        }
        tvprobe::sleepMs(3000);
    }
    return true;
}

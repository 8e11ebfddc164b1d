// The direct-command suite (command type 17): sources, signal, scans, routes, channel counts
// and channel changes, driven through the service wrapper.
#pragma once

#include <probelink/TestSuite.h>

#include "tvprobe/TestSuiteTypes.h"

class TestSuite_Direct_Cmd_ZARN : public TestSuite {
public:
    TestSuite_Direct_Cmd_ZARN();
    bool ProcessATCommand(AT_CMD stCmd) override;
    ~TestSuite_Direct_Cmd_ZARN() override;

    virtual bool SetInputSource(EN_AT_INPUT_SOURCE_TYPE eInputSource);
    virtual bool GetInputSource(EN_AT_INPUT_SOURCE_TYPE* retValue);
    virtual bool HaveSignal(EN_AT_INPUT_SOURCE_TYPE eInputSource, bool bSwitchOnly);
    virtual bool StartATVAutoTuning(EN_AT_MEMBER_COUNTRY eCountry);
    virtual bool StartDTVAutoTuning(EN_AT_MEMBER_COUNTRY eCountry);
    virtual bool GetDTVRoute(EN_AT_TV_ROUTE_TYPE* retDtvRoute);
    virtual bool SwitchDTVRoute(EN_AT_TV_ROUTE_TYPE eDtvRoute);
    virtual bool GetTVChannelCount(EN_AT_SERVICE_TYPE eServiceType, unsigned int* retValue);
    virtual bool StartATVManualTuning(unsigned int intFrequency);
    virtual bool StartDTVManualTuning(unsigned int intRF);
    virtual bool TVChannelChange(EN_AT_INPUT_SOURCE_TYPE enSourceType, unsigned int u8SelectMode);

private:
    bool RunCommand(const AT_CMD& stCmd);
    EN_AT_INPUT_SOURCE_TYPE m_eInputType = EN_AT_INPUT_SOURCE_NONE;
};

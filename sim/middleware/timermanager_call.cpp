// Calls one TimerManager operation from the command line and prints what comes back, for people
// trying the simulated board:  timermanager-call setClkTime 2026,12,21,10,20,30 false
#include <clientframework/CallTool.h>
#include <timermanager/TimerManager.h>

CF_CALL_TOOL_MAIN("timermanager-call", android::TimerManager, TimerManager, TIMERMANAGER_METHODS)

// Calls one TvManager operation from the command line and prints what comes back, for people
// trying the simulated board:  tvmanager-call setInputSource 28;  tvmanager-call getTvInfo
#include <clientframework/CallTool.h>
#include <tvmanager/TvManager.h>

CF_CALL_TOOL_MAIN_STATIC("tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS)

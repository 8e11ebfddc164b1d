// Calls one ScanManagerImpl operation from the command line and prints what comes back, for
// people trying the simulated board:  scanmanager-call startFullScan;  scanmanager-call isScanning
#include <clientframework/CallTool.h>
#include <scanmanager/ScanManagerImpl.h>

CF_CALL_TOOL_MAIN("scanmanager-call", android::ScanManagerImpl, ScanManagerImpl, SCANMANAGER_CALLABLE_METHODS)

// Calls one ScanManagerImpl operation from the command line and prints what comes back, for
// people trying the simulated board:  scanmanager-call startFullScan;  scanmanager-call isScanning
//   scanmanager-call --listen SECONDS   prints each event for that long:
//                                       event 1 PostEvent_Template <nEvt> <ext1> <ext2>
#include <clientframework/CallTool.h>
#include <scanmanager/ScanManagerImpl.h>

namespace {
using Printer = clientframework::calltool::TemplatePrinter<android::ScanManagerImplListener>;
}  // namespace

CF_CALL_TOOL_MAIN_LISTEN("scanmanager-call", android::ScanManagerImpl, ScanManagerImpl, SCANMANAGER_METHODS,
                         (clientframework::calltool::listenWith<android::ScanManagerImpl, Printer>("scanmanager-call")))

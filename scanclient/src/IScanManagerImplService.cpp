/*
 * Implements the service's entry interface under the descriptor halvo.IScanManagerImplService.
 */
#include "scanmanager/IScanManagerImplService.h"

namespace android {
CF_IMPLEMENT_ENTRY(ScanManagerImpl, "halvo.IScanManagerImplService")
}  // namespace android

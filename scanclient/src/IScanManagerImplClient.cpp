/*
 * Implements the client's event interface under the descriptor halvo.IScanManagerImplClient.
 */
#include "scanmanager/IScanManagerImplClient.h"

namespace android {
CF_IMPLEMENT_TEMPLATE_CLIENT(ScanManagerImpl, "halvo.IScanManagerImplClient", CF_SAY_NOTHING)
}  // namespace android

// Service side: a connection object whose every operation answers the no-connection value and
// leaves outputs alone. A service derives from it and overrides what it actually does.
#pragma once

#include "scanmanager/IScanManagerImpl.h"

namespace android {
CF_DECLARE_DEFAULTS(ScanManagerImpl, SCANMANAGER_METHODS)
}  // namespace android

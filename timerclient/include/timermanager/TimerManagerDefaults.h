// Service side: a connection object whose every operation answers the no-connection value and
// leaves outputs alone. A service derives from it and overrides what it actually does.
#pragma once

#include "timermanager/ITimerManager.h"

namespace android {
CF_DECLARE_DEFAULTS(TimerManager, TIMERMANAGER_METHODS)
}  // namespace android

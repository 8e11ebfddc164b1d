#include "timermanager/ITimerManager.h"

namespace android {
CF_IMPLEMENT_INTERFACE(TimerManager, "halvo.ITimerManager", TIMERMANAGER_METHODS)
}  // namespace android

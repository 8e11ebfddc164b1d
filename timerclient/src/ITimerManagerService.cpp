#include "timermanager/ITimerManagerService.h"

namespace android {
CF_IMPLEMENT_ENTRY(TimerManager, "halvo.ITimerManagerService")
}  // namespace android

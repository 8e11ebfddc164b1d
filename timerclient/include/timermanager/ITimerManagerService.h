// The timer-manager service's entry object, registered as "halvo.TimerManager".
#pragma once

#include <clientframework/Entry.h>

#include "timermanager/ITimerManager.h"
#include "timermanager/ITimerManagerClient.h"

namespace android {
CF_DECLARE_ENTRY(TimerManager)
}  // namespace android

// One client's connection with the timer-manager service: ITimerManager, its proxy
// BpTimerManager and its stub BnTimerManager, made from the method table.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <string>

#include "timermanager/TimerManagerMethods.h"

namespace android {
CF_DECLARE_INTERFACE(TimerManager, TIMERMANAGER_METHODS)
}  // namespace android

// One client's connection with the TV-manager service: ITvManager, its proxy BpTvManager and
// its stub BnTvManager, made from the method table. Codes 25, 26, 27, 29, 33 and 46 carry no
// method.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>
#include <utils/String8.h>

#include <cstdint>
#include <string>

#include "tvmanager/TvManagerMethods.h"
#include "tvmanager/TvManagerTypes.h"

namespace android {

CF_DECLARE_INTERFACE(TvManager, TVMANAGER_METHODS)

}  // namespace android

// Service side: a connection object whose every operation answers the zero value and leaves
// outputs alone. A service derives from it and overrides what it actually does.
#pragma once

#include "tvmanager/ITvManager.h"

namespace android {

CF_DECLARE_DEFAULTS(TvManager, TVMANAGER_METHODS)

}  // namespace android

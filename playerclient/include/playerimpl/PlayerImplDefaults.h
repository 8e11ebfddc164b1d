// Service side: a connection object whose every operation answers the facade's no-connection
// value and leaves outputs alone. A service derives from it and overrides what it does.
#pragma once

#include "playerimpl/IPlayerImpl.h"

namespace android {

CF_DECLARE_DEFAULTS(PlayerImpl, PLAYER_METHODS)

}  // namespace android

// Service side: a connection object whose every operation answers the facade's no-connection
// value and leaves outputs alone. A service derives from it and overrides what it does.
#pragma once

#include "playerimpl/IPlayerImpl.h"

namespace android {

class PlayerImplDefaults : public BnPlayerImpl {
public:
#define PLAYER_DEFAULT(code, constant, name, shape, params, args, none, flags, facade) \
    PLAYER_RESULT(code) name params override {                                          \
        ::clientframework::ignore args;                                                 \
        return none;                                                                    \
    }
    PLAYER_METHODS(PLAYER_DEFAULT)
#undef PLAYER_DEFAULT
};

}  // namespace android

// Service side: a connection object whose every operation answers the zero value and leaves
// outputs alone. A service derives from it and overrides what it actually does.
#pragma once

#include "tvmanager/ITvManager.h"

namespace android {

class TvManagerDefaults : public BnTvManager {
public:
#define TVMANAGER_DEFAULT(code, constant, name, shape, params, args, none, flags, facade) \
    TVMANAGER_RESULT(code) name params override {                                           \
        ::clientframework::ignore args;                                                     \
        return none;                                                                        \
    }
    TVMANAGER_METHODS(TVMANAGER_DEFAULT)
#undef TVMANAGER_DEFAULT
};

}  // namespace android

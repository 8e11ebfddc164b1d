// One client's connection with the player service: IPlayerImpl, its proxy BpPlayerImpl and its
// stub BnPlayerImpl, made from the method table; one enumeration of the codes 1 to 160, eleven
// of them without a method.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>
#include <utils/String8.h>

#include <cstdint>
#include <string>

#include "playerimpl/PlayerImplMethods.h"
#include "playerimpl/PlayerImplType.h"

namespace android {

CF_DECLARE_INTERFACE_CODES(PlayerImpl, PLAYER_METHODS, PLAYER_CODES_WITHOUT_METHOD)

}  // namespace android

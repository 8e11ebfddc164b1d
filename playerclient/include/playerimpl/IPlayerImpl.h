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

// The enumerators: each row's, and with disconnect's (the one OWN row) the codes without a method.
#define PLAYER_CODE_ONLY(code, constant) constant = code,
#define PLAYER_CODES_FORWARD
#define PLAYER_CODES_TEXT
#define PLAYER_CODES_EDID
#define PLAYER_CODES_OWN PLAYER_CODES_WITHOUT_METHOD(PLAYER_CODE_ONLY)
#define PLAYER_CODE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    constant = code, PLAYER_CODES_##facade

namespace android {

CF_DECLARE_INTERFACE_CODES(PlayerImpl, PLAYER_METHODS, PLAYER_CODE_ROW)

}  // namespace android

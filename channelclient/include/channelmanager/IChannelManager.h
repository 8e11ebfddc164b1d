// One client's connection with the channel-manager service: IChannelManager, its proxy
// BpChannelManager and its stub BnChannelManager, made from the method table. Code 19 carries
// no method.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include "channelmanager/ChannelManagerMethods.h"

#define CHANNELMANAGER_CODE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CHANNELMANAGER_CODE_##facade(X, code, constant)
#define CHANNELMANAGER_CODE_FORWARD(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_OWN(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_NOT_IMPLEMENTED(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_NO_TRANSACTION(X, code, constant)

namespace android {
CF_DECLARE_INTERFACE_CODES(ChannelManager, CHANNELMANAGER_METHODS, CHANNELMANAGER_CODE_ROW)
}  // namespace android

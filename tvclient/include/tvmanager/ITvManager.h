// One client's connection with the TV-manager service.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>
#include <utils/String8.h>

#include <cstdint>
#include <string>

#include "tvmanager/TvManagerMethods.h"
#include "tvmanager/TvManagerTypes.h"

namespace android {

class ITvManager : public IInterface {
public:
    DECLARE_META_INTERFACE(TvManager);

    // Transaction codes; 25, 26, 27, 29, 33 and 46 carry no method.
    enum {
#define TVMANAGER_CODE(code, constant, ...) constant = code,
        TVMANAGER_METHODS(TVMANAGER_CODE)
#undef TVMANAGER_CODE
    };

#define TVMANAGER_DECLARE(code, constant, name, shape, params, args, none, flags, facade) \
    virtual TVMANAGER_RESULT(code) name params = 0;
    TVMANAGER_METHODS(TVMANAGER_DECLARE)
#undef TVMANAGER_DECLARE
};

class BpTvManager : public BpInterface<ITvManager> {
public:
    explicit BpTvManager(const sp<IBinder>& impl);

#define TVMANAGER_DECLARE(code, constant, name, shape, params, args, none, flags, facade) \
    TVMANAGER_RESULT(code) name params override;
    TVMANAGER_METHODS(TVMANAGER_DECLARE)
#undef TVMANAGER_DECLARE
};

// Service side: a service derives its connection object from it and implements the operations.
class BnTvManager : public BnInterface<ITvManager> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;

protected:
    // Each handled call, with the arguments the request carried in readable form; services that
    // journal their calls override it.
    virtual void onCall(uint32_t code, const char* name, const std::string& arguments);
};

}  // namespace android

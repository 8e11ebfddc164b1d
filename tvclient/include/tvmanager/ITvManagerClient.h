// The events the TV-manager service sends to a client: (nEvt, ext1, ext2) each.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

// E(code, constant, operation, listener slot)
#define TVMANAGER_EVENTS(E)                                                           \
    E(1, NOTIFY_CALLBACK, notify, 0)                                                  \
    E(3, EVENT_DTV_READY_POPUP_DIALOG, PostEvent_DtvReadyPopupDialog, 1)              \
    E(4, EVENT_SCART_MUTE_OSD_MODE, PostEvent_ScartMuteOsdMode, 2)                    \
    E(5, EVENT_SIGNAL_UNLOCK, PostEvent_SignalUnlock, 3)                              \
    E(6, EVENT_SIGNAL_LOCK, PostEvent_SignalLock, 4)                                  \
    E(7, EVENT_UTILITY, PostEvent_UnityEvent, 5)                                      \
    E(8, EVENT_SCREEN_SAVER_MODE, PostEvent_ScreenSaverMode, 6)                       \
    E(9, EVENT_POPUP_DIALOG, PostEvent_PopupDialog, 7)                                \
    E(10, EVENT_4K2K_HDMI_DISABLE_PIP, PostEvent_4k2kHDMIDisablePip, 9)               \
    E(11, EVENT_4K2K_HDMI_DISABLE_POP, PostEvent_4k2kHDMIDisablePop, 10)              \
    E(12, EVENT_4K2K_HDMI_DISABLE_DUALVIEW, PostEvent_4k2kHDMIDisableDualView, 11)    \
    E(13, EVENT_4K2K_HDMI_DISABLE_TRAVELINGMODE, PostEvent_4k2kHDMIDisableTravelingMode, 12)

namespace android {

// Expands one event table into the codes, the pure virtual operations of the interface and the
// overrides of the sending proxy, so the three cannot drift apart. On the receiving side
// BnTvManagerClient takes transactions in onTransact() and leaves the operations to a derived
// class. The operations share one signature of three int32_t values, so a new row adds its code
// and declarations here, and each concrete implementer must then define the operation.
class ITvManagerClient : public IInterface {
public:
    DECLARE_META_INTERFACE(TvManagerClient);

    enum {
        EVENT_NOTIFY_SCAN = 2,  // has no operation: answered as an unknown code
// Uses only the first two columns: the row for code 5 becomes EVENT_SIGNAL_UNLOCK = 5.
#define TVMANAGER_EVENT_CODE(code, constant, op, slot) constant = code,
        TVMANAGER_EVENTS(TVMANAGER_EVENT_CODE)
#undef TVMANAGER_EVENT_CODE
    };

// Pure virtual, so a class that misses a row's operation stays abstract and cannot be created.
#define TVMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    virtual void op(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    TVMANAGER_EVENTS(TVMANAGER_EVENT_DECLARE)
#undef TVMANAGER_EVENT_DECLARE
};

class BnTvManagerClient : public BnInterface<ITvManagerClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

// Service side: sends each event synchronously and reads no reply.
class BpTvManagerClient : public BpInterface<ITvManagerClient> {
public:
    explicit BpTvManagerClient(const sp<IBinder>& impl);
// The same macro name with a different body, possible only because the earlier definition was
// undefined after its use.
#define TVMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    TVMANAGER_EVENTS(TVMANAGER_EVENT_DECLARE)
#undef TVMANAGER_EVENT_DECLARE
};

}  // namespace android

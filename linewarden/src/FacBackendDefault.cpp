// The backend this build runs with: the factory API over the middleware, the board utilities
// and the status display.
#include <hardware_legacy/wifi.h>

#include <new>

#include "linewarden/FacApi_KX527.h"
#include "linewarden/FacBackend.h"
#include "linewarden/RecoveryUI.h"
#include "linewarden/facapi_common.h"

namespace {

// Each operation the factory API, the board object or the status display serves: (result, name,
// parameters, arguments, the object, its call). Without the object the missing-backend answer.
#define LINEWARDEN_FORWARDS(F)                                                                          \
    F(std::string, GetTVChecksum, (), (), api, GetTVChecksum())                                        \
    F(std::string, GetTVFixedChecksum, (), (), api, GetTVFixedChecksum())                              \
    F(int, SetInputSource, (int s), (s), api, SetInputSource(s))                                       \
    F(int, GetInputSource, (), (), api, GetInputSource())                                              \
    F(int, SetVolume, (int v), (v), api, SetVolume(v))                                                 \
    F(int, ChangeChannel, (int n), (n), api, ChangeChannel(n))                                         \
    F(bool, SetAntennaType, (int c), (c), api, SetAntennaType(c))                                      \
    F(bool, SetATSCProNumber, (int a, int b), (a, b), api, SetATSCProNumber(a, b))                      \
    F(int, GetCIStatus, (), (), api, GetCIStatus())                                                    \
    F(bool, CtrlIOLevel, (int p, int l), (p, l), api, CtrlIOLevel(p, l))                               \
    F(bool, ATResetFunction, (), (), api, ATResetFunction())                                           \
    F(int, ImportFactoryChannels, (), (), api, eventDataImport(EnumDataImports::DATA_FACTORY_CHANNELS)) \
    F(int, SendCommonJNIToSystem,                                                                      \
      (unsigned char type, unsigned char* in, unsigned char len, unsigned char* out, unsigned char cap,   \
       unsigned char* outlen, unsigned char* outtype),                                                 \
      (type, in, len, out, cap, outlen, outtype), api, SendCommonJNIToSystem(type, in, len, out, cap, outlen, outtype)) \
    F(std::string, GetIP, (), (), com, GetIP())                                                        \
    F(bool, CheckWifi, (), (), com, CheckWifi())                                                       \
    F(int, GetUSBCount, (), (), com, GetUSBCount())                                                    \
    F(int, GetUSBConnectStatus, (unsigned char out[10]), (out), com, GetUSBConnectStatus(out))         \
    F(bool, sendKeyEvent, (int code), (code), com, sendKeyEvent(code))                                 \
    F(int, GetCurrentKeyPad, (), (), com, GetCurrentKeyPad())                                          \
    F(int, WaitKey, (), (), ui, WaitKey())                                                             \
    F(std::string, GetDeviceName, (), (), ui, GetDeviceName())

#define LINEWARDEN_FORWARD(R, name, params, args, object, call) \
    R name params override {                                   \
        if (auto* o = object()) return static_cast<R>(o->call); \
        return mMissing.name args;                              \
    }

class ZelkFacBackend : public FacBackend {
public:
    void LoadWifiDriver() override {
        init_detect_wifi_device();
        wifi_load_driver();
    }
    void InitFacApi() override {
        auto* api = new (std::nothrow) FacApi_KX527();
        if (api == nullptr) return;
        api->Init();
        mFacApi.store(api, std::memory_order_release);
    }
    void SetInitInputSource2ATV() override {
        if (auto* f = api()) f->SetInitInputSource2ATV();
    }
    LINEWARDEN_FORWARDS(LINEWARDEN_FORWARD)

    bool InitUI() override {
        Device* d = make_device();
        mDevice.store(d, std::memory_order_release);  // kept for the life of the process
        RecoveryUI* u = d != nullptr ? d->GetUI() : nullptr;
        if (u == nullptr) return false;
        u->Init();
        mUI.store(u, std::memory_order_release);
        return true;
    }
    void ShowUI(int e) override {
        if (ui()) ui()->ShowUI(static_cast<UIElement>(e));
    }
    void HideUI(int e) override {
        if (ui()) ui()->HideUI(static_cast<UIElement>(e));
    }

private:
    static FacApi_KX527* api() { return mFacApi.load(std::memory_order_acquire); }
    static FacApi_CommonFun* com() { return mCom.load(std::memory_order_acquire); }
    RecoveryUI* ui() { return mUI.load(std::memory_order_acquire); }
    MissingFacBackend mMissing;
    std::atomic<Device*> mDevice{nullptr};
    std::atomic<RecoveryUI*> mUI{nullptr};
};

}  // namespace

FacBackend* CreateFacBackend() { return new ZelkFacBackend(); }

// The backend this build runs with: the factory API over the middleware, the board utilities
// and the status display.
#include <hardware_legacy/wifi.h>

#include <new>

#include "linewarden/FacApi_KX527.h"
#include "linewarden/FacBackend.h"
#include "linewarden/RecoveryUI.h"
#include "linewarden/facapi_common.h"

namespace {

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
    std::string GetTVChecksum() override { return api() ? api()->GetTVChecksum() : mMissing.GetTVChecksum(); }
    std::string GetTVFixedChecksum() override {
        return api() ? api()->GetTVFixedChecksum() : mMissing.GetTVFixedChecksum();
    }
    int SetInputSource(int s) override { return api() ? api()->SetInputSource(s) : mMissing.SetInputSource(s); }
    int GetInputSource() override { return api() ? api()->GetInputSource() : mMissing.GetInputSource(); }
    bool SetVolume(int v) override { return api() ? api()->SetVolume(v) != 0 : mMissing.SetVolume(v); }
    // The command answer relies on the 0 result.
    bool ChangeChannel(int n) override { return api() ? api()->ChangeChannel(n) != 0 : mMissing.ChangeChannel(n); }
    bool SetAntennaType(int c) override { return api() ? api()->SetAntennaType(c) != 0 : mMissing.SetAntennaType(c); }
    bool SetATSCProNumber(int a, int b) override {
        return api() ? api()->SetATSCProNumber(a, b) != 0 : mMissing.SetATSCProNumber(a, b);
    }
    int GetCIStatus() override { return api() ? api()->GetCIStatus() : mMissing.GetCIStatus(); }
    bool CtrlIOLevel(int p, int l) override { return api() ? api()->CtrlIOLevel(p, l) != 0 : mMissing.CtrlIOLevel(p, l); }
    bool ATResetFunction() override { return api() ? api()->ATResetFunction() : mMissing.ATResetFunction(); }
    int ImportFactoryChannels() override {
        return api() ? api()->eventDataImport(EnumDataImports::DATA_FACTORY_CHANNELS)
                     : mMissing.ImportFactoryChannels();
    }
    int SendCommonJNIToSystem(unsigned char type, unsigned char* in, unsigned char len, unsigned char* out,
                              unsigned char cap, unsigned char* outlen, unsigned char* outtype) override {
        return api() ? api()->SendCommonJNIToSystem(type, in, len, out, cap, outlen, outtype)
                     : mMissing.SendCommonJNIToSystem(type, in, len, out, cap, outlen, outtype);
    }

    std::string GetIP() override { return com() ? com()->GetIP() : mMissing.GetIP(); }
    bool CheckWifi() override { return com() ? com()->CheckWifi() : mMissing.CheckWifi(); }
    int GetUSBCount() override { return com() ? com()->GetUSBCount() : mMissing.GetUSBCount(); }
    int GetUSBConnectStatus(unsigned char out[10]) override {
        return com() ? com()->GetUSBConnectStatus(out) : mMissing.GetUSBConnectStatus(out);
    }
    bool sendKeyEvent(int code) override { return com() ? com()->sendKeyEvent(code) != 0 : mMissing.sendKeyEvent(code); }
    int GetCurrentKeyPad() override { return com() ? com()->GetCurrentKeyPad() : mMissing.GetCurrentKeyPad(); }

    bool InitUI() override {
        Device* d = make_device();
        RecoveryUI* u = d != nullptr ? d->GetUI() : nullptr;
        if (u == nullptr) return false;
        u->Init();
        mUI.store(u, std::memory_order_release);
        return true;
    }
    int WaitKey() override { return ui() ? ui()->WaitKey() : mMissing.WaitKey(); }
    std::string GetDeviceName() override { return ui() ? ui()->GetDeviceName() : mMissing.GetDeviceName(); }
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
    std::atomic<RecoveryUI*> mUI{nullptr};
};

}  // namespace

FacBackend* CreateFacBackend() { return new ZelkFacBackend(); }

#include "linewarden/FacBackend.h"

#include <atomic>

#include "linewarden/FacLog.h"
#include "linewarden/facapi_common.h"
#include "linewarden/ZelkKernelAT.h"

namespace {
std::atomic<FacBackend*> g_backend{nullptr};
}

FacBackend* facBackend() {
    FacBackend* b = g_backend.load();
    if (b == nullptr) {
        static FacBackend* const kDefault = CreateFacBackend();
        FacBackend* expected = nullptr;
        g_backend.compare_exchange_strong(expected, kDefault);
        b = g_backend.load();
    }
    return b;
}

void setFacBackend(FacBackend* backend) { g_backend = backend; }

void MissingFacBackend::InitFacApi() {
    ZLOGE("<ZELK> no middleware backend: factory API not connected\n");
}

std::string MissingFacBackend::GetTVChecksum() { return SystemPropertyGet("ro.build.id", "No_CheckSum"); }

std::string MissingFacBackend::GetTVFixedChecksum() { return SystemPropertyGet("ro.zelk.displayTime", ""); }

bool MissingFacBackend::sendKeyEvent(int code) {
    ZLOGE("<ZELK KERNEL AT> keycode=%d\n", code);
    return false;
}

int MissingFacBackend::GetUSBConnectStatus(unsigned char* out) { return FacApi_CommonFun().GetUSBConnectStatus(out); }

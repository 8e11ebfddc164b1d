// Listener layer: each listener forwards to the object that does the work, and gives the
// operation's failure value when that object is missing.
#include "linewarden/facapi.h"

#include <cstring>

#include "factorydata/Layout.h"
#include "linewarden/FacBackend.h"
#include "linewarden/ZelkKernelAT.h"

FacApi_DataControl* mData = nullptr;

std::string OnGetTVChecksumListener() { return facBackend()->GetTVChecksum(); }
std::string OnGetTVFixedChecksumListener() { return facBackend()->GetTVFixedChecksum(); }
int OnSetTVSourceListener(int source) { return facBackend()->SetInputSource(source); }
int OnGetTVSourceListener() { return facBackend()->GetInputSource(); }
int OnSetVolumeListener(int volume) { return facBackend()->SetVolume(volume); }
int OnChangeTVNumListener(int number) { return facBackend()->ChangeChannel(number); }
bool OnSetAntennaAirCableListener(int cable) { return facBackend()->SetAntennaType(cable); }
bool OnSetATSCProNumberListener(int major, int minor) { return facBackend()->SetATSCProNumber(major, minor); }
int OnGetCIFunctionStatusListener() { return facBackend()->GetCIStatus(); }
bool OnCtrlIOLevelListener(int pin, int level) { return facBackend()->CtrlIOLevel(pin, level); }
bool OnTVResetListener() { return facBackend()->ATResetFunction(); }
int OnImportChannelListener() { return facBackend()->ImportFactoryChannels(); }

int OnSendCommonJNIToSystemListener(unsigned char type, unsigned char* input, unsigned char len, unsigned char* out,
                                    unsigned char cap, unsigned char* outlen, unsigned char* outtype) {
    return facBackend()->SendCommonJNIToSystem(type, input, len, out, cap, outlen, outtype) ? 1 : 0;
}

std::string OnGetIPAddrListener() { return facBackend()->GetIP(); }
bool OnGetWifiTestResultStartListener() { return facBackend()->CheckWifi(); }
int OnGetUSBConnectCountListener() { return facBackend()->GetUSBCount(); }
int OnGetUSBConnectStatusListener(unsigned char* out) { return facBackend()->GetUSBConnectStatus(out); }
bool OnSendZELKFACIRKeyListener(int code) {
    bool rel = facBackend()->sendKeyEvent(code);
    // The factory key 8 starts a reset whatever the backend.
    if (code == 8) ResetHandler(ACT_Reset, 1000);
    return rel;
}
int OnCheckBluetoothStartListener() { return 0; }

int OnGetCurrentKeyPadStatusListener() {
    int digit = facBackend()->GetCurrentKeyPad();
    return digit == 7 ? 15 : digit;
}

bool OnSaveMACAddrToTVListener(int* mac) { return mData != nullptr && mData->MACAddressBurn(mac); }
bool OnGetTVMacAddrListener(unsigned char* out) {
    return mData != nullptr && mData->MACAddressCatch(reinterpret_cast<char*>(out));
}
int OnSaveHDCPKeyToTVListener(int* key, int len, int id) {
    return mData != nullptr && mData->HDCPKeyBurnByValue(factorydata::HDCP1X, key, len, id) ? 1 : 0;
}
long OnGetTVHDCPKEY_IDListener() { return mData != nullptr ? mData->HDCPKeyIDCatch(factorydata::HDCP1X) : 0; }
bool OnGetHDCPKSVListener(unsigned char* out) {
    return mData != nullptr && mData->HDCPKeyKSVCatch(factorydata::HDCP1X, reinterpret_cast<char*>(out));
}
int OnSaveHDCP20GToTVListener(int* key, int len, int id) {
    return mData != nullptr && mData->HDCPKeyBurnByValue(factorydata::HDCP2X, key, len, id) ? 1 : 0;
}
long OnGetTVHDCP20G_IDListener() { return mData != nullptr ? mData->HDCPKeyIDCatch(factorydata::HDCP2X) : 0; }
bool OnSaveCIPlusKeyToTVListener(int* key, int len, int id) {
    return mData != nullptr && mData->CIPlusKeyBurnByValue(key, len, id);
}
int OnGetTVCIPlus_IDListener() { return mData != nullptr ? mData->CIPlusKeyIDCatch() : 0; }
int OnSaveCustomerDataToTVListener(int type, int* data, int len, int id) {
    return mData != nullptr && mData->CustomerDataBurnByValue(type, data, len, id) ? 1 : 0;
}
int OnGetCustomerData_IDListener(int type) { return mData != nullptr ? mData->CustomerDataIDCatch(type) : 0; }
bool OnSaveBarcodeToFlashListener(unsigned char* code, int /*len*/) {
    return mData != nullptr && mData->BarcodeBurn(reinterpret_cast<const char*>(code));
}
int OnGetBarcodeListener(unsigned char* out) {
    return mData != nullptr ? mData->BarcodeCatch(reinterpret_cast<char*>(out)) : -1;
}

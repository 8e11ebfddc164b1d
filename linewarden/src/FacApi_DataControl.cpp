#include "linewarden/FacApi_DataControl.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "linewarden/FacLog.h"
#include "linewarden/datactl_block.h"

namespace {

std::vector<unsigned char> toBytes(const int* values, int len) {
    std::vector<unsigned char> out(len > 0 ? static_cast<size_t>(len) : 0);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(values[i]);
    return out;
}

}  // namespace

int FacApi_DataControl::Init() {
    ZLOGE("FacApi_DataControl::Init!");
    return 0;
}

bool FacApi_DataControl::HDCPKeyBurnByValue(int type, int* key, int len, long id) {
    ZLOGE("HDCPKeyBurnByValue!");
    std::vector<unsigned char> bytes = toBytes(key, len);
    return BurnHDCPKeyByValue(type, bytes.data(), len, static_cast<int>(id)) == 1;
}

bool FacApi_DataControl::HDCPKeyKSVCatch(int type, char* out) {
    ZLOGE("HDCPKeyKSVCatch!");
    unsigned char ksv[5] = {};
    if (GetHDCPKSV(type, ksv) != 1) return false;
    memcpy(out, ksv, sizeof(ksv));
    return true;
}

long FacApi_DataControl::HDCPKeyIDCatch(int type) {
    ZLOGE("HDCPKeyIDCatch!");
    return GetHDCPID(type);
}

bool FacApi_DataControl::CIPlusKeyBurnByValue(int* key, int len, int id) {
    ZLOGE("cikey_burn_byvalue!");
    std::vector<unsigned char> bytes = toBytes(key, len);
    return BurnCIKeyByValue(bytes.data(), len, id) == 1;
}

int FacApi_DataControl::CIPlusKeyIDCatch() {
    ZLOGE("CIPlusKeyIDCatch!");
    return GetCIKeyID();
}

bool FacApi_DataControl::CustomerDataBurnByValue(int type, int* data, int len, int id) {
    ZLOGE("CustomerDataBurnByValue!");
    std::vector<unsigned char> bytes = toBytes(data, len);
    return BurnCustomerDataByValue(type, bytes.data(), len, id) == 1;
}

int FacApi_DataControl::CustomerDataIDCatch(int type) {
    ZLOGE("CustomerDataIDCatch!");
    return GetCustomerDataID(type);
}

bool FacApi_DataControl::MACAddressBurn(int* mac) {
    ZLOGE("MACAddressBurn!");
    char hex[13];
    snprintf(hex, sizeof(hex), "%02x%02x%02x%02x%02x%02x", mac[0] & 0xFF, mac[1] & 0xFF, mac[2] & 0xFF,
             mac[3] & 0xFF, mac[4] & 0xFF, mac[5] & 0xFF);
    return BurnMACAddress(hex) == 1;
}

bool FacApi_DataControl::MACAddressCatch(char* out) {
    ZLOGE("MACAddressCatch!");
    return GetMACAddress(reinterpret_cast<unsigned char*>(out)) == 1;
}

bool FacApi_DataControl::BarcodeBurn(const char* code) {
    ZLOGE("BarcodeBurn!");
    return BarcodeSave(code, static_cast<int>(strlen(code))) == 1;
}

int FacApi_DataControl::BarcodeCatch(char* out) {
    ZLOGE("BarcodeCatch!");
    int len = BarcodeGet(out);
    ZLOGE("rel Len:%d GetBarCode:%.*s\n", len, len > 0 ? len : 0, out);
    return len;
}

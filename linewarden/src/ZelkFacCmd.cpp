// The factory command dispatcher and the handlers of the command table.
#include "linewarden/ZelkFacCmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "linewarden/FacBackend.h"
#include "linewarden/FacLog.h"
#include "linewarden/ZelkFacUpload.h"
#include "linewarden/facapi.h"
#include "linewarden/facapi_common.h"

st_ZELK_AT_RegFunction g_ZELKFuns;
unsigned int preposkey = 0xFFFFFFFF;

#define FUN_START() ZLOGE("[FUN] %s-->Line:%d START\n", __func__, __LINE__)
#define FUN_END() ZLOGE("[FUN] %s-->Line:%d END\n", __func__, __LINE__)

namespace {

constexpr int kCheckSumLength = 60;
constexpr int kCommonOutMax = 247;

void ack(en_CMD_AT_ERROR_TYPE e, unsigned char cmd, unsigned int param = 0) { ZELK_AT_ACKCmd(e, cmd, param); }

// A handler's status: 0 done, 1 refused, kFailed when the middleware could not be reached.
constexpr unsigned char kFailed = 2;
unsigned char handlerStatus(int result, bool done) {
    if (result == kNoMiddleware) return kFailed;
    return done ? 0 : 1;
}
// The acknowledgement of a command answered OK whatever the TV did with it, unless the TV was
// not there to be asked: a line must not be told a switch happened that never reached it.
en_CMD_AT_ERROR_TYPE ackFor(unsigned char status) {
    return status == kFailed ? EN_AT_CMD_TV_CALLBACK_ERROR : EN_AT_CMD_OK;
}

// `cutNote` is the log line of a text cut to kCheckSumLength.
int checksumText(const std::string& text, unsigned char* out, const char* what, const char* cutNote) {
    int len = static_cast<int>(text.size());
    if (len >= kCheckSumLength) {
        ZLOGE("%s", cutNote);
        len = kCheckSumLength;
    }
    memcpy(out, text.data(), static_cast<size_t>(len));
    ZLOGE("%s Result len=%d, obj:%.*s", what, len, len, text.c_str());
    return len;
}

}  // namespace

void ZELK_SendReply(unsigned char code, const unsigned char* data, int len) {
    len = std::max(0, std::min(len, kFrameMax - 6));
    memset(g_RetCmd, 0, sizeof(g_RetCmd));
    g_RetCmd[0] = kHeader1;
    g_RetCmd[1] = kHeader2;
    g_RetCmd[2] = static_cast<unsigned char>(6 + len);
    g_RetCmd[3] = kProtocolFactory;
    g_RetCmd[4] = code;
    if (len > 0) memcpy(g_RetCmd + 5, data, static_cast<size_t>(len));
    g_RetCmd[5 + len] = ZELK_AT_CalChecksum(g_RetCmd, 6 + len);
    g_ZELKFuns.ZELK_UsartSendData(g_RetCmd, static_cast<unsigned short>(6 + len));
}

void ZELK_SendRetStartKeyStatus(unsigned char code, unsigned char present) {
    const unsigned char data[3] = {present, 0x00, 0xF1};
    ZELK_SendReply(code, data, 3);
}

void ZELK_SendKeyBurnFinishStatus(unsigned char status, unsigned char code) { ZELK_SendReply(code, &status, 1); }

void ZELK_SendKeyIDCMD(unsigned int id, unsigned char code) {
    unsigned char data[4];
    putBe32(data, id);
    ZELK_SendReply(code, data, 4);
}

// ---- handlers ----

int ZelkFacUartTest::ZELK_FacHandler_GetTVChecksum(unsigned char* out) {
    FUN_START();
    int len = checksumText(OnGetTVChecksumListener(), out, "TVChecksum", "len >= CheckSumLength ,just catch 30 words");
    FUN_END();
    return len;
}

int ZelkFacUartTest::ZELK_FacHandler_GetFixedTVChecksum(unsigned char* out) {
    FUN_START();
    int len = checksumText(OnGetTVFixedChecksumListener(), out, "TVFixedChecksum",
                           "len >= CheckSumLength ,just catch 60 words");
    FUN_END();
    return len;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SetTVSource(int source) {
    FUN_START();
    ZELK_HeartbeatPro();
    int rel = OnSetTVSourceListener(source);
    sleepMs(150);
    FUN_END();
    return handlerStatus(rel, rel > 0);
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetTVSource(int* out) {
    FUN_START();
    ZELK_HeartbeatPro();
    *out = OnGetTVSourceListener();
    sleepMs(150);
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SetVolume(unsigned char volume) {
    FUN_START();
    int rel = OnSetVolumeListener(volume);
    FUN_END();
    return handlerStatus(rel, rel > 0);
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SetTVChannel() { return 0; }

unsigned char ZelkFacUartTest::ZELK_FacHandler_ChangeTVNum(unsigned short number) {
    FUN_START();
    int rel = WithHeartbeat([number] { return OnChangeTVNumListener(number); });
    FUN_END();
    return handlerStatus(rel, rel == 0);
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetTVMacAddr(unsigned char out[6]) {
    FUN_START();
    bool rel = OnGetTVMacAddrListener(out);
    FUN_END();
    return rel ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetTVHDCP1XKEY_ID(unsigned int* id) {
    FUN_START();
    *id = static_cast<unsigned int>(OnGetTVHDCPKEY_IDListener());
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetTVCIPlusKEY_ID(unsigned int* id) {
    FUN_START();
    *id = static_cast<unsigned int>(OnGetTVCIPlus_IDListener());
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveMACAddrToTV(unsigned char* mac, unsigned char len) {
    FUN_START();
    if (len != 6) return 1;
    int values[6];
    for (int i = 0; i < 6; ++i) values[i] = mac[i];
    bool burnt = OnSaveMACAddrToTVListener(values);
    if (burnt) {
        char sub[32];
        snprintf(sub, sizeof(sub), "ReloadMAC %02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                 mac[5]);
        SystemCmd(sub);
    }
    FUN_END();
    return burnt ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_CtrlIOLevel(int pin, int level) {
    FUN_START();
    bool rel = OnCtrlIOLevelListener(pin, level);
    FUN_END();
    return rel ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetCurrentKeyPadStatus(unsigned char* out) {
    FUN_START();
    int digit = OnGetCurrentKeyPadStatusListener();
    unsigned int bits = 0;
    // 15 is no key; a digit outside 0..6 reads as no key too.
    if (digit >= 0 && digit <= 6) {
        unsigned int keyBits = 1u << digit;
        if (keyBits != preposkey) {
            preposkey = keyBits;
            bits = keyBits;
        }
    }
    *out = static_cast<unsigned char>(bits);
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveBarcodeToFlash(unsigned char* text, unsigned char len) {
    FUN_START();
    bool rel = OnSaveBarcodeToFlashListener(text, len);
    FUN_END();
    return rel ? 0 : 2;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetBarcodeFromFlash(unsigned char* out, unsigned char* len) {
    FUN_START();
    int n = OnGetBarcodeListener(out);
    FUN_END();
    if (n <= 0) return 1;
    *len = static_cast<unsigned char>(n);
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetHDCPKSVCode(unsigned char out[5]) {
    FUN_START();
    bool rel = OnGetHDCPKSVListener(out);
    FUN_END();
    return rel ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SetAntennaAirCableMode(unsigned char cable) {
    FUN_START();
    bool rel = WithHeartbeat([cable] { return OnSetAntennaAirCableListener(cable); });
    sleepMs(150);
    FUN_END();
    return rel ? 1 : 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SetATSCProNumber(unsigned char major, unsigned char minor) {
    FUN_START();
    bool rel = WithHeartbeat([major, minor] { return OnSetATSCProNumberListener(major, minor); });
    sleepMs(150);
    FUN_END();
    return rel ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetCIFunctionStatus(unsigned char* out) {
    FUN_START();
    int status = WithHeartbeat([] { return OnGetCIFunctionStatusListener(); });
    sleepMs(150);
    *out = static_cast<unsigned char>(status);
    FUN_END();
    return 0;
}

int ZelkFacUartTest::ZELK_FacHandler_GetIPAddr(unsigned char* out) {
    FUN_START();
    std::string ip = WithHeartbeat([] { return OnGetIPAddrListener(); }, [](const std::string&) { return 1; });
    int len = static_cast<int>(std::min<size_t>(ip.size(), kFrameMax - 6));
    memcpy(out, ip.data(), static_cast<size_t>(len));
    FUN_END();
    return len;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetWifiTestResult(unsigned char* out) {
    FUN_START();
    ZLOGE("Enter WIFI Test Mode");
    bool found = WithHeartbeat([] { return OnGetWifiTestResultStartListener(); });
    *out = found ? 0 : 2;
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetUSBConnectCount(unsigned char* out) {
    FUN_START();
    *out = static_cast<unsigned char>(OnGetUSBConnectCountListener());
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_GetUSBConnectStatus(unsigned char* count, unsigned char out[10]) {
    FUN_START();
    memset(out, 2, 10);
    OnGetUSBConnectStatusListener(out);
    *count = 10;
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_CheckBluetoothStatus(unsigned char* out) {
    FUN_START();
    ZLOGE("Enter Blue Test Mode");
    WithHeartbeat([] { return OnCheckBluetoothStartListener(); }, [](int) { return 2; });
    *out = 2;
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SendZELKFACIRKey(unsigned char key) {
    FUN_START();
    bool rel = OnSendZELKFACIRKeyListener(key);
    FUN_END();
    return rel ? 0 : 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_get_file_id(unsigned char type, unsigned int* id) {
    FUN_START();
    long value = 0;
    switch (type) {
        case EN_HDCP_KEY: value = OnGetTVHDCPKEY_IDListener(); break;
        case EN_CI_PLUS_KEY: value = OnGetTVCIPlus_IDListener(); break;
        case EN_HDCP_20G:
        case EN_HDCP_22G: value = OnGetTVHDCP20G_IDListener(); break;
        case EN_CUS_1: case EN_CUS_2: case EN_CUS_3: case EN_CUS_4: case EN_CUS_5:
            value = OnGetCustomerData_IDListener(type);
            break;
        default: value = 0; break;
    }
    *id = static_cast<unsigned int>(value);
    FUN_END();
    return 0;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_check_filetype(unsigned char type, unsigned char* status) {
    if (type >= EN_HDCP_KEY && type <= EN_CUS_5) {
        *status = 0;
        return 0;
    }
    return 1;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_ctrl_keypad(unsigned char, unsigned char*) { return 3; }
unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_set_panel_model_id(unsigned char) { return 3; }
unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_get_panel_model_id(unsigned char*) { return 3; }
unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveKAZDeviceIDToFlash(unsigned char*, unsigned char) { return 1; }
unsigned char ZelkFacUartTest::ZELK_FacHandler_GetKAZDeviceIDFromFlash(unsigned char*, unsigned char*) { return 1; }

unsigned char ZelkFacUartTest::ZELK_FacHandler_SendCommonDataToSystem(unsigned char type, unsigned char* in,
                                                                     unsigned char len, unsigned char* out,
                                                                     unsigned char* outlen, unsigned char* outtype) {
    FUN_START();
    ZLOGE("cmdtype=%d, input=%s", type, reinterpret_cast<char*>(in));
    int rel = WithHeartbeat([=] { return OnSendCommonJNIToSystemListener(type, in, len, out, kCommonOutMax, outlen, outtype); });
    if (*outlen > kCommonOutMax) *outlen = kCommonOutMax;
    ZLOGE("outputlen=%d, outputdata=%.*s", *outlen, *outlen, reinterpret_cast<char*>(out));
    FUN_END();
    return rel ? 0 : 1;
}

void RegistHandler() {
    using Z = ZelkFacUartTest;
    g_ZELKFuns.ZELK_GetTVChecksum = Z::ZELK_FacHandler_GetTVChecksum;
    g_ZELKFuns.ZELK_GetTVFixedChecksum = Z::ZELK_FacHandler_GetFixedTVChecksum;
    g_ZELKFuns.ZELK_SetTVSource = Z::ZELK_FacHandler_SetTVSource;
    g_ZELKFuns.ZELK_GetTVSource = Z::ZELK_FacHandler_GetTVSource;
    g_ZELKFuns.ZELK_SetVolume = Z::ZELK_FacHandler_SetVolume;
    g_ZELKFuns.ZELK_SetTVChannel = Z::ZELK_FacHandler_SetTVChannel;
    g_ZELKFuns.ZELK_ChangeTVNum = Z::ZELK_FacHandler_ChangeTVNum;
    g_ZELKFuns.ZELK_UsartSendData = Z::ZELK_FacHandler_UsartSendData;
    g_ZELKFuns.ZELK_GetTVMacAddr = Z::ZELK_FacHandler_GetTVMacAddr;
    g_ZELKFuns.ZELK_GetTVHDCP1XKEY_ID = Z::ZELK_FacHandler_GetTVHDCP1XKEY_ID;
    g_ZELKFuns.ZELK_GetTVCIPlus_ID = Z::ZELK_FacHandler_GetTVCIPlusKEY_ID;
    g_ZELKFuns.ZELK_SaveHDCP1X = Z::ZELK_FacHandler_SaveHDCP1X;
    g_ZELKFuns.ZELK_SaveCIPlusKeyToTV = Z::ZELK_FacHandler_SaveCIPlusKey;
    g_ZELKFuns.ZELK_SaveMACAddrToTV = Z::ZELK_FacHandler_SaveMACAddrToTV;
    g_ZELKFuns.ZELK_CtrlIOLevel = Z::ZELK_FacHandler_CtrlIOLevel;
    g_ZELKFuns.ZELK_GetCurrentKeyPadStatus = Z::ZELK_FacHandler_GetCurrentKeyPadStatus;
    g_ZELKFuns.ZELK_SaveBarcodeToFlash = Z::ZELK_FacHandler_SaveBarcodeToFlash;
    g_ZELKFuns.ZELK_GetBarcodeFromFlash = Z::ZELK_FacHandler_GetBarcodeFromFlash;
    g_ZELKFuns.ZELK_GetHDCP_KSV_Code = Z::ZELK_FacHandler_GetHDCPKSVCode;
    g_ZELKFuns.ZELK_SetATSC_AIR_CABLE_mode = Z::ZELK_FacHandler_SetAntennaAirCableMode;
    g_ZELKFuns.ZELK_SetATSC_ProNumber = Z::ZELK_FacHandler_SetATSCProNumber;
    g_ZELKFuns.ZELK_GetCIFunctionStatus = Z::ZELK_FacHandler_GetCIFunctionStatus;
    g_ZELKFuns.ZELK_GetIPAddr = Z::ZELK_FacHandler_GetIPAddr;
    g_ZELKFuns.ZELK_GetWifiTestResult = Z::ZELK_FacHandler_GetWifiTestResult;
    g_ZELKFuns.ZELK_GetUSBConnectCount = Z::ZELK_FacHandler_GetUSBConnectCount;
    g_ZELKFuns.ZELK_GetUSBConnectStatus = Z::ZELK_FacHandler_GetUSBConnectStatus;
    g_ZELKFuns.ZELK_CheckBluetoothStatus = Z::ZELK_FacHandler_CheckBluetoothStatus;
    g_ZELKFuns.ZELK_FAC_IR_Ctrl = Z::ZELK_FacHandler_SendZELKFACIRKey;
    g_ZELKFuns.ZELK_FAC_write_file = Z::ZELK_FacHandler_FAC_write_file;
    g_ZELKFuns.ZELK_FAC_get_file_id = Z::ZELK_FacHandler_FAC_get_file_id;
    g_ZELKFuns.ZELK_FAC_check_filetype = Z::ZELK_FacHandler_FAC_check_filetype;
    g_ZELKFuns.ZELK_FAC_ctrl_keypad = Z::ZELK_FacHandler_FAC_ctrl_keypad;
    g_ZELKFuns.ZELK_FAC_set_panel_model_id = Z::ZELK_FacHandler_FAC_set_panel_model_id;
    g_ZELKFuns.ZELK_FAC_get_panel_model_id = Z::ZELK_FacHandler_FAC_get_panel_model_id;
    g_ZELKFuns.ZELK_SaveKAZDeviceIDToFlash = Z::ZELK_FacHandler_SaveKAZDeviceIDToFlash;
    g_ZELKFuns.ZELK_GetKAZDeviceIDFromFlash = Z::ZELK_FacHandler_GetKAZDeviceIDFromFlash;
    g_ZELKFuns.ZELK_SendCommonDataToSystem = Z::ZELK_FacHandler_SendCommonDataToSystem;
}

void ZELK_AT_ProcessFATCmd(unsigned char* frame, unsigned char command) {
    const int L = frame[2];
    unsigned char* data = frame + 5;
    unsigned char out[kFrameMax] = {};

    // Commands with one required length answer ACK(2, 0) for any other length.
    auto needLen = [&](int want) {
        if (L == want) return true;
        ack(EN_AT_CMD_PARAM_ERROR, command);
        return false;
    };

    switch (command) {
        case 0x00:
        case 0x06:
            if (needLen(10)) ZELK_AT_KeyStart(frame, command);
            break;
        case 0x03:
        case 0x08:
        case 0x42:
            ZELK_AT_Chunk(frame, command);
            break;
        case 0x04:
        case 0x09:
        case 0x43:
            if (needLen(8)) ZELK_AT_KeyEnd(frame, command);
            break;
        case 0x40:
            ZELK_AT_FileStart(frame);
            break;
        case 0x0B:
            if (!needLen(12)) break;
            ack(g_ZELKFuns.ZELK_SaveMACAddrToTV(data, 6) == 0 ? EN_AT_CMD_OK : EN_AT_CMD_UNKNOWN, command);
            break;
        case 0x0C:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_GetTVMacAddr(out);
            ZELK_SendReply(0x0D, out, 6);
            break;
        case 0x0E: {
            if (!needLen(6)) break;
            unsigned int id = 0;
            g_ZELKFuns.ZELK_GetTVHDCP1XKEY_ID(&id);
            ZELK_SendKeyIDCMD(id, 0x0F);
            break;
        }
        case 0x10:
        case 0x18:
            break;
        case 0x12:
            if (needLen(6)) ZELK_SendReply(0x13, out, g_ZELKFuns.ZELK_GetTVChecksum(out));
            break;
        case 0x57:
            if (needLen(6)) ZELK_SendReply(0x58, out, g_ZELKFuns.ZELK_GetTVFixedChecksum(out));
            break;
        case 0x14: {
            if (!needLen(6)) break;
            int source = 0;
            g_ZELKFuns.ZELK_GetTVSource(&source);
            out[0] = static_cast<unsigned char>(source);
            ZELK_SendReply(0x15, out, 1);
            break;
        }
        case 0x16:
            if (!needLen(7)) break;
            if (data[0] > 32) {
                ack(EN_AT_CMD_PARAM_ERROR, command);
                break;
            }
            ack(ackFor(g_ZELKFuns.ZELK_SetTVSource(data[0])), command);
            break;
        case 0x17:
            if (!needLen(7)) break;
            ack(ackFor(g_ZELKFuns.ZELK_SetVolume(std::min<unsigned char>(data[0], 100))), command);
            break;
        case 0x19:
            if (!needLen(8)) break;
            ack(ackFor(g_ZELKFuns.ZELK_ChangeTVNum(static_cast<unsigned short>((data[0] << 8) | data[1]))), command);
            break;
        case 0x1A:
            if (!needLen(8)) break;
            if (data[0] > 6 || data[1] > 1) {
                ack(EN_AT_CMD_PARAM_ERROR, command);
                break;
            }
            g_ZELKFuns.ZELK_CtrlIOLevel(data[0], data[1]);
            ack(EN_AT_CMD_OK, command);
            break;
        case 0x1B: {
            if (!needLen(6)) break;
            unsigned int id = 0;
            g_ZELKFuns.ZELK_GetTVCIPlus_ID(&id);
            ZELK_SendKeyIDCMD(id, 0x1C);
            break;
        }
        case 0x1D:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_GetCurrentKeyPadStatus(out);
            ZELK_SendReply(0x1E, out, 1);
            break;
        case 0x1F: {
            // The data up to its first NUL is the barcode.
            char code[kFrameMax] = {};
            int n = static_cast<int>(strnlen(reinterpret_cast<char*>(data), static_cast<size_t>(L - 6)));
            memcpy(code, data, static_cast<size_t>(n));
            g_ZELKFuns.ZELK_SaveBarcodeToFlash(reinterpret_cast<unsigned char*>(code), static_cast<unsigned char>(n));
            ack(EN_AT_CMD_OK, command);
            break;
        }
        case 0x20: {
            if (!needLen(6)) break;
            unsigned char n = 0;
            if (g_ZELKFuns.ZELK_GetBarcodeFromFlash(out, &n) == 0) {
                sleepMs(200);
                ZELK_SendReply(0x21, out, n);
            }
            break;
        }
        case 0x22:
            if (!needLen(6)) break;
            if (g_ZELKFuns.ZELK_GetHDCP_KSV_Code(out) == 0) {
                unsigned char rev[5] = {out[4], out[3], out[2], out[1], out[0]};
                ZELK_SendReply(0x23, rev, 5);
            }
            break;
        case 0x24:
            if (!needLen(7)) break;
            out[0] = g_ZELKFuns.ZELK_SetATSC_AIR_CABLE_mode(data[0] != 0 ? 1 : 0);
            ZELK_SendReply(0x25, out, 1);
            break;
        case 0x26:
            if (!needLen(8)) break;
            g_ZELKFuns.ZELK_SetATSC_ProNumber(data[0], data[1]);
            ack(EN_AT_CMD_OK, command);
            break;
        case 0x27: {
            if (!needLen(6)) break;
            const unsigned char version[3] = {0x02, 0x01, 0x06};
            ZELK_SendReply(0x28, version, 3);
            break;
        }
        case 0x29:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_GetCIFunctionStatus(out);
            ZELK_SendReply(0x30, out, 1);
            break;
        case 0x31:
            if (needLen(6)) ZELK_SendReply(0x32, out, g_ZELKFuns.ZELK_GetIPAddr(out));
            break;
        case 0x33:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_GetWifiTestResult(out);
            ZELK_SendReply(0x34, out, 1);
            break;
        case 0x35:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_GetUSBConnectCount(out);
            ZELK_SendReply(0x36, out, 1);
            break;
        case 0x37:
            if (!needLen(7)) break;
            ack(EN_AT_CMD_OK, command);
            g_ZELKFuns.ZELK_FAC_IR_Ctrl(data[0]);
            break;
        case 0x38:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_CheckBluetoothStatus(out);
            ZELK_SendReply(0x39, out, 1);
            break;
        case 0x45: {
            if (!needLen(7)) break;
            unsigned int id = 0;
            g_ZELKFuns.ZELK_FAC_get_file_id(data[0], &id);
            putBe32(out, id);
            out[4] = data[0];
            ZELK_SendReply(0x46, out, 5);
            break;
        }
        case 0x47:
            if (L != 7) break;
            g_ZELKFuns.ZELK_FAC_ctrl_keypad(data[0], out);
            ack(EN_AT_CMD_TV_CALLBACK_ERROR, command);
            break;
        case 0x48:
            if (!needLen(7)) break;
            g_ZELKFuns.ZELK_FAC_set_panel_model_id(data[0]);
            ack(EN_AT_CMD_TV_CALLBACK_ERROR, command);
            break;
        case 0x49:
            if (!needLen(6)) break;
            g_ZELKFuns.ZELK_FAC_get_panel_model_id(out);
            ack(EN_AT_CMD_TV_CALLBACK_ERROR, command);
            break;
        case 0x50:
            ack(EN_AT_CMD_OK, command);
            break;
        case 0x51:
            needLen(6);
            break;
        case 0x53: {
            if (!needLen(6)) break;
            unsigned char count = 0;
            g_ZELKFuns.ZELK_GetUSBConnectStatus(&count, out);
            ZELK_SendReply(0x54, out, 10);
            break;
        }
        case 0x55: {
            if (L < 7) break;
            unsigned char input[kFrameMax] = {};
            int inLen = L - 7;
            ZLOGE("inputlen=%d", inLen);
            for (int i = 0; i < inLen; ++i) {
                input[i] = data[1 + i];
                ZLOGE("inputdata[%d]=0x%02x , datas[6 + %d]=0x%02x", i, input[i], i, data[1 + i]);
            }
            ZLOGE("inputdata=|%s|", reinterpret_cast<char*>(input));
            unsigned char outLen = 0, outType = 0;
            g_ZELKFuns.ZELK_SendCommonDataToSystem(data[0], input, static_cast<unsigned char>(inLen), out + 2, &outLen,
                                                   &outType);
            out[0] = data[0];
            out[1] = outType;
            ZELK_SendReply(0x56, out, 2 + outLen);
            break;
        }
        default:
            ack(EN_AT_CMD_UNKNOWN, command);
            break;
    }
}

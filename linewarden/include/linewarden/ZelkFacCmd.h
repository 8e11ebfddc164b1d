// The factory command dispatcher, its handler table and the reply builders.
#pragma once

#include <cstdint>

#include "linewarden/ZelkFacUart.h"

struct st_ZELK_AT_RegFunction {
    int (*ZELK_GetTVChecksum)(unsigned char*);
    int (*ZELK_GetTVFixedChecksum)(unsigned char*);
    unsigned char (*ZELK_SetTVSource)(int);
    unsigned char (*ZELK_GetTVSource)(int*);
    unsigned char (*ZELK_SetVolume)(unsigned char);
    unsigned char (*ZELK_SetTVChannel)();
    unsigned char (*ZELK_ChangeTVNum)(unsigned short);
    unsigned char (*ZELK_UsartSendData)(unsigned char*, unsigned short);
    unsigned char (*ZELK_GetTVMacAddr)(unsigned char*);
    unsigned char (*ZELK_GetTVHDCP1XKEY_ID)(unsigned int*);
    unsigned char (*ZELK_GetTVCIPlus_ID)(unsigned int*);
    unsigned char (*ZELK_SaveHDCP1X)(unsigned char*, unsigned int, unsigned int);
    unsigned char (*ZELK_SaveCIPlusKeyToTV)(unsigned char*, unsigned int, unsigned int);
    unsigned char (*ZELK_SaveMACAddrToTV)(unsigned char*, unsigned char);
    unsigned char (*ZELK_CtrlIOLevel)(int, int);
    unsigned char (*ZELK_GetCurrentKeyPadStatus)(unsigned char*);
    unsigned char (*ZELK_SaveBarcodeToFlash)(unsigned char*, unsigned char);
    unsigned char (*ZELK_GetBarcodeFromFlash)(unsigned char*, unsigned char*);
    unsigned char (*ZELK_GetHDCP_KSV_Code)(unsigned char*);
    unsigned char (*ZELK_SetATSC_AIR_CABLE_mode)(unsigned char);
    unsigned char (*ZELK_SetATSC_ProNumber)(unsigned char, unsigned char);
    unsigned char (*ZELK_GetCIFunctionStatus)(unsigned char*);
    int (*ZELK_GetIPAddr)(unsigned char*);
    unsigned char (*ZELK_GetWifiTestResult)(unsigned char*);
    unsigned char (*ZELK_GetUSBConnectCount)(unsigned char*);
    unsigned char (*ZELK_GetUSBConnectStatus)(unsigned char*, unsigned char*);
    unsigned char (*ZELK_CheckBluetoothStatus)(unsigned char*);
    unsigned char (*ZELK_FAC_IR_Ctrl)(unsigned char);
    unsigned char (*ZELK_FAC_write_file)(unsigned char*, unsigned int, unsigned int, unsigned char);
    unsigned char (*ZELK_FAC_get_file_id)(unsigned char, unsigned int*);
    unsigned char (*ZELK_FAC_check_filetype)(unsigned char, unsigned char*);
    unsigned char (*ZELK_FAC_ctrl_keypad)(unsigned char, unsigned char*);
    unsigned char (*ZELK_FAC_set_panel_model_id)(unsigned char);
    unsigned char (*ZELK_FAC_get_panel_model_id)(unsigned char*);
    unsigned char (*ZELK_SaveKAZDeviceIDToFlash)(unsigned char*, unsigned char);
    unsigned char (*ZELK_GetKAZDeviceIDFromFlash)(unsigned char*, unsigned char*);
    unsigned char (*ZELK_SendCommonDataToSystem)(unsigned char, unsigned char*, unsigned char, unsigned char*,
                                                 unsigned char*, unsigned char*);
};

extern st_ZELK_AT_RegFunction g_ZELKFuns;

void RegistHandler();
void ZELK_AT_ProcessFATCmd(unsigned char* frame, unsigned char command);

// Sends FF 33 L 03 code data K with L = 6 + len (len at most 249).
void ZELK_SendReply(unsigned char code, const unsigned char* data, int len);
void ZELK_SendRetStartKeyStatus(unsigned char code, unsigned char present);
void ZELK_SendKeyBurnFinishStatus(unsigned char status, unsigned char code);
void ZELK_SendKeyIDCMD(unsigned int id, unsigned char code);

// Keypad bits reported last (0xFFFFFFFF before the first report).
extern unsigned int preposkey;

// Listener layer between the command handlers and the objects that do the work: the factory
// data (mData), and the middleware / board backend.
#pragma once

#include <string>

#include "linewarden/FacApi_DataControl.h"

// Created at start-up before the UART thread; null when the allocation failed.
extern FacApi_DataControl* mData;

std::string OnGetTVChecksumListener();
std::string OnGetTVFixedChecksumListener();
int OnSetTVSourceListener(int source);
int OnGetTVSourceListener();
// kNoMiddleware (FacBackend.h) when the middleware cannot be reached.
int OnSetVolumeListener(int volume);
int OnChangeTVNumListener(int number);
bool OnSetAntennaAirCableListener(int cable);
bool OnSetATSCProNumberListener(int major, int minor);
int OnGetCIFunctionStatusListener();
bool OnCtrlIOLevelListener(int pin, int level);
bool OnTVResetListener();
int OnImportChannelListener();
// `cap`: the room in `out`.
int OnSendCommonJNIToSystemListener(unsigned char type, unsigned char* input, unsigned char len, unsigned char* out,
                                    unsigned char cap, unsigned char* outlen, unsigned char* outtype);
std::string OnGetIPAddrListener();
bool OnGetWifiTestResultStartListener();
int OnGetUSBConnectCountListener();
int OnGetUSBConnectStatusListener(unsigned char* out);
bool OnSendZELKFACIRKeyListener(int code);
int OnCheckBluetoothStartListener();
int OnGetCurrentKeyPadStatusListener();

bool OnSaveMACAddrToTVListener(int* mac);
bool OnGetTVMacAddrListener(unsigned char* out);
int OnSaveHDCPKeyToTVListener(int* key, int len, int id);
long OnGetTVHDCPKEY_IDListener();
bool OnGetHDCPKSVListener(unsigned char* out);
int OnSaveHDCP20GToTVListener(int* key, int len, int id);
long OnGetTVHDCP20G_IDListener();
bool OnSaveCIPlusKeyToTVListener(int* key, int len, int id);
int OnGetTVCIPlus_IDListener();
int OnSaveCustomerDataToTVListener(int type, int* data, int len, int id);
int OnGetCustomerData_IDListener(int type);
bool OnSaveBarcodeToFlashListener(unsigned char* code, int len);
int OnGetBarcodeListener(unsigned char* out);

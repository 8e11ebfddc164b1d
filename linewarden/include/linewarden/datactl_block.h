// linewarden's storage operations on the factory-data partition (layout in factorydata/).
// Results: 1 success, 0 failure, unless a line says otherwise.
#pragma once

#include <cstdint>

#include "factorydata/Layout.h"

using factorydata::HDCP1X;
using factorydata::HDCP2X;

// Customer file type stored as the device id record.
inline constexpr int EN_CUS_1_TYPE = 5;

// The checksums, with the daemon's log lines.
uint16_t ZELK_AT_CheckSum(unsigned char* buf, unsigned int len);
uint16_t ZELK_AT_CalCRC(unsigned char* buf, int len);
int ZELK_AT_IsAllDataNullOrFull(unsigned char* buf, int len);
int isAllDataNull(unsigned char* buf, int len);
int Char2Num(char c);

int BurnHDCPKeyByValue(int type, unsigned char* key, int len, int id);
int GetHDCPKSV(int type, unsigned char out[5]);
long GetHDCPID(int type);
int BurnMACAddress(const char* hex);
int GetMACAddress(unsigned char out[6]);
int BurnCIKeyByValue(unsigned char* key, int len, int id);
int GetCIKeyID();
int BarcodeSave(const char* code, int len);
int BarcodeGet(char* out);  // length (1 to 30; `out` holds 30 bytes), or -1
int eepromWrite(int offset, int len, const unsigned char* data);
int eepromRead(int offset, int len, unsigned char* out);  // 1, or -1
int kaz_fac_data_write(int type, const unsigned char* data, int len);
int kaz_fac_data_read(int type, unsigned char* out, int* len);
int BurnCustomerDataByValue(int type, unsigned char* data, int len, int id);
int GetDeviceID4FactoryData(unsigned char* out, int* len);
int SetMMode4FactoryData(int value);
int GetCustomerDataID(int type);

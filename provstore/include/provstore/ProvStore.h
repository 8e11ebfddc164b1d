// libprovstore: the factory-data partition for the Java factory service. Everything here is
// exported from the library with C linkage; the JNI natives call these operations.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROVSTORE_API __attribute__((visibility("default")))

// Sums.
PROVSTORE_API uint16_t ZELK_AT_CheckSum(unsigned char* buf, int len);
PROVSTORE_API uint16_t ZELK_AT_CalCRC(unsigned char* buf, int len);
PROVSTORE_API uint16_t ZELK_AT_CalCheckSum(int kind, unsigned char* buf, int len);
PROVSTORE_API int isAllDataNullOrFull(unsigned char* buf, int len);
PROVSTORE_API int isAllDataNull(unsigned char* buf, int len);
PROVSTORE_API int KSVBITOneCount(unsigned char b);
PROVSTORE_API int KSVCount(unsigned char b);

// HDCP 1.x key (type 0); type 1 (HDCP 2.x) keys are not stored by this library.
PROVSTORE_API int BurnHDCPKeyByValue(int type, unsigned char* key, int len, int id);
PROVSTORE_API int BurnHDCPKeyByPath(int type, const char* path);
PROVSTORE_API int CleanHDCPKey(int type);
PROVSTORE_API int CleanHDCPKeyData(void);
PROVSTORE_API int GetHDCPKSV(int type, unsigned char out[5]);
PROVSTORE_API int GetHDCPID(int type);
PROVSTORE_API int HdcpisNull(int type);

// MAC record.
PROVSTORE_API int BurnMACAddress(const char* hex);
PROVSTORE_API int BurnMACKeyByPath(const char* path);
PROVSTORE_API int GetMACAddress(unsigned char out[6]);
PROVSTORE_API int GetMACAddressVal(const char* text, int* a, int* b, int* c, int* d, int* e, int* f);
PROVSTORE_API int CleanMACAddress(void);

// Barcode: 1 to 30 characters; `out` of GetBarcode holds at least 31 bytes.
PROVSTORE_API int SaveBarcode(const char* code, int len);
PROVSTORE_API int GetBarcode(char* out);
PROVSTORE_API int cleanbarcode(void);

// CI+ key.
PROVSTORE_API int BurnCIKeyByValue(unsigned char* key, int len, int id);
PROVSTORE_API int CleanCIKey(void);
PROVSTORE_API int GetCIKeyID(void);
PROVSTORE_API int GetCIPlusKSV(unsigned char out[10]);
PROVSTORE_API int CIKeyisNull(void);
PROVSTORE_API int ReadDataLength(int offset, int len);

// The 512-byte common-data area, addressed from its start.
PROVSTORE_API int eepromWrite(int offset, int len, const char* data);
PROVSTORE_API int eepromRead(int offset, int len, char* out);
PROVSTORE_API int CleanAllData(void);

// Files (board paths).
PROVSTORE_API int factory_read(const char* path, char* buf, int len);
PROVSTORE_API int factory_write(const char* path, const char* data, int len);
PROVSTORE_API int factory_delete(const char* path);
PROVSTORE_API int copy_file(const char* src, const char* dst);
PROVSTORE_API long file_size(const char* path);
PROVSTORE_API int file_exist(const char* path);

// Delete markers left by the factory service, and the request to init to save factory data.
PROVSTORE_API int MACisDelete(void);
PROVSTORE_API int HDCPisDelete(int type);
PROVSTORE_API int facsave(void);

#ifdef __cplusplus
}
#endif

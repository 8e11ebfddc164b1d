// Secret files: AES-encrypted in 256-byte chunks behind a 64-byte clear header (file layer), each
// holding one payload with an inner header and a SHA-256 or HMAC-SHA256 digest (record layer).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "CryptoApi.h"

enum EN_ORIGIN : uint32_t {
    E_ORIGIN_SET = 0,
    E_ORIGIN_CUR = 1,
    E_ORIGIN_END = 2,
};

class KEYVAULT_EXPORT SecureStore {
public:
    // Record flags of Write_SecureFile.
    enum : uint8_t {
        FLAG_ECB = 0x01,        // clear: CBC
        FLAG_STORE_KEY = 0x02,  // clear: all-zero key
        FLAG_SHA256 = 0x04,     // clear: HMAC-SHA256
        FLAG_NO_PADDING = 0x08, // clear: padded to whole blocks
    };

    // Result codes (negative).
    enum : int64_t {
        ERR_OPEN = -1,
        ERR_CLOSE = -2,
        ERR_WRITE = -3,
        ERR_READ = -4,
        ERR_DIGEST = -5,
        ERR_HMAC = -6,
        ERR_NOMEM = -7,
        ERR_NULL_NAME_WRITE = -8,
        ERR_NULL_BUFFER = -9,
        ERR_TELL = -10,
        ERR_NULL_FILE = -11,
        ERR_BAD_RECORD = -12,
        ERR_MODE = -13,
        ERR_EMPTY = -14,
        ERR_DECRYPT = -15,
        ERR_ENCRYPT = -16,
    };

    // An open secure file.
    struct SFILE {
        char magic[10];
        uint8_t spare[2];
        uint32_t u32Transferred;
        uint32_t u32Length;      // payload bytes
        uint32_t u32PhysSize;    // bytes in the file
        uint32_t u32Position;    // payload position
        FILE* fp;
        uint32_t eFileMode;
        uint8_t u8Cipher;        // 0 clear, 1 ECB, 2 CBC
        uint8_t u8Digest;        // outer digest kind
        uint8_t u8KeySel;        // 1 store key, 2 zero key
        uint8_t u8HasHeader;
    };

    SecureStore();
    ~SecureStore();

    // Record layer.
    int64_t Write_SecureFile(const char* path, const uint8_t* data, uint32_t len, uint8_t flags);
    int64_t Read_SecureFile(const char* path, uint8_t* data, uint32_t size);
    int64_t Get_SecureFileLength(const char* path);

    // File layer.
    SFILE* _Open_SecureFile(const char* path, const char* mode);
    int64_t _Read_SecureFile(SFILE* file, uint8_t* dst, uint32_t len);
    int64_t _Write_SecureFile(SFILE* file, const uint8_t* src, uint32_t len);
    int _Seek_SecureFile(SFILE* file, int64_t offset, EN_ORIGIN origin);
    int64_t _Get_SecureFileLength(SFILE* file);
    int _Close_SecureFile(SFILE* file);

    bool _FireAesdma(uint8_t* data, uint32_t len, uint8_t operation, uint8_t cipher, uint8_t keySel);
    bool GenHmac256Value(const uint8_t* data, uint32_t len, uint8_t* out);
    bool Hmac_Verify(const uint8_t* data, uint32_t len, uint8_t* out);
    bool _CompareData(const uint8_t* a, const uint8_t* b, uint32_t len);
    void _DumpData(const uint8_t* data, uint32_t len, const char* title);

    // Console test menu for an outside test program: reads hexadecimal choices from stdin.
    void DEBUG_DisplayMenu();
    void DebugMenu();

private:
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    bool validFile(SFILE* file);
    // The open-file record over `fd` (taken over, closed on failure) in mode `code`.
    SFILE* openOnDescriptor(int fd, int code);
    // 0 when a read (with `writing`, a write) of `file` through `buffer` may start, else the error.
    int64_t checkTransfer(SFILE* file, const void* buffer, bool writing);
    void menuSecureWriteRead();
    void menuOfflineRead();
    void menuRsa();

    CryptoApi* mCrypto;
};

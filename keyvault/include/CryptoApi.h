// AES-128 (ECB, CBC, CTR), SHA-256 and HMAC-SHA256 in software over OpenSSL's EVP calls.
#pragma once

#include <pthread.h>
#include <stdint.h>

#define KEYVAULT_EXPORT __attribute__((visibility("default")))

// Nonzero switches on the trace lines of the library (1 = trace).
extern "C" KEYVAULT_EXPORT uint8_t gDbgLevel;

enum EN_AESDMA_CIPHER_MODE : uint32_t {
    E_AESDMA_CIPHER_ECB = 0,
    E_AESDMA_CIPHER_CTR = 1,
    E_AESDMA_CIPHER_CBC = 2,
};

enum EN_CRYPTO_MODE : uint32_t {
    E_CRYPTO_ENCRYPT = 0,
    E_CRYPTO_DECRYPT = 1,
};

// One AES request; the data is transformed in place.
struct ST_AES_ParamStruct {
    uint32_t u32Reserved;
    uint8_t* pu8Data;
    uint32_t u32DataSize;
    void* pKeySlot;          // hardware key slots do not exist here: non-null is refused
    uint8_t u8Key[16];
    uint32_t u32IVAbsent;    // 0: u8IV is the IV (CBC) or the initial counter block (CTR)
    uint8_t u8IV[16];
    uint32_t eCipherMode;    // EN_AESDMA_CIPHER_MODE
    uint8_t u8Flags;
};

// Does the AES work for CryptoApi; internal to the library.
class host_processor {
public:
    bool HostProcessorDoAES128(ST_AES_ParamStruct& param, EN_CRYPTO_MODE mode, uint8_t* in, uint8_t* out);
    bool SetKey(const uint8_t* key, uint32_t len, uint8_t swap);
};

class KEYVAULT_EXPORT CryptoApi {
public:
    static CryptoApi* GetInstance();
    static void DestroyInstance();
    virtual int DestroyInstanceInterface();

    bool DoSHA256(const uint8_t* in, uint32_t len, uint8_t* out);
    bool _DoSHA256(const uint8_t* in, uint32_t len, uint8_t* out);
    bool _DoSwSha256(const uint8_t* in, uint32_t len, uint8_t* out);
    bool DoHMAC256(const uint8_t* in, uint32_t len, uint8_t* out, const uint8_t* key, uint8_t keyLen);
    bool DoAES128Encryption(ST_AES_ParamStruct& param);
    bool DoAES128Decryption(ST_AES_ParamStruct& param);
    // No RSA engine: always reports failure (0).
    int DoRSA256(uint8_t* signature, uint8_t* publicKey, uint8_t* hash, uint8_t* out);

    bool SetIV(const uint8_t* iv, uint32_t len, uint8_t swap);
    void SwapFunc(uint8_t* buf, uint32_t len);
    bool _CompareData(const uint8_t* a, const uint8_t* b, uint32_t len);
    void _DumpData(const uint8_t* data, uint32_t len, const char* title);

    // Known-answer self-test; prints its progress.
    void TvProbe();

    static CryptoApi* m_pInstance;

protected:
    CryptoApi();
    virtual ~CryptoApi();

private:
    CryptoApi(const CryptoApi&) = delete;
    CryptoApi& operator=(const CryptoApi&) = delete;
    bool doAes128(ST_AES_ParamStruct& param, EN_CRYPTO_MODE mode);

    pthread_mutex_t mMutex;
    host_processor mHost;
};

/*
 * Runs AES-128, SHA-256 and HMAC-SHA256 on caller buffers through OpenSSL's EVP interface. AES and
 * digest requests enter through CryptoApi, which holds its mutex while they run; AES goes on to
 * host_processor, which sets up a fresh cipher context from the key, IV and mode in the request.
 * The algorithm objects come from a process-wide table filled on first use, and a null entry makes
 * the request fail. No key, IV or chaining state is kept between requests, so callers must supply
 * all of it each time.
 */
#include "CryptoApi.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "Internal.h"

// KV_TRACE and KV_DEBUG print when this is exactly 1; other values, 2 included, are silent.
uint8_t gDbgLevel = 0;

CryptoApi* CryptoApi::m_pInstance = nullptr;

namespace keyvault {
namespace {

// A member stays null when its fetch failed. The fetch is not tried again, because the once flag
// is spent either way.
struct Algorithms {
    EVP_CIPHER* ecb = nullptr;
    EVP_CIPHER* cbc = nullptr;
    EVP_CIPHER* ctr = nullptr;
    EVP_MD* sha = nullptr;
};

Algorithms gAlgorithms;
std::once_flag gAlgorithmsOnce;

const Algorithms& algorithms() {
    // Threads that arrive during the first call wait here until all four members are set, so the
    // table can be read afterwards without a lock.
    std::call_once(gAlgorithmsOnce, [] {
        gAlgorithms.ecb = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
        gAlgorithms.cbc = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        gAlgorithms.ctr = EVP_CIPHER_fetch(nullptr, "AES-128-CTR", nullptr);
        gAlgorithms.sha = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    });
    return gAlgorithms;
}

// Holds the mutex for a scope, so early returns release it too. A copy would unlock the same mutex
// twice, hence the deleted copy operations.
class Lock {
public:
    explicit Lock(pthread_mutex_t* m) : mMutex(m) { pthread_mutex_lock(mMutex); }
    ~Lock() { pthread_mutex_unlock(mMutex); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pthread_mutex_t* mMutex;
};

}  // namespace

const EVP_CIPHER* aes128Ecb() { return algorithms().ecb; }
const EVP_CIPHER* aes128Cbc() { return algorithms().cbc; }
const EVP_CIPHER* aes128Ctr() { return algorithms().ctr; }
const EVP_MD* sha256() { return algorithms().sha; }

}  // namespace keyvault

using keyvault::Lock;

// Works in place: the result replaces the input. After a failure part of the buffer may already be
// transformed, so its content must not be used.
bool host_processor::HostProcessorDoAES128(ST_AES_ParamStruct& param, EN_CRYPTO_MODE mode, uint8_t*, uint8_t*) {
    if (param.pu8Data == nullptr) return false;

    static const uint8_t kZeroIv[16] = {0};
    // Any nonzero u32IVAbsent selects the zero IV: SecureStore passes 1 and TvProbe() passes 2,
    // with the same effect.
    const uint8_t* iv = param.u32IVAbsent == 0 ? param.u8IV : kZeroIv;
    const EVP_CIPHER* cipher = nullptr;
    bool wholeBlocks = true;
    switch (param.eCipherMode) {
    case E_AESDMA_CIPHER_ECB:
        KV_DEBUG("E_AESDMA_CIPHER_ECB\n");
        cipher = keyvault::aes128Ecb();
        iv = nullptr;
        break;
    case E_AESDMA_CIPHER_CBC:
        KV_DEBUG("E_AESDMA_CIPHER_CBC\n");
        cipher = keyvault::aes128Cbc();
        break;
    case E_AESDMA_CIPHER_CTR:
        cipher = keyvault::aes128Ctr();
        wholeBlocks = false;
        break;
    default:
        printf("error ciphter mode\n");
        return false;
    }
    // Needed because the init call below knows just two directions: without this test an unknown
    // mode would run as decryption.
    if (mode != E_CRYPTO_ENCRYPT && mode != E_CRYPTO_DECRYPT) {
        printf("\33[0;31m \n[SECURE_ENG_ERROR] \33[0mAES NOT WORK\n");
        return false;
    }
    if (cipher == nullptr) {
        printf(KV_ERR_PREFIX "AES-128 is not available\n");
        return false;
    }

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) return false;
    bool ok = EVP_CipherInit_ex2(ctx, cipher, param.u8Key, iv, mode == E_CRYPTO_ENCRYPT ? 1 : 0, nullptr) == 1;
    // With padding on, encryption would add a block at the end and decryption would hold back the
    // last one, so outl would no longer match step.
    if (ok && wholeBlocks) ok = EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    // ECB and CBC leave a trailing partial block as it is; CTR covers every byte.
    size_t left = wholeBlocks ? (param.u32DataSize & ~15u) : param.u32DataSize;
    uint8_t* p = param.pu8Data;
    while (ok && left > 0) {
        // The EVP length is an int, so large requests are split. The cap is a multiple of 16,
        // which keeps each full step on a block boundary, and the context carries the chaining
        // over: 3 GiB runs as three steps of 1 GiB.
        int step = static_cast<int>(left > (1u << 30) ? (1u << 30) : left);
        int outl = 0;
        ok = EVP_CipherUpdate(ctx, p, &outl, p, step) == 1 && outl == step;
        p += step;
        left -= static_cast<size_t>(step);
    }
    if (!ok) printf(KV_ERR_PREFIX "AES operation failed\n");
    EVP_CIPHER_CTX_free(ctx);  // also wipes the key schedule
    return ok;
}

bool host_processor::SetKey(const uint8_t* key, uint32_t len, uint8_t swap) {
    if (len != 16) {
        printf("\33[0;31m \n[SECURE_ENG_ERROR] \33[0mkey length is %x\n", len);
        return false;
    }
    if (key == nullptr) {
        printf("\33[0;31m \n[SECURE_ENG_ERROR] \33[0msource addr is zero in set Key");
        return false;
    }
    // Keys travel in each request; this only checks and copies.
    uint8_t local[16];
    for (uint32_t i = 0; i < 16; ++i) local[i] = swap == 1 ? key[15 - i] : key[i];
    OPENSSL_cleanse(local, sizeof(local));
    return true;
}

CryptoApi::CryptoApi() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive, so a thread that already holds the mutex can call another locking method without
    // blocking on itself.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CryptoApi::~CryptoApi() { pthread_mutex_destroy(&mMutex); }

CryptoApi* CryptoApi::GetInstance() {
    if (m_pInstance == nullptr) m_pInstance = new (std::nothrow) CryptoApi();
    return m_pInstance;
}

void CryptoApi::DestroyInstance() {
    if (m_pInstance == nullptr) return;
    delete m_pInstance;
    m_pInstance = nullptr;
}

int CryptoApi::DestroyInstanceInterface() {
    DestroyInstance();
    return 1;
}

bool CryptoApi::DoSHA256(const uint8_t* in, uint32_t len, uint8_t* out) {
    Lock lock(&mMutex);
    return _DoSHA256(in, len, out);
}

bool CryptoApi::_DoSHA256(const uint8_t* in, uint32_t len, uint8_t* out) {
    KV_TRACE("\33[0;32m[TEE:TRACE] %s \33[0mIN\n", "_DoSHA256");
    // The sizes only: the buffers may hold secrets.
    KV_DEBUG("input buffer %u bytes\n", len);
    bool ok = _DoSwSha256(in, len, out);
    KV_DEBUG("output buffer %u bytes\n", 32u);
    KV_TRACE("\33[0;32m[TEE:TRACE] %s \33[0m%s\n", "_DoSHA256", ok ? "OK" : "FAIL");
    return ok;
}

// Writes 32 bytes to `out`. A null input is accepted with length 0 and gives the digest of the
// empty message.
bool CryptoApi::_DoSwSha256(const uint8_t* in, uint32_t len, uint8_t* out) {
    if ((in == nullptr && len != 0) || out == nullptr) return false;
    const EVP_MD* md = keyvault::sha256();
    if (md == nullptr) return false;
    static const uint8_t kEmpty = 0;
    return EVP_Digest(in != nullptr ? in : &kEmpty, len, out, nullptr, md, nullptr) == 1;
}

// Built by hand as H(opad || H(ipad || data)) so that the key cut below can apply. Shorter keys
// are filled up with zeros to the 64-byte block, which for keys of up to 32 bytes gives standard
// HMAC-SHA256; a 40-byte key counts as its first 32 bytes.
bool CryptoApi::DoHMAC256(const uint8_t* in, uint32_t len, uint8_t* out, const uint8_t* key, uint8_t keyLen) {
    if (in == nullptr) {
        printf("Hmac Input buffer is NULL\n");
        return false;
    }
    if (out == nullptr || key == nullptr) {
        printf("Hmac output buffer is NULL\n");
        return false;
    }
    const EVP_MD* md = keyvault::sha256();
    if (md == nullptr) return false;

    Lock lock(&mMutex);
    // Keys longer than 32 bytes are cut, not hashed: stored digests depend on it.
    uint8_t k[64] = {0};
    memcpy(k, key, keyLen >= 32 ? 32 : keyLen);
    uint8_t ipad[64];
    uint8_t opad[64];
    for (int i = 0; i < 64; ++i) {
        ipad[i] = k[i] ^ 0x36;
        opad[i] = k[i] ^ 0x5C;
    }
    uint8_t inner[32];
    unsigned int n = 0;
    bool ok = false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr) {
        printf("memory allocate fail\n");
    } else {
        // The chain stops at the first failing step. `out` is written by the last one, after all
        // input has been consumed, so an earlier failure leaves it untouched.
        ok = EVP_DigestInit_ex2(ctx, md, nullptr) == 1 && EVP_DigestUpdate(ctx, ipad, 64) == 1 &&
             EVP_DigestUpdate(ctx, in, len) == 1 && EVP_DigestFinal_ex(ctx, inner, &n) == 1 &&
             EVP_DigestInit_ex2(ctx, md, nullptr) == 1 && EVP_DigestUpdate(ctx, opad, 64) == 1 &&
             EVP_DigestUpdate(ctx, inner, 32) == 1 && EVP_DigestFinal_ex(ctx, out, &n) == 1;
        EVP_MD_CTX_free(ctx);
    }
    // The two pads are the key XORed with a constant and reveal it just as well, so they are wiped
    // with it, also when no context could be had.
    OPENSSL_cleanse(k, sizeof(k));
    OPENSSL_cleanse(ipad, sizeof(ipad));
    OPENSSL_cleanse(opad, sizeof(opad));
    OPENSSL_cleanse(inner, sizeof(inner));
    return ok;
}

bool CryptoApi::doAes128(ST_AES_ParamStruct& param, EN_CRYPTO_MODE mode) {
    if (param.pu8Data == nullptr) return false;
    Lock lock(&mMutex);
    // The key must be in param.u8Key. Callers have to clear pKeySlot, which is one reason they
    // zero the whole struct first.
    if (param.pKeySlot != nullptr) {
        printf(KV_ERR_PREFIX "key slots are not supported\n");
        return false;
    }
    return mHost.HostProcessorDoAES128(param, mode, nullptr, nullptr);
}

bool CryptoApi::DoAES128Encryption(ST_AES_ParamStruct& param) { return doAes128(param, E_CRYPTO_ENCRYPT); }

bool CryptoApi::DoAES128Decryption(ST_AES_ParamStruct& param) { return doAes128(param, E_CRYPTO_DECRYPT); }

int CryptoApi::DoRSA256(uint8_t*, uint8_t*, uint8_t*, uint8_t*) {
    printf(KV_ERR_PREFIX "RSA is not supported\n");
    return 0;
}

// Leaves nothing behind for later requests, which bring their IV in param.u8IV: the copy is cut to
// 16 bytes, reversed if asked, and wiped.
bool CryptoApi::SetIV(const uint8_t* iv, uint32_t len, uint8_t swap) {
    if (iv == nullptr) return false;
    uint8_t local[16] = {0};
    uint32_t n = len > 16 ? 16 : len;
    memcpy(local, iv, n);
    if (swap == 1) SwapFunc(local, n);
    OPENSSL_cleanse(local, sizeof(local));
    return true;
}

void CryptoApi::SwapFunc(uint8_t* buf, uint32_t len) {
    if (buf == nullptr) {
        printf(" data for swap is null \n ");
        return;
    }
    // `j` is one past the right-hand byte, so length 0 needs no special case. With length 5 the
    // pairs 0/4 and 1/3 are swapped and byte 2 stays.
    for (uint32_t i = 0, j = len; i + 1 < j; ++i, --j) {
        uint8_t t = buf[i];
        buf[i] = buf[j - 1];
        buf[j - 1] = t;
    }
}

bool CryptoApi::_CompareData(const uint8_t* a, const uint8_t* b, uint32_t len) {
    if (a == nullptr || b == nullptr) return false;
    // Constant time: the data compared may be digests.
    if (CRYPTO_memcmp(a, b, len) != 0) {
        printf("\33[0;31m compare fail\33[0m\n");
        return false;
    }
    return true;
}

// Prints the bytes themselves whatever gDbgLevel says, so pass data that may appear in the log.
void CryptoApi::_DumpData(const uint8_t* data, uint32_t len, const char* title) {
    if (title != nullptr) printf("\33[0;32mdump %s\33[0m\n", title);
    if (data == nullptr) return;
    for (uint32_t i = 0; i < len; ++i) {
        if (i > 0 && i % 16 == 0) printf("\n");
        printf("0x%x ", data[i]);
    }
    printf("..\n");
}

// Decrypts the known ciphertext, then encrypts the same buffer back, so the second comparison
// depends on the first step. Results go to the console; the caller gets no status.
void CryptoApi::TvProbe() {
    // FIPS 197 appendix C.1.
    static const uint8_t kKey[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    static const uint8_t kPlain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                       0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    static const uint8_t kCipher[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                        0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    uint8_t work[256] = {0};
    memcpy(work, kCipher, sizeof(kCipher));

    ST_AES_ParamStruct param;
    memset(&param, 0, sizeof(param));
    param.pu8Data = work;
    param.u32DataSize = 16;
    param.pKeySlot = nullptr;
    memcpy(param.u8Key, kKey, sizeof(kKey));
    param.u32IVAbsent = 2;
    param.eCipherMode = E_AESDMA_CIPHER_ECB;
    param.u8Flags = 0x03;

    DoAES128Decryption(param);
    _DumpData(work, 16, "TEST VECTOR [1] length(16)");
    _CompareData(work, kPlain, 16);
    DoAES128Encryption(param);
    _DumpData(work, 16, "TEST VECTOR [1] length(16)");
    _CompareData(work, kCipher, 16);
    printf("\n");
    printf("!!! CryptoApi auto test end !!!\n");
}

// Library-internal helpers: output conventions, the fetched OpenSSL algorithms, the store keys.
#pragma once

#include <openssl/evp.h>
#include <stdint.h>
#include <stdio.h>

#include "CryptoApi.h"

#define KV_ERR_PREFIX "\33[0;31m[SECURE_ENG_ERROR] \33[0m"
#define KV_TRACE(...)                        \
    do {                                     \
        if (gDbgLevel == 1) printf(__VA_ARGS__); \
    } while (0)
#define KV_DEBUG(fmt, ...) KV_TRACE("\33[0;34m[TEE:DEBUG] %s:%d: \33[0m" fmt, __func__, __LINE__, ##__VA_ARGS__)

namespace keyvault {

// Fetched once per process and kept for its life.
const EVP_CIPHER* aes128Ecb();
const EVP_CIPHER* aes128Cbc();
const EVP_CIPHER* aes128Ctr();
const EVP_MD* sha256();

// Name of the environment variable that names the key file (a board path).
constexpr const char* kKeyFileVariable = "KEYVAULT_KEY_FILE";
constexpr size_t kStoreKeyLen = 16;
constexpr size_t kHmacKeyLen = 32;

// The keys of the key file, read on first use; null when it is missing or unfit.
const uint8_t* storeKey();
const uint8_t* hmacKey();

}  // namespace keyvault

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <openssl/evp.h>
#include <thread>

#include "CryptoApi.h"
#include "KeyvaultFixture.h"

using kvtest::Bytes;
using kvtest::fromHex;
using kvtest::toHex;

namespace {

CryptoApi* crypto() { return CryptoApi::GetInstance(); }

ST_AES_ParamStruct request(uint8_t* data, uint32_t len, const Bytes& key, const Bytes& iv, uint32_t mode) {
    ST_AES_ParamStruct p;
    memset(&p, 0, sizeof(p));
    p.pu8Data = data;
    p.u32DataSize = len;
    memcpy(p.u8Key, key.data(), 16);
    if (iv.empty()) p.u32IVAbsent = 1;
    else memcpy(p.u8IV, iv.data(), 16);
    p.eCipherMode = mode;
    return p;
}

struct ShaCase {
    std::string message;
    std::string digest;
};

}  // namespace

TEST(CryptoApiSha, PublishedDigests) {
    // FIPS 180-4 examples (and the empty message).
    const ShaCase cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        uint8_t out[32];
        ASSERT_TRUE(crypto()->DoSHA256(reinterpret_cast<const uint8_t*>(c.message.data()),
                                       static_cast<uint32_t>(c.message.size()), out));
        EXPECT_EQ(toHex(out, 32), c.digest) << c.message;
    }
    EXPECT_FALSE(crypto()->DoSHA256(reinterpret_cast<const uint8_t*>("x"), 1, nullptr));
}

TEST(CryptoApiHmac, Rfc4231Vectors) {
    struct Case {
        Bytes key;
        Bytes data;
        std::string mac;
    };
    auto text = [](const char* s) { return Bytes(s, s + strlen(s)); };
    Bytes key4;
    for (uint8_t i = 1; i <= 25; ++i) key4.push_back(i);
    const Case cases[] = {
        {Bytes(20, 0x0b), text("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {text("Jefe"), text("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
    };
    for (const auto& c : cases) {
        uint8_t out[32];
        ASSERT_TRUE(crypto()->DoHMAC256(c.data.data(), static_cast<uint32_t>(c.data.size()), out, c.key.data(),
                                        static_cast<uint8_t>(c.key.size())));
        EXPECT_EQ(toHex(out, 32), c.mac);
    }
}

TEST(CryptoApiHmac, LongKeysAreCutTo32Bytes) {
    const Bytes data = {'s', 't', 'o', 'r', 'e'};
    for (size_t keyLen : {33u, 40u, 64u, 131u}) {
        Bytes key(keyLen);
        for (size_t i = 0; i < keyLen; ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
        uint8_t out[32];
        ASSERT_TRUE(crypto()->DoHMAC256(data.data(), static_cast<uint32_t>(data.size()), out, key.data(),
                                        static_cast<uint8_t>(keyLen)));
        uint8_t expected[32];
        size_t n = sizeof(expected);
        ASSERT_NE(EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), 32, data.data(), data.size(),
                            expected, sizeof(expected), &n),
                  nullptr);
        EXPECT_EQ(toHex(out, 32), toHex(expected, 32)) << keyLen;
    }
}

TEST(CryptoApiHmac, NullBuffersFail) {
    uint8_t out[32];
    const uint8_t key[4] = {1, 2, 3, 4};
    EXPECT_FALSE(crypto()->DoHMAC256(nullptr, 0, out, key, 4));
    EXPECT_FALSE(crypto()->DoHMAC256(key, 4, nullptr, key, 4));
    EXPECT_FALSE(crypto()->DoHMAC256(key, 4, out, nullptr, 4));
}

TEST(CryptoApiAes, PublishedVectors) {
    // FIPS 197 C.1 and SP 800-38A F.1.1, F.2.1, F.5.1 (decryption is checked the other way round).
    const std::string sp800Plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string sp800Key = "2b7e151628aed2a6abf7158809cf4f3c";
    struct Case {
        const char* name;
        uint32_t mode;
        std::string key, iv, plain, cipher;
    };
    const Case cases[] = {
        {"FIPS197 C.1", E_AESDMA_CIPHER_ECB, "000102030405060708090a0b0c0d0e0f", "",
         "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"ECB-AES128", E_AESDMA_CIPHER_ECB, sp800Key, "", sp800Plain,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"CBC-AES128", E_AESDMA_CIPHER_CBC, sp800Key, "000102030405060708090a0b0c0d0e0f", sp800Plain,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"CTR-AES128", E_AESDMA_CIPHER_CTR, sp800Key, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", sp800Plain,
         "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
         "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"},
    };
    for (const auto& c : cases) {
        Bytes data = fromHex(c.plain);
        auto p = request(data.data(), static_cast<uint32_t>(data.size()), fromHex(c.key), fromHex(c.iv), c.mode);
        ASSERT_TRUE(crypto()->DoAES128Encryption(p)) << c.name;
        EXPECT_EQ(toHex(data), c.cipher) << c.name;
        ASSERT_TRUE(crypto()->DoAES128Decryption(p)) << c.name;
        EXPECT_EQ(toHex(data), c.plain) << c.name;
    }
}

TEST(CryptoApiAes, PartialBlocks) {
    const Bytes key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    Bytes orig(40);
    for (size_t i = 0; i < orig.size(); ++i) orig[i] = static_cast<uint8_t>(i);

    // ECB and CBC leave the trailing 8 bytes alone; CTR transforms all 40.
    for (uint32_t mode : {E_AESDMA_CIPHER_ECB, E_AESDMA_CIPHER_CBC}) {
        Bytes data = orig;
        auto p = request(data.data(), 40, key, mode == E_AESDMA_CIPHER_CBC ? iv : Bytes(), mode);
        ASSERT_TRUE(crypto()->DoAES128Encryption(p));
        EXPECT_TRUE(std::equal(data.begin() + 32, data.end(), orig.begin() + 32));
        EXPECT_FALSE(std::equal(data.begin(), data.begin() + 16, orig.begin()));
        EXPECT_FALSE(std::equal(data.begin() + 16, data.begin() + 32, orig.begin() + 16));
    }
    Bytes data = orig;
    auto p = request(data.data(), 40, key, iv, E_AESDMA_CIPHER_CTR);
    ASSERT_TRUE(crypto()->DoAES128Encryption(p));
    uint8_t expected[40];
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex2(ctx, EVP_aes_128_ctr(), key.data(), iv.data(), nullptr), 1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, expected, &n, orig.data(), 40), 1);
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(toHex(data), toHex(expected, 40));
}

TEST(CryptoApiAes, RefusedRequestsLeaveTheDataAndFail) {
    const Bytes key(16, 0x11);
    Bytes data(32, 0x5a);
    const Bytes orig = data;

    auto badMode = request(data.data(), 32, key, Bytes(), 3);
    EXPECT_FALSE(crypto()->DoAES128Encryption(badMode));
    EXPECT_FALSE(crypto()->DoAES128Decryption(badMode));

    int slot = 0;
    auto withSlot = request(data.data(), 32, key, Bytes(), E_AESDMA_CIPHER_ECB);
    withSlot.pKeySlot = &slot;
    EXPECT_FALSE(crypto()->DoAES128Encryption(withSlot));
    EXPECT_FALSE(crypto()->DoAES128Decryption(withSlot));

    auto noData = request(nullptr, 32, key, Bytes(), E_AESDMA_CIPHER_ECB);
    EXPECT_FALSE(crypto()->DoAES128Encryption(noData));
    EXPECT_EQ(data, orig);
}

TEST(CryptoApiMisc, RsaPlaceholderFailsAndDoesNotHoldTheLock) {
    uint8_t b[32] = {0};
    EXPECT_EQ(crypto()->DoRSA256(b, b, b, b), 0);
    auto done = std::async(std::launch::async, [] {
        uint8_t out[32];
        return crypto()->DoSHA256(reinterpret_cast<const uint8_t*>("abc"), 3, out);
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(done.get());
}

TEST(CryptoApiMisc, ConcurrentCallersGetCorrectResults) {
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // The singleton is made before it is shared, as its callers must: GetInstance takes no lock.
    ASSERT_NE(crypto(), nullptr);
    std::vector<std::future<bool>> workers;
    for (int t = 0; t < 6; ++t) {
        workers.push_back(std::async(std::launch::async, [&abc] {
            const Bytes key = fromHex("000102030405060708090a0b0c0d0e0f");
            for (int i = 0; i < 300; ++i) {
                uint8_t out[32];
                if (!crypto()->DoSHA256(reinterpret_cast<const uint8_t*>("abc"), 3, out) || toHex(out, 32) != abc)
                    return false;
                Bytes block = fromHex("00112233445566778899aabbccddeeff");
                auto p = request(block.data(), 16, key, Bytes(), E_AESDMA_CIPHER_ECB);
                if (!crypto()->DoAES128Encryption(p) || toHex(block) != "69c4e0d86a7b0430d8cdb78070b4c55a")
                    return false;
            }
            return true;
        }));
    }
    for (auto& w : workers) EXPECT_TRUE(w.get());
}

TEST(CryptoApiMisc, Helpers) {
    const uint8_t key[16] = {0};
    EXPECT_TRUE(crypto()->SetIV(key, 16, 0));
    EXPECT_FALSE(crypto()->SetIV(nullptr, 16, 0));

    uint8_t buf[5] = {1, 2, 3, 4, 5};
    crypto()->SwapFunc(buf, 5);
    EXPECT_EQ(toHex(buf, 5), "0504030201");
    crypto()->SwapFunc(buf, 4);
    EXPECT_EQ(toHex(buf, 5), "0203040501");

    const uint8_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
    EXPECT_TRUE(crypto()->_CompareData(a, a, 3));
    EXPECT_FALSE(crypto()->_CompareData(a, b, 3));
    EXPECT_FALSE(crypto()->_CompareData(a, nullptr, 3));
}

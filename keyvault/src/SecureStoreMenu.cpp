// Console test menu of the secure store, driven by an outside test program through stdin.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "SecureStore.h"
#include "common/BoardPath.h"

void SecureStore::DEBUG_DisplayMenu() {
    printf("\n");
    printf("   ***********************************     \n");
    printf("   ** TEST MENU ** \n");
    printf("   ***********************************     \n");
    printf("   [0x01] run time to secure write/read file           \n");
    printf("   [0x02] off line to encrypt file & run time to read file           \n");
    printf("   [0x03] test RSA func           \n");
    printf("   [0xff] Exit...                       \n");
    printf("   ***********************************     \n");
}

void SecureStore::menuSecureWriteRead() {
    static const uint8_t kData15[] = "123456789:;<=>?";
    static const uint8_t kData16[] = "0123456789ABCDEF";
    int failures = 0;
    char name[128];

    for (int flags = 0; flags < 16; ++flags) {
        snprintf(name, sizeof(name), "%s_%d", "/Customer/single_test1.dat", flags);
        int64_t rc = Write_SecureFile(name, kData15, 15, static_cast<uint8_t>(flags));
        if (rc != 15) {
            printf("\33[0;31m***write file failed  %lld***\33[0m\n", static_cast<long long>(rc));
            ++failures;
        }
    }
    for (int flags = 0; flags < 16; ++flags) {
        snprintf(name, sizeof(name), "%s_%d", "/Customer/single_test1.dat", flags);
        uint8_t buf[64] = {0};
        int64_t rc = Read_SecureFile(name, buf, sizeof(buf));
        if (rc != 15) {
            printf("\33[0;31m***read file failed  %lld*** \33[0m\n", static_cast<long long>(rc));
            ++failures;
        } else if (!_CompareData(buf, kData15, 15)) {
            ++failures;
        } else {
            printf(">>>>Data is [15]  %d<<<<\n", flags);
        }
    }

    int64_t rc = Write_SecureFile("/Customer/single_test2.dat", kData16, 16, 3);
    if (rc != 16) {
        printf("\33[0;31m***write file failed  %lld***\33[0m\n", static_cast<long long>(rc));
        ++failures;
    } else {
        uint8_t buf[64] = {0};
        rc = Read_SecureFile("/Customer/single_test2.dat", buf, sizeof(buf));
        if (rc != 16) {
            printf("\33[0;31m***read file failed  %lld*** \33[0m\n", static_cast<long long>(rc));
            ++failures;
        } else if (!_CompareData(buf, kData16, 16)) {
            ++failures;
        } else {
            printf(">>>>Data is [16]  %d<<<<\n", 3);
        }
    }

    // Continuous writes and reads through the file layer.
    uint8_t part[165];
    for (int i = 0; i < 165; ++i) part[i] = static_cast<uint8_t>(i);
    SFILE* f = _Open_SecureFile("/Customer/test_con.dat", "w+");
    if (f == nullptr) {
        printf("\33[0;31m***open file failed***\33[0m\n");
        ++failures;
    } else {
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            rc = _Write_SecureFile(f, part, sizeof(part));
            if (rc != static_cast<int64_t>(sizeof(part))) {
                printf("\33[0;31m***write file failed  %lld***\33[0m\n", static_cast<long long>(rc));
                ok = false;
            }
        }
        if (ok && _Seek_SecureFile(f, 0, E_ORIGIN_SET) != 0) ok = false;
        uint32_t got = 0;
        uint8_t buf[149];
        while (ok && got < 3 * sizeof(part)) {
            rc = _Read_SecureFile(f, buf, sizeof(buf));
            if (rc <= 0) {
                printf("\33[0;31m***read file failed  %lld*** \33[0m\n", static_cast<long long>(rc));
                ok = false;
                break;
            }
            for (int64_t i = 0; i < rc; ++i) {
                if (buf[i] != static_cast<uint8_t>((got + i) % 165)) {
                    printf("\33[0;31m compare fail\33[0m\n");
                    ok = false;
                    break;
                }
            }
            got += static_cast<uint32_t>(rc);
        }
        if (ok) printf(">>>>Data is [%u]  continuous<<<<\n", got);
        if (_Close_SecureFile(f) != 1) ok = false;
        if (!ok) ++failures;
    }
    printf("\n   secure write/read test %s (%d failures)\n", failures == 0 ? "PASS" : "FAIL", failures);
}

void SecureStore::menuOfflineRead() {
    // The expected contents come with the test set-up, beside the encrypted files.
    struct Case {
        const char* secure;
        const char* reference;
    };
    static const Case kCases[] = {
        {"/OAD/cert.pem", "/OAD/reference/cert.pem"},
        {"/OAD/key.pem", "/OAD/reference/key.pem"},
        {"/OAD/en_cert_sha.pem", "/OAD/reference/cert.pem"},
        {"/OAD/en_key_sha.pem", "/OAD/reference/key.pem"},
    };
    int failures = 0;
    for (const Case& c : kCases) {
        std::vector<uint8_t> expected;
        if (!keyvault::readFile(board::path(c.reference), &expected)) {
            printf("\33[0;31m***reference %s missing***\33[0m\n", c.reference);
            ++failures;
            continue;
        }
        std::vector<uint8_t> buf(expected.size() + 64);
        int64_t rc = Read_SecureFile(c.secure, buf.data(), static_cast<uint32_t>(buf.size()));
        if (rc != static_cast<int64_t>(expected.size())) {
            printf("\33[0;31m***read file failed  %lld*** \33[0m\n", static_cast<long long>(rc));
            ++failures;
        } else if (!_CompareData(buf.data(), expected.data(), static_cast<uint32_t>(expected.size()))) {
            ++failures;
        } else {
            printf(">>>>%s is [%lld]<<<<\n", c.secure, static_cast<long long>(rc));
        }
    }
    printf("\n   off line file test %s (%d failures)\n", failures == 0 ? "PASS" : "FAIL", failures);
}

void SecureStore::menuRsa() {
    static const char* kFiles[] = {"/Customer/signature.bin", "/Customer/publickey.bin", "/Customer/hash.bin"};
    std::vector<uint8_t> parts[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        parts[i].resize(1024);
        int64_t rc = Read_SecureFile(kFiles[i], parts[i].data(), static_cast<uint32_t>(parts[i].size()));
        if (rc < 0) {
            printf("\33[0;31m***read file failed  %lld*** \33[0m\n", static_cast<long long>(rc));
            ok = false;
        } else {
            parts[i].resize(static_cast<size_t>(rc));
        }
    }
    if (ok && parts[2].size() < 32) {
        printf("\33[0;31m***hash is shorter than 32 bytes***\33[0m\n");
        ok = false;
    }
    if (ok) {
        uint8_t out[256] = {0};
        if (mCrypto == nullptr || mCrypto->DoRSA256(parts[0].data(), parts[1].data(), parts[2].data(), out) == 0) {
            ok = false;
        } else if (!_CompareData(out, parts[2].data(), 32)) {
            ok = false;
        }
    }
    printf("\n   RSA test %s\n", ok ? "PASS" : "FAIL");
}

void SecureStore::DebugMenu() {
    for (;;) {
        DEBUG_DisplayMenu();
        printf("   Enter command: 0x");
        fflush(stdout);
        unsigned int choice = 0;
        int n = scanf("%x", &choice);
        if (n == EOF) {
            printf("\n   Exit \n");
            return;
        }
        if (n != 1) {
            int c;
            while ((c = getchar()) != EOF && c != '\n') {
            }
            printf("\n   Invalid choice\n");
            continue;
        }
        switch (choice) {
        case 0x01: menuSecureWriteRead(); break;
        case 0x02: menuOfflineRead(); break;
        case 0x03: menuRsa(); break;
        case 0xff:
            printf("\n   Exit \n");
            return;
        default:
            printf("\n   Invalid choice\n");
            break;
        }
        fflush(stdout);
    }
}

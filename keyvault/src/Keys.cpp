// Store key and HMAC key: read once from the file that KEYVAULT_KEY_FILE names (a board path),
// which must be a regular file of the process's user with no group or other access.
// File contents: 16 bytes of store key followed by 32 bytes of HMAC key.
#include "Internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BoardPath.h"

namespace keyvault {
namespace {

struct KeyMaterial {
    uint8_t bytes[kStoreKeyLen + kHmacKeyLen];
    bool loaded = false;
    ~KeyMaterial() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
};

KeyMaterial gKeys;
std::once_flag gKeysOnce;

bool readAll(int fd, uint8_t* buf, size_t len) {
    size_t got = 0;
    while (got < len) {
        ssize_t n = read(fd, buf + got, len - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    uint8_t extra;
    ssize_t n;
    do {
        n = read(fd, &extra, 1);
    } while (n < 0 && errno == EINTR);
    return n == 0;  // exactly the expected size
}

void load() {
    const char* name = getenv(kKeyFileVariable);
    if (name == nullptr || name[0] == '\0') {
        printf(KV_ERR_PREFIX "no key file: %s is not set\n", kKeyFileVariable);
        return;
    }
    std::string path = board::path(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        printf(KV_ERR_PREFIX "key file %s cannot be opened (%s)\n", path.c_str(), strerror(errno));
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        printf(KV_ERR_PREFIX "key file %s is not a regular file\n", path.c_str());
    } else if ((st.st_mode & 077) != 0 || st.st_uid != geteuid()) {
        printf(KV_ERR_PREFIX "key file %s must be owned by this user with mode 0600\n", path.c_str());
    } else if (!readAll(fd, gKeys.bytes, sizeof(gKeys.bytes))) {
        OPENSSL_cleanse(gKeys.bytes, sizeof(gKeys.bytes));
        printf(KV_ERR_PREFIX "key file %s must hold exactly %zu bytes\n", path.c_str(), sizeof(gKeys.bytes));
    } else {
        gKeys.loaded = true;
    }
    close(fd);
}

}  // namespace

const uint8_t* storeKey() {
    std::call_once(gKeysOnce, load);
    return gKeys.loaded ? gKeys.bytes : nullptr;
}

const uint8_t* hmacKey() {
    std::call_once(gKeysOnce, load);
    return gKeys.loaded ? gKeys.bytes + kStoreKeyLen : nullptr;
}

}  // namespace keyvault

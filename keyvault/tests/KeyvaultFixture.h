// Shared test helpers: a board root with the key file in place, bounded outside commands, bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "testing/BoardRoot.h"

namespace kvtest {

using Bytes = std::vector<uint8_t>;

// The keys every test process uses (the library reads its key file once per process).
extern const uint8_t kStoreKey[16];
extern const uint8_t kHmacKey[32];
constexpr const char* kKeyFileBoardPath = "/data/keyvault/store.key";

Bytes fromHex(const std::string& hex);
std::string toHex(const uint8_t* data, size_t len);
inline std::string toHex(const Bytes& b) { return toHex(b.data(), b.size()); }

using keyvault::readFile;
bool writeFile(const std::string& path, const Bytes& data, unsigned mode = 0600);
void makeDirs(const std::string& path);

struct RunResult {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string out;  // standard output
};
// Runs argv[0] from PATH under `timeout`, stdin from `input`, with `env` entries ("NAME=value",
// or "NAME" to remove) applied to the current environment.
RunResult run(const std::vector<std::string>& argv, const std::string& input = std::string(),
              const std::vector<std::string>& env = {}, int timeoutSeconds = 30);

// openssl CLI helpers, files inside `dir`.
Bytes opensslCipher(const std::string& dir, const std::string& cipher, bool decrypt, const Bytes& key,
                    const Bytes& iv, const Bytes& data);
Bytes opensslDigest(const std::string& dir, const Bytes& data, const Bytes* hmacKey);

// A fresh board root with the key file, /Customer and /data; KEYVAULT_KEY_FILE set.
class KeyvaultTest : public ::testing::Test {
public:
    void SetUp() override;
    std::string host(const std::string& boardPath) const { return root / boardPath; }
    testing_support::ScopedBoardRoot root;
};

}  // namespace kvtest

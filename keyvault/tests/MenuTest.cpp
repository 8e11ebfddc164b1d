/*
 * Runs the menu and benchmark programs as separate processes, feeds them choices on standard input
 * and judges them by exit code and printed text. Some tests first place key files or stored
 * records under the board root, which the child then uses with the environment inherited from the
 * fixture. Because each run is a new process, the key file setting can differ from run to run,
 * although the library reads its key only once per process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "KeyvaultFixture.h"
#include "SecureStore.h"

using kvtest::Bytes;

namespace {

class MenuTest : public kvtest::KeyvaultTest {
protected:
    // Runs the menu under the fixture's root with a limit of 60 seconds, so a menu that waits
    // forever ends as a failed status instead of a hang.
    kvtest::RunResult menu(const std::string& input, const std::vector<std::string>& args = {},
                           const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {testing_support::binDir() + "/keyvault-menu"};
        argv.insert(argv.end(), args.begin(), args.end());
        return kvtest::run(argv, input, env, 60);
    }
    static bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
};

}  // namespace

TEST_F(MenuTest, WriteReadNeedsAUsableKeyFile) {
    struct Case {
        const char* name;
        // Prepares the case and returns the environment changes for run; a bare name removes the
        // variable that SetUp has set.
        std::function<std::vector<std::string>(MenuTest*)> setup;
        bool usable;
    };
    const Case cases[] = {
        {"0600 key file", [](MenuTest*) { return std::vector<std::string>{}; }, true},
        {"variable unset", [](MenuTest*) { return std::vector<std::string>{"KEYVAULT_KEY_FILE"}; }, false},
        {"missing file", [](MenuTest*) { return std::vector<std::string>{"KEYVAULT_KEY_FILE=/data/none.key"}; },
         false},
        {"readable by others",
         [](MenuTest* t) {
             // 48 bytes is the right size, so only the 0644 mode can make this file unusable.
             EXPECT_TRUE(kvtest::writeFile(t->host("/data/open.key"), Bytes(48, 1), 0644));
             return std::vector<std::string>{"KEYVAULT_KEY_FILE=/data/open.key"};
         },
         false},
        {"wrong size",
         [](MenuTest* t) {
             // One byte short with a correct mode, so only the size can be the reason.
             EXPECT_TRUE(kvtest::writeFile(t->host("/data/short.key"), Bytes(47, 1), 0600));
             return std::vector<std::string>{"KEYVAULT_KEY_FILE=/data/short.key"};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::RunResult r = menu("1\nff\n", {}, c.setup(this));
        // An unusable key does not change the exit code; it shows in the printed results only.
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r.out, "TEST MENU"));
        EXPECT_TRUE(has(r.out, "Exit"));
        // Compared with usable instead of just expected, so a PASS without a usable key fails the
        // test as well.
        EXPECT_EQ(has(r.out, "secure write/read test PASS"), c.usable) << r.out;
        // Zero key and SHA-256 need no key file.
        EXPECT_TRUE(has(r.out, ">>>>Data is [15]  4<<<<"));
        EXPECT_EQ(has(r.out, ">>>>Data is [15]  0<<<<"), c.usable);
        EXPECT_EQ(has(r.out, ">>>>Data is [495]  continuous<<<<"), c.usable);
    }
}

TEST_F(MenuTest, TracesShowNoKeysOrPlaintext) {
    kvtest::RunResult r = menu("1\nff\n", {"-v"});
    ASSERT_EQ(r.status, 0);
    // Shows that tracing is on; otherwise the searches below would find nothing for the wrong
    // reason.
    EXPECT_TRUE(has(r.out, "[TEE:TRACE]"));
    EXPECT_TRUE(has(r.out, "secure write/read test PASS"));
    // Writes bytes as "0x%x " without leading zeros: the first four bytes of the store key become
    // "0x3c 0x1f 0x92 0x7 ".
    auto dump = [](const uint8_t* b, size_t n) {
        std::string s;
        char one[8];
        for (size_t i = 0; i < n; ++i) {
            snprintf(one, sizeof(one), "0x%x ", b[i]);
            s += one;
        }
        return s;
    };
    const uint8_t plain[] = "123456789:;<=>?";
    // Each secret is searched for as plain hex and as a byte dump. Dumps of just the first four
    // bytes also catch a trace that prints only the start of a buffer.
    for (const std::string& secret :
         {kvtest::toHex(kvtest::kStoreKey, 16), kvtest::toHex(kvtest::kHmacKey, 32), dump(kvtest::kStoreKey, 4),
          dump(kvtest::kHmacKey, 4), dump(plain, 4), kvtest::toHex(plain, 4)}) {
        EXPECT_FALSE(has(r.out, secret)) << secret;
    }
}

TEST_F(MenuTest, SelfTestPasses) {
    kvtest::RunResult r = menu("", {"selftest"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "TEST VECTOR [1] length(16)"));
    EXPECT_TRUE(has(r.out, "!!! CryptoApi auto test end !!!"));
    // A failed comparison need not change the exit code or the closing line, so its message is
    // looked for too.
    EXPECT_FALSE(has(r.out, "compare fail"));
}

TEST_F(MenuTest, OfflineFilesAndOtherChoices) {
    SecureStore store;
    Bytes cert(3335), key(1117);
    // Repeating letters make the contents printable and fully known, while the reference copies in
    // clear let the menu compare.
    for (size_t i = 0; i < cert.size(); ++i) cert[i] = static_cast<uint8_t>('A' + i % 26);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>('a' + i % 26);
    ASSERT_TRUE(kvtest::writeFile(host("/OAD/reference/cert.pem"), cert));
    ASSERT_TRUE(kvtest::writeFile(host("/OAD/reference/key.pem"), key));
    // Flags 0x02 select CBC with the store key and an HMAC; 0x06 selects a SHA-256 digest instead.
    // This process writes the records and the menu process reads them, so both depend on the same
    // key file.
    ASSERT_EQ(store.Write_SecureFile("/OAD/cert.pem", cert.data(), 3335, 0x02), 3335);
    ASSERT_EQ(store.Write_SecureFile("/OAD/key.pem", key.data(), 1117, 0x02), 1117);
    ASSERT_EQ(store.Write_SecureFile("/OAD/en_cert_sha.pem", cert.data(), 3335, 0x06), 3335);
    ASSERT_EQ(store.Write_SecureFile("/OAD/en_key_sha.pem", key.data(), 1117, 0x06), 1117);

    kvtest::RunResult r = menu("2\n3\n7\nzz\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "off line file test PASS")) << r.out;
    EXPECT_TRUE(has(r.out, "RSA test FAIL"));
    EXPECT_TRUE(has(r.out, "Invalid choice"));
    EXPECT_TRUE(has(r.out, "Exit"));  // end of input ends the menu

    kvtest::Bytes file;
    ASSERT_TRUE(kvtest::readFile(host("/OAD/key.pem"), &file));
    // Offset 200 is past the 64-byte header and falls on encrypted data, so one flipped bit has to
    // turn the earlier PASS into FAIL.
    file[200] ^= 0x10;
    ASSERT_TRUE(kvtest::writeFile(host("/OAD/key.pem"), file));
    r = menu("2\nff\n");
    EXPECT_TRUE(has(r.out, "off line file test FAIL"));
}

// --help answers with the usage and does nothing else; an unknown option is a usage error.
TEST_F(MenuTest, ProgramsAnswerHelp) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        const char* out;  // on standard output; nullptr: nothing
    } cases[] = {
        {"keyvault-menu", {"--help"}, 0, "usage: "},
        {"keyvault-menu", {"-v", "--help"}, 0, "usage: "},
        {"keyvault-menu", {"--bogus"}, 2, nullptr},
        {"keyvault-ts-bench", {"--help"}, 0, "usage: "},
        {"keyvault-ts-bench", {"--bogus"}, 2, nullptr},
        {"keyvault-ts-bench", {"--seconds"}, 2, nullptr},
        {"keyvault-ts-bench", {"--seconds", "x"}, 2, nullptr},
        {"keyvault-ts-bench", {"--seconds", "0.05"}, 0, "ts_bytes_per_sec"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {testing_support::binDir() + "/" + c.program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Menu choices are supplied even here: a program that ignored its option would act on
        // them, and the checks below would notice.
        kvtest::RunResult r = kvtest::run(argv, "1\nff\n", {}, 60);
        // Only the last argument is named in a failure message.
        std::string what = std::string(c.program) + " " + (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(r.status, c.status) << what;
        if (c.out != nullptr) EXPECT_TRUE(has(r.out, c.out)) << what << ": " << r.out;
        else EXPECT_EQ(r.out, "") << what;
        EXPECT_FALSE(has(r.out, "TEST MENU")) << what;
    }
    // All runs share one root, so a single check at the end covers them together.
    EXPECT_FALSE(std::filesystem::exists(host("/Customer/single_test1.dat_0")));
}

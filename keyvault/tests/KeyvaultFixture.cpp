/*
 * Gives the tests a prepared board root, small byte and file helpers, and an independent OpenSSL
 * to compare against. SetUp writes the key file under the root and names it in the environment,
 * which commands started through run inherit. The two openssl helpers go through throughFiles,
 * which stores the input with writeFile, runs the command under a time limit and reads its output
 * file back. run reports trouble through its status, while throughFiles records test failures
 * itself and still returns whatever it could read.
 */
#include "KeyvaultFixture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvtest {

const uint8_t kStoreKey[16] = {0x3c, 0x1f, 0x92, 0x07, 0xa4, 0x55, 0x6e, 0xd1,
                               0x08, 0xbb, 0x73, 0x2a, 0xc9, 0x40, 0xe5, 0x16};
const uint8_t kHmacKey[32] = {0x91, 0x2e, 0x4d, 0x70, 0x0b, 0xf8, 0x63, 0xa5, 0x1c, 0xd7, 0x38,
                              0x86, 0x5f, 0xe2, 0x09, 0x4a, 0xb3, 0x6d, 0x27, 0xc0, 0x74, 0x1e,
                              0xfa, 0x53, 0x8c, 0x35, 0xde, 0x02, 0x69, 0xb7, 0x44, 0xa0};

// Takes two digits at a time, so "3c1f" gives 0x3c, 0x1f and a single digit left over at the end
// is dropped. std::stoul throws when a pair does not start with a hex digit.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const uint8_t* data, size_t len) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < len; ++i) {
        s += kDigits[data[i] >> 4];
        s += kDigits[data[i] & 15];
    }
    return s;
}

// Errors are swallowed here; a folder that could not be made shows up when a file in it fails to
// open.
void makeDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}

bool writeFile(const std::string& path, const Bytes& data, unsigned mode) {
    makeDirs(std::filesystem::path(path).parent_path().string());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    // A short write counts as failure; empty data skips the call, since data() may then be null.
    bool ok = data.empty() || write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    // The mode given to open is cut by the umask and ignored for an existing file, so it is set
    // again here. With the call placed before ok, it runs even after a failed write.
    ok = fchmod(fd, mode) == 0 && ok;
    return close(fd) == 0 && ok;
}

RunResult run(const std::vector<std::string>& argv, const std::string& input, const std::vector<std::string>& env,
              int timeoutSeconds) {
    // Each early return hands back the initial status of -1, which a caller's check for an exit
    // code of 0 rejects.
    RunResult result;
    // Files instead of pipes let the child read and write any amount without this process having
    // to serve both ends at once.
    char inTmpl[] = "/tmp/kvtest-in.XXXXXX";
    char outTmpl[] = "/tmp/kvtest-out.XXXXXX";
    int inFd = mkstemp(inTmpl);
    int outFd = mkstemp(outTmpl);
    if (inFd < 0 || outFd < 0) return result;
    // The open descriptors keep the files alive, so nothing stays in /tmp however the run ends.
    unlink(inTmpl);
    unlink(outTmpl);
    if (!input.empty() && write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return result;
    // The child shares this file offset; without the rewind it would start at the end and see
    // empty input.
    lseek(inFd, 0, SEEK_SET);

    // After the time limit `timeout` ends the command, and kills it 2 seconds later if it is still
    // running.
    std::vector<std::string> args = {"timeout", "-k", "2", std::to_string(timeoutSeconds)};
    args.insert(args.end(), argv.begin(), argv.end());
    // These pointers refer into args, so args must not change until the spawn is done.
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(const_cast<char*>(a.c_str()));
    cargs.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) envStrings.push_back(*e);
    for (const auto& change : env) {
        // Matching on the name plus '=' keeps longer names: a change to "A" removes "A=1" but
        // leaves "AB=1". Old entries go first, so a new value cannot be shadowed by a duplicate.
        std::string name = change.substr(0, change.find('='));
        for (auto it = envStrings.begin(); it != envStrings.end();) {
            if (it->compare(0, name.size() + 1, name + "=") == 0) it = envStrings.erase(it);
            else ++it;
        }
        if (change.find('=') != std::string::npos) envStrings.push_back(change);
    }
    std::vector<char*> cenv;
    for (auto& e : envStrings) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    pid_t pid;
    int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, cargs.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(inFd);
    if (rc != 0) {
        close(outFd);
        return result;
    }
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so only then is it repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child's writes moved the shared offset to the end of its output.
    lseek(outFd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(outFd, buf, sizeof(buf))) > 0) result.out.append(buf, static_cast<size_t>(n));
    close(outFd);
    return result;
}

namespace {

// Runs the command that `argsFor` makes from an input file holding `data` and an output file (both
// in `dir`); returns what it wrote there.
Bytes throughFiles(const std::string& dir, const Bytes& data,
                   const std::function<std::vector<std::string>(const std::string&, const std::string&)>& argsFor,
                   const std::string& what) {
    // Both names use the same number, which goes up only after the second, so consecutive calls
    // get separate files.
    static int counter = 0;
    const std::string in = dir + "/cli-in-" + std::to_string(counter);
    const std::string out = dir + "/cli-out-" + std::to_string(counter++);
    EXPECT_TRUE(writeFile(in, data));
    RunResult r = run(argsFor(in, out));
    EXPECT_EQ(r.status, 0) << what;
    Bytes result;
    EXPECT_TRUE(readFile(out, &result));
    unlink(in.c_str());
    unlink(out.c_str());
    return result;
}

}  // namespace

Bytes opensslCipher(const std::string& dir, const std::string& cipher, bool decrypt, const Bytes& key,
                    const Bytes& iv, const Bytes& data) {
    // With -nopad the data must already be whole cipher blocks; the callers add or strip the
    // padding themselves.
    return throughFiles(dir, data, [&](const std::string& in, const std::string& out) {
        std::vector<std::string> args = {"openssl", "enc", decrypt ? "-d" : "-e", "-" + cipher, "-K", toHex(key),
                                         "-nopad", "-in", in, "-out", out};
        if (!iv.empty()) {
            args.push_back("-iv");
            args.push_back(toHex(iv));
        }
        return args;
    }, "openssl enc " + cipher);
}

Bytes opensslDigest(const std::string& dir, const Bytes& data, const Bytes* hmacKey) {
    // A null key selects plain SHA-256, otherwise HMAC-SHA256; -binary gives the 32 raw bytes in
    // either case.
    return throughFiles(dir, data, [&](const std::string& in, const std::string& out) {
        std::vector<std::string> args = {"openssl", "dgst", "-sha256", "-binary", "-out", out};
        if (hmacKey != nullptr) {
            args.push_back("-mac");
            args.push_back("HMAC");
            args.push_back("-macopt");
            args.push_back("hexkey:" + toHex(*hmacKey));
        }
        args.push_back(in);
        return args;
    }, "openssl dgst");
}

void KeyvaultTest::SetUp() {
    ASSERT_FALSE(root.path().empty());
    // The key file is 48 bytes: the 16-byte store key followed by the 32-byte HMAC key.
    Bytes keys(kStoreKey, kStoreKey + 16);
    keys.insert(keys.end(), kHmacKey, kHmacKey + 32);
    ASSERT_TRUE(writeFile(host(kKeyFileBoardPath), keys, 0600));
    // The variable holds the path as seen on the board, not the host path the file was written to.
    setenv("KEYVAULT_KEY_FILE", kKeyFileBoardPath, 1);
    makeDirs(host("/Customer"));
    makeDirs(host("/data"));
}

}  // namespace kvtest

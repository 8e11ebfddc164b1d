/*
 * Checks the built shared library from outside by listing its dynamic symbols with nm, once for
 * what it exports and once for what it imports.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "KeyvaultFixture.h"
#include "testing/BoardRoot.h"

namespace {

std::string library() { return testing_support::binDir() + "/../lib/libkeyvault.so"; }

}  // namespace

// Callers bind by the classes' qualified names; nothing else may leak out of the library.
TEST(KeyvaultLibrary, ExportsOnlyItsClassesAndTheTraceSwitch) {
    kvtest::RunResult r = kvtest::run({"nm", "-DC", "--defined-only", library()});
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    // Matched as prefixes of the demangled name, so one entry such as "CryptoApi::" covers all
    // members of that class.
    const char* allowed[] = {"CryptoApi::", "SecureStore::", "hapi_hdcp2::", "gDbgLevel", "typeinfo for CryptoApi",
                             "typeinfo name for CryptoApi", "vtable for CryptoApi"};
    while (std::getline(lines, line)) {
        // "<address> <type> <name>"
        size_t sp = line.find(' ', line.find(' ') + 1);
        ASSERT_NE(sp, std::string::npos) << line;
        // Cutting after the second space keeps names that contain spaces whole, such as "vtable
        // for CryptoApi".
        std::string name = line.substr(sp + 1);
        bool ok = false;
        for (const char* a : allowed) ok = ok || name.rfind(a, 0) == 0;
        EXPECT_TRUE(ok) << name;
        ++count;
    }
    // An empty or nearly empty listing would pass the loop unnoticed.
    EXPECT_GT(count, 40);
}

TEST(KeyvaultLibrary, UsesNoDeprecatedAesCalls) {
    // Undefined symbols are those the library expects from others, so a call to an old AES_ or
    // SHA256 function would appear here.
    kvtest::RunResult r = kvtest::run({"nm", "-D", "--undefined-only", library()});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("AES_"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SHA256"), std::string::npos) << r.out;
}

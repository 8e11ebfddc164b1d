/*
 * Checks the built shared library from the outside, by running binutils on the file and comparing
 * the text they print. A helper runs one shell command and returns its output; one test feeds it
 * the dynamic symbol table from nm, the other the NEEDED entries from objdump. Both tests find the
 * library relative to the test binary's directory, so it must be built there before they run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "testing/BoardRoot.h"

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose returns the shell's wait status, 0 for a clean exit. For a pipeline that is the
    // status of the last command, so a grep that matches nothing fails here too.
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

}  // namespace

// The component binds by these C names; nothing else may leak out (no C++ names, no helpers).
TEST(SounddecLibrary, ExportsExactlyTheInterface) {
    std::string lib = testing_support::binDir() + "/../lib/libsounddec.so";
    std::istringstream lines(run("nm -D --defined-only " + lib));
    // A set drops order and duplicates, so the comparison does not depend on how nm sorts its
    // lines.
    std::set<std::string> names;
    std::string addr, type, name;
    while (lines >> addr >> type >> name) names.insert(name);
    const std::set<std::string> expected = {
        "HvAdecOpen", "HvAdecClose", "HvAdecInit", "HvAdecReset", "HvAdecReady", "HvAdecPcmGet",
        "HvAdecESallocCopy", "HvAdecSetPlayControl", "HvAdecSetNeedDecodeFrameNum", "HvAdecSetXpcmParam",
        "HvAdecSetCookParam", "HvAdecSetPCMDiff", "HvAdecGetSampleRate", "HvAdecCheckEsFull",
        "HvAdecGetESFreeSpace", "HvAdecGetDecID", "HvAdecGetAccumEsCnt", "HvAdecSetAudioDelay",
        "HvAdecGetAudioDelay", "HvAdecPreCheckSecInfo", "HvAdecReleaseSecInfo", "HvAdec_SetSecurityMode",
        "HvAdecSetDolbyDownmixMode", "HvAdecGetTrueHD", "HvAdecCheckR2Decode", "_HV_OSAL_Malloc",
        "_HV_OSAL_Calloc", "_HV_OSAL_Realloc", "_HV_OSAL_Free", "_HV_OSAL_Log", "HV_OSAL_Memset",
        "HV_OSAL_Memcpy", "HV_OSAL_Memmove", "HV_OSAL_GetPhyAddrFromMemory"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(expected.size(), 34u);
}

// As on the board, the library needs only the driver library and the log.
TEST(SounddecLibrary, NeedsOnlyTheDriverLibraryAndTheLog) {
    std::string lib = testing_support::binDir() + "/../lib/libsounddec.so";
    std::string out = run("objdump -p " + lib + " | grep NEEDED");
    EXPECT_NE(out.find("libchipdrv.so"), std::string::npos) << out;
    EXPECT_NE(out.find("liblog.so"), std::string::npos) << out;
    EXPECT_EQ(out.find("libav"), std::string::npos) << out;
    EXPECT_EQ(out.find("libcutils"), std::string::npos) << out;
}

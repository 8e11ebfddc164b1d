// AES-128 block work for the TS decryptor: the CTR keystream is made by encrypting laid-out
// counter blocks in place, and XORed into the payloads. With AES instructions the blocks are
// encrypted here, many in flight at once; without them OpenSSL's ECB does it. With AVX-512 each
// payload's keystream is made and XORed in registers, never stored.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace keyvault {

enum class AesEngine { Evp, AesNi, Vaes, Vaes512 };

// The fastest engine this CPU has (read anew on each call: the decryptor asks once per instance).
// HOST_KEYVAULT_AES=evp|aesni|vaes|vaes512 asks for a slower one (tests run every engine on the
// same streams); an engine the CPU lacks is never chosen.
AesEngine aesEngine();

constexpr size_t kAesRoundKeyBytes = 11 * 16;

// Round keys for the engines other than Evp.
void aesExpandKey(const uint8_t key[16], uint8_t roundKeys[kAesRoundKeyBytes]);

// Blocks whose counters follow one another: bytes 0-7 of each counter block are `prefix` (as it
// lies in memory), bytes 8-15 the big-endian count from `first` on (wrapping in 64 bits).
struct CounterRun {
    uint64_t prefix;
    uint64_t first;
    uint32_t blocks;
};

// Writes the counter blocks of the runs, one after the other, to `out`.
void layOutCounters(const CounterRun* runs, size_t count, uint8_t* out);

// The keystream of the runs, one after the other, to `out` with the AesNi or Vaes engine: the
// counters never touch memory. Up to kKeystreamSlackBlocks blocks beyond the runs' end are written.
constexpr size_t kKeystreamSlackBlocks = 16;
void aesCounterKeystream(AesEngine engine, const uint8_t roundKeys[kAesRoundKeyBytes], const CounterRun* runs,
                         size_t count, uint8_t* out);

// Vaes512 only: for each span, out[i] = in[i] ^ keystream byte skip + i of the blocks from `first`
// on (prefix and count as in CounterRun), for i < len; nothing else is touched. out may be in; spans
// must not overlap one another.
struct CtrSpan {
    uint64_t prefix;
    uint64_t first;
    const uint8_t* in;
    uint8_t* out;
    uint32_t skip;
    uint32_t len;
};
constexpr size_t kMaxCtrSpans = 16;  // what callers gather before a call; any count works
void aesCtrXor512(const uint8_t roundKeys[kAesRoundKeyBytes], const CtrSpan* spans, size_t count);

// out[i] = in[i] ^ ks[i]; out may be in.
void xorBytes(uint8_t* out, const uint8_t* in, const uint8_t* ks, size_t n);

// xorBytes(out, in, keystream + keystreamOffset, len) for each job, in one call.
struct XorJob {
    const uint8_t* in;
    uint8_t* out;
    uint32_t len;
    uint32_t keystreamOffset;
};
void xorJobs(const XorJob* jobs, size_t count, const uint8_t* keystream);

}  // namespace keyvault

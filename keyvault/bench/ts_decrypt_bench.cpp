// Throughput of hapi_hdcp2's TS decryption over a 1 MiB buffer of HDCP 2.x protected packets
// (one video PID with long PES, one audio PID with short PES, a PAT now and then).
//   keyvault-ts-bench [--seconds N]
// Prints "ts_bytes_per_sec", "payload_bytes_per_sec" and "packets" lines. Rates are per second of
// the process's CPU time, as `openssl speed` counts its own (user time), so that other load on
// the machine does not count against either side.
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HdcpPes.h"
#include "hapi_hdcp2.h"

namespace {

constexpr size_t kTs = 188;

// One packet; returns the number of payload bytes that decryption covers.
size_t makePacket(uint8_t* pk, uint16_t pid, bool start, uint64_t inputCtr, unsigned seed) {
    pk[0] = 0x47;
    pk[1] = static_cast<uint8_t>((start ? 0x40 : 0) | (pid >> 8));
    pk[2] = static_cast<uint8_t>(pid);
    pk[3] = 0x10;
    for (size_t i = 4; i < kTs; ++i) pk[i] = static_cast<uint8_t>(seed * 131 + i * 7);
    if (!start) return kTs - 4;
    uint8_t* pes = pk + 4;
    const std::vector<uint8_t> head = kvtest::pesHeader(0x1234, inputCtr);
    memcpy(pes, head.data(), head.size());
    return kTs - 4 - head.size();
}

}  // namespace

static int usage(FILE* to, const char* self) {
    fprintf(to,
            "usage: %s [--seconds N]\n"
            "  HDCP 2.x TS decryption of a 1 MiB buffer for N seconds (default 3), in bytes a second\n",
            self);
    return to == stdout ? 0 : 2;
}

int main(int argc, char** argv) {
    double seconds = 3.0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0) return usage(stdout, argv[0]);
        char* end = nullptr;
        if (strcmp(argv[i], "--seconds") == 0 && i + 1 < argc && (seconds = strtod(argv[i + 1], &end)) > 0 &&
            end != argv[i + 1] && *end == '\0') {
            ++i;
            continue;
        }
        return usage(stderr, argv[0]);
    }

    const size_t packets = (1u << 20) / kTs + 1;  // just over 1 MiB
    std::vector<uint8_t> ts(packets * kTs);
    size_t payload = 0;
    uint64_t videoCtr = 0, audioCtr = 1u << 20;
    for (size_t n = 0, videoLeft = 0, audioLeft = 0; n < packets; ++n) {
        uint8_t* pk = ts.data() + n * kTs;
        if (n % 500 == 0) {  // PAT: clear
            makePacket(pk, 0x0000, true, 0, static_cast<unsigned>(n));
            pk[4] = 0x00;
            continue;
        }
        if (n % 12 == 0) {  // audio: a PES of one or two packets
            payload += makePacket(pk, 0x101, audioLeft == 0, audioCtr, static_cast<unsigned>(n));
            if (audioLeft == 0) {
                audioLeft = 2;
                audioCtr += 64;
            }
            --audioLeft;
            continue;
        }
        payload += makePacket(pk, 0x100, videoLeft == 0, videoCtr, static_cast<unsigned>(n));
        if (videoLeft == 0) {
            videoLeft = 350;  // about 64 KB per PES
            videoCtr += 8192;
        }
        --videoLeft;
    }

    hapi_hdcp2* hd = hapi_hdcp2::GetInstance();
    if (hd == nullptr) return 1;
    const uint8_t key[16] = {0x8a, 0x2c, 0x5f, 0x1e, 0x93, 0xb0, 0x4d, 0x76,
                             0xe1, 0xa8, 0xc2, 0xf0, 0x37, 0x4b, 0x9d, 0x65};
    const uint8_t riv[8] = {0x4f, 0x1a, 0x9c, 0x03, 0xd2, 0x7e, 0x58, 0xb6};
    hd->hapi_HDCP2_SetKey(key);
    hd->hapi_HDCP2_SetRiv(riv);

    const uint32_t len = static_cast<uint32_t>(ts.size());
    const std::vector<uint8_t> original = ts;
    if (hd->hapi_HDCP2_decrypt(ts.data(), len, ts.data(), len, E_HAPI_HDCP2_OUTPUT_TS) != static_cast<int>(len)) {
        fprintf(stderr, "decryption stopped early\n");
        return 1;
    }
    // The rate counts `payload` bytes: about all of them must have changed (a keystream byte is 0
    // one time in 256), or less work was done than is counted.
    size_t changed = 0;
    for (size_t i = 0; i < ts.size(); ++i) changed += ts[i] != original[i];
    if (changed < payload - payload / 64 || changed > payload) {
        fprintf(stderr, "%zu bytes changed, %zu counted\n", changed, payload);
        return 1;
    }
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    size_t rounds = 0;
    const double begin = cpuSeconds();
    double elapsed = 0;
    do {
        // In place, as a sink decrypts its receive buffer; headers stay clear, so every round is alike.
        hd->hapi_HDCP2_decrypt(ts.data(), len, ts.data(), len, E_HAPI_HDCP2_OUTPUT_TS);
        ++rounds;
        elapsed = cpuSeconds() - begin;
    } while (elapsed < seconds);

    // XOR twice is nothing: after an even number of passes every byte must be back.
    if (rounds % 2 == 0) hd->hapi_HDCP2_decrypt(ts.data(), len, ts.data(), len, E_HAPI_HDCP2_OUTPUT_TS);
    if (ts != original) {
        fprintf(stderr, "the passes did not give the stream back\n");
        return 1;
    }

    printf("packets %zu\n", packets);
    printf("ts_bytes_per_sec %.0f\n", static_cast<double>(len) * rounds / elapsed);
    printf("payload_bytes_per_sec %.0f\n", static_cast<double>(payload) * rounds / elapsed);
    hapi_hdcp2::DestroyInstance();
    return 0;
}

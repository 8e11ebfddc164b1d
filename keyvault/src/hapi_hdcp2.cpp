#define LOG_TAG "HAPI_HDCP2"

#include "hapi_hdcp2.h"

#include <climits>
#include <cstring>
#include <cutils/properties.h>
#include <log/log.h>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <string>

#include "AesBlocks.h"
#include "Internal.h"

hapi_hdcp2* hapi_hdcp2::m_pInstance = nullptr;

namespace {

constexpr uint32_t kTs = hapi_hdcp2::TS_PACKET_SIZE;
constexpr uint16_t kNullPid = 0x1FFF;
const char kKeyFunction[] = "bool hapi_hdcp2::GetDecryptedHdcp2Key(unsigned char*, unsigned int&)";
const char kDefaultKeyPath[] = "/data/hdcp2_key.bin";

// Streams that carry no optional PES header (ISO/IEC 13818-1).
bool withoutPesHeader(uint8_t streamId) {
    switch (streamId) {
    case 0xBC: case 0xBE: case 0xBF: case 0xF0: case 0xF1: case 0xF2: case 0xF8: case 0xFF:
        return true;
    default:
        return false;
    }
}

void freeState(hapi_hdcp2::PID_STATE* state) {
    if (state == nullptr) return;
    OPENSSL_cleanse(state, sizeof(*state));
    delete state;
}

void dumpPacket(const uint8_t* p) {
    char line[16 * 3 + 40];
    for (uint32_t i = 0; i < kTs; i += 16) {
        int n = snprintf(line, sizeof(line), "\n%p : ", static_cast<const void*>(p + i));
        for (uint32_t j = i; j < i + 16 && j < kTs && n > 0 && static_cast<size_t>(n) < sizeof(line); ++j)
            n += snprintf(line + n, sizeof(line) - static_cast<size_t>(n), "%02x ", p[j]);
        ALOGD("%s", line);
    }
}

constexpr uint32_t kKeystreamBytes = 16384;
constexpr uint32_t kMaxJobs = 256;

}  // namespace

// Making the keystream of many payloads in one AES call is much cheaper than one call per
// 184-byte payload: each payload's counter blocks are laid out as it is queued, and the whole
// call's keystream is made at once (AES-ECB over the counter blocks) and XORed into the packets.
struct hapi_hdcp2::Batch {
    Batch() : engine(keyvault::aesEngine()) {}
    ~Batch() {
        OPENSSL_cleanse(keystream, sizeof(keystream));
        OPENSSL_cleanse(roundKeys, sizeof(roundKeys));
    }
    keyvault::XorJob jobs[kMaxJobs];
    uint32_t count = 0;
    uint32_t used = 0;
    const PID_STATE* lastState = nullptr;  // owner of the last block laid out
    const keyvault::AesEngine engine;
    uint32_t roundKeysGeneration = 0;  // the key generation roundKeys were made from; 0: none
    keyvault::CounterRun runs[kMaxJobs];
    keyvault::CtrSpan spans[keyvault::kMaxCtrSpans];  // the Vaes512 engine's waiting payloads
    uint32_t spanCount = 0;
    uint32_t runCount = 0;
    alignas(64) uint8_t keystream[kKeystreamBytes + keyvault::kKeystreamSlackBlocks * 16];
    alignas(16) uint8_t roundKeys[keyvault::kAesRoundKeyBytes] = {};
};

hapi_hdcp2::hapi_hdcp2()
    : mFirst(nullptr), mLast(nullptr), mCurrent(nullptr), mStore(nullptr),
      mBatch(new (std::nothrow) Batch()), mEcb(nullptr), mEcbGeneration(0), mSessionKey{}, mRiv{}, mGeneration(1),
      mInitialised(false) {}

hapi_hdcp2::~hapi_hdcp2() {
    while (mFirst != nullptr) del_list(mFirst);
    delete mStore;
    delete mBatch;
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(mEcb));
    OPENSSL_cleanse(mSessionKey, sizeof(mSessionKey));
}

hapi_hdcp2* hapi_hdcp2::GetInstance() {
    if (m_pInstance == nullptr) {
        m_pInstance = new (std::nothrow) hapi_hdcp2();
        if (m_pInstance != nullptr) m_pInstance->hapi_HDCP2_Init(false);
    }
    return m_pInstance;
}

void hapi_hdcp2::DestroyInstance() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

bool hapi_hdcp2::hapi_HDCP2_Init(bool) {
    if (mInitialised) {
        ALOGE(" >>>> ERROR, Init more than once\n");
        return false;
    }
    if (CryptoApi::GetInstance() == nullptr) {
        ALOGE(" >>>> ERROR, Get_hapi_secure fail\n");
        return false;
    }
    mStore = new (std::nothrow) SecureStore();
    if (mStore == nullptr) {
        ALOGE(" >>>> ERROR, Get_hapi_secure fail");
        return false;
    }
    mInitialised = true;
    return true;
}

void hapi_hdcp2::hapi_HDCP2_Exit() {
    if (mFirst == nullptr) ALOGD("nothing to delete!!\n");
    while (mFirst != nullptr) del_list(mFirst);
    delete mStore;
    mStore = nullptr;
    mInitialised = false;
}

void hapi_hdcp2::hapi_HDCP2_SetKey(const uint8_t key[16]) {
    if (key == nullptr) return;
    memcpy(mSessionKey, key, sizeof(mSessionKey));
    if (++mGeneration == 0) mGeneration = 1;
}

void hapi_hdcp2::hapi_HDCP2_SetRiv(const uint8_t riv[8]) {
    if (riv == nullptr) return;
    memcpy(mRiv, riv, sizeof(mRiv));
    ALOGD("riv: 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x ", riv[0], riv[1], riv[2], riv[3], riv[4],
          riv[5], riv[6], riv[7]);
}

int hapi_hdcp2::hapi_HDCP2_decrypt(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen,
                                   E_HAPI_HDCP2_OUTPUT_FORMAT format) {
    if (!mInitialised) {
        ALOGE(" >>>> ERROR : HDCP2 not initialized yet!!!");
        return 0;
    }
    if (format != E_HAPI_HDCP2_OUTPUT_TS) return 0;
    return _hapi_HDCP2_sw_decrypt_TS(src, srcLen, dst, dstLen);
}

// Counter blocks from the state's position on: riv[0..3], riv[4..7] ^ streamCtr, inputCtr + n
// (big-endian; inputCtr counts in 64 bits of its own). The prefix is bytes 0-7 as they lie in memory.
inline uint64_t hapi_hdcp2::counterPrefix(const PID_STATE* state) const {
    uint64_t riv;
    memcpy(&riv, mRiv, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return riv ^ (static_cast<uint64_t>(__builtin_bswap32(state->streamCtr)) << 32);
#else
    return riv ^ state->streamCtr;
#endif
}

// The batch's next `blocks` keystream blocks; one run while the counters follow on.
[[gnu::always_inline]] inline void hapi_hdcp2::addCounterRun(const PID_STATE* state, uint64_t first, uint32_t blocks) {
    if (blocks == 0) return;
    Batch& b = *mBatch;
    const uint64_t prefix = counterPrefix(state);
    if (b.runCount > 0) {
        keyvault::CounterRun& last = b.runs[b.runCount - 1];
        if (last.prefix == prefix && last.first + last.blocks == first) {
            last.blocks += blocks;
            return;
        }
    }
    b.runs[b.runCount++] = {prefix, first, blocks};
}

[[gnu::always_inline]] inline void hapi_hdcp2::queue(PID_STATE* state, const uint8_t* in, uint8_t* out, uint32_t len) {
    // The payload continues the PES keystream: it starts `skip` bytes into block inputCtr.
    const uint32_t skip = (16u - state->remaining) % 16u;
    const uint32_t blocks = (skip + len + 15u) / 16u;
    if (mBatch == nullptr) {
        uint8_t ks[(kTs + 15) / 16 * 16 + 16];
        const keyvault::CounterRun run = {counterPrefix(state), state->inputCtr, blocks};
        keyvault::layOutCounters(&run, 1, ks);
        int outl = 0;
        if (cipherReady() && EVP_EncryptUpdate(static_cast<EVP_CIPHER_CTX*>(mEcb), ks, &outl, ks,
                                               static_cast<int>(blocks * 16)) == 1) {
            keyvault::xorBytes(out, in, ks + skip, len);
        } else {
            ALOGE("decryption failed on PID 0x%x", state->PID);
            if (in != out) memcpy(out, in, len);
        }
        OPENSSL_cleanse(ks, sizeof(ks));
    } else if (mBatch->engine == keyvault::AesEngine::Vaes512) {
        // Only a few payloads wait: their keystream is made and XORed in registers.
        Batch& b = *mBatch;
        b.spans[b.spanCount++] = {counterPrefix(state), state->inputCtr, in, out, skip, len};
        if (b.spanCount == keyvault::kMaxCtrSpans) {
            keyvault::aesCtrXor512(b.roundKeys, b.spans, b.spanCount);
            b.spanCount = 0;
        }
    } else {
        Batch& b = *mBatch;
        if (b.count == kMaxJobs || b.used + blocks * 16 > kKeystreamBytes) flushAll();
        if (b.lastState == state && state->remaining > 0) {
            // The PID's previous payload ended inside the last block laid out: continue there.
            const uint32_t beyond = len > state->remaining ? len - state->remaining : 0;
            const uint32_t more = (beyond + 15u) / 16u;
            addCounterRun(state, state->inputCtr + 1, more);
            b.jobs[b.count++] = {in, out, len, b.used - state->remaining};
            b.used += more * 16;
        } else {
            addCounterRun(state, state->inputCtr, blocks);
            b.jobs[b.count++] = {in, out, len, b.used + skip};
            b.used += blocks * 16;
        }
        b.lastState = state;
    }
    const uint64_t consumed = static_cast<uint64_t>(skip) + len;
    state->inputCtr += consumed / 16;
    state->remaining = static_cast<uint8_t>((16u - consumed % 16u) % 16u);
}

int hapi_hdcp2::_hapi_HDCP2_sw_decrypt_TS(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen) {
    if (src == nullptr || dst == nullptr) return 0;
    if (srcLen % kTs != 0) ALOGE("[HDCP] ASSERT %s, %d\n", __func__, __LINE__);
    uint32_t usable = srcLen < dstLen ? srcLen : dstLen;
    if (dstLen < srcLen) ALOGE("destination holds %u of %u bytes", dstLen, srcLen);
    uint32_t packets = usable / kTs;
    if (packets > INT_MAX / kTs) packets = INT_MAX / kTs;
    const uint32_t total = packets * kTs;

    if (src != dst && src < dst + total && dst < src + total) {
        memmove(dst, src, total);  // overlapping buffers: work in place
        src = dst;
    }
    const bool inPlace = src == dst;
    if (mBatch != nullptr && mBatch->engine != keyvault::AesEngine::Evp &&
        mBatch->roundKeysGeneration != mGeneration) {
        keyvault::aesExpandKey(mSessionKey, mBatch->roundKeys);
        mBatch->roundKeysGeneration = mGeneration;
    }

    // The usual packet continues the PES of the packet before: same PID, no unit start, payload
    // only. Its header is matched as one word against the last encrypted packet's.
    constexpr uint8_t kFastMaskBytes[4] = {0xFF, 0x5F, 0xFF, 0x30};
    uint32_t fastMask;
    memcpy(&fastMask, kFastMaskBytes, 4);
    // Matches no header: it has bits only outside the mask. (0 would match a packet whose first
    // bytes are zero before its sync byte is checked.)
    const uint32_t kNoMatch = ~fastMask;
    uint32_t fastWord = kNoMatch;
    PID_STATE* fastState = nullptr;

    uint32_t done = 0;
    for (; done < total; done += kTs) {
        const uint8_t* in = src + done;
        uint8_t* out = dst + done;
        uint32_t word;
        memcpy(&word, in, 4);
        if ((word & fastMask) == fastWord) {
            if (!inPlace) memcpy(out, in, 4);
            queue(fastState, in + 4, out + 4, kTs - 4);
            continue;
        }
        if (in[0] != 0x47) {
            flushAll();
            ALOGE("Error!!, the sync byte is not found(%u), address(%p).", done, static_cast<const void*>(in));
            dumpPacket(in);
            if (!inPlace) memcpy(out, in, total - done);
            return 0;
        }
        TS_PACKET h;
        init_ts_header(&h);
        parse_ts_header(in, &h);

        PID_STATE* state = nullptr;
        int32_t encrypted = 0;
        uint32_t offset = 4;
        if (h.PID != kNullPid && (h.adaptation_field_control & 1) != 0) {
            if ((h.adaptation_field_control & 2) != 0) offset = 5 + in[4];
            if (offset < kTs) {
                if (h.payload_unit_start_indicator) {
                    state = parse_pes_header(h.PID, in + offset, kTs - offset);
                    if (state == nullptr) {
                        flushAll();
                        ALOGE("Error!!! pes parse fail");
                        if (!inPlace) memcpy(out, in, total - done);
                        return static_cast<int>(done);
                    }
                    if (state->countersValid)
                        encrypted = static_cast<int32_t>(kTs - offset - 9 - state->PES_header_data_length);
                } else {
                    state = findState(h.PID);
                    if (state != nullptr && state->countersValid) encrypted = static_cast<int32_t>(kTs - offset);
                }
            }
        }
        if (encrypted > 0) {
            uint32_t start = kTs - static_cast<uint32_t>(encrypted);
            if (!inPlace) memcpy(out, in, start);
            queue(state, in + start, out + start, static_cast<uint32_t>(encrypted));
            const uint8_t next[4] = {0x47, static_cast<uint8_t>(h.PID >> 8), static_cast<uint8_t>(h.PID), 0x10};
            memcpy(&fastWord, next, 4);
            fastState = state;
        } else {
            // The PID's counters may have gone with a new PES header.
            if (state == fastState) fastWord = kNoMatch;
            if (!inPlace) memcpy(out, in, kTs);
        }
    }
    flushAll();
    return static_cast<int>(done);
}

bool hapi_hdcp2::cipherReady() {
    if (mEcb == nullptr) mEcb = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* ctx = static_cast<EVP_CIPHER_CTX*>(mEcb);
    if (ctx == nullptr) return false;
    if (mEcbGeneration == mGeneration) return true;
    if (EVP_EncryptInit_ex2(ctx, keyvault::aes128Ecb(), mSessionKey, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        mEcbGeneration = 0;
        return false;
    }
    mEcbGeneration = mGeneration;
    return true;
}

void hapi_hdcp2::flushAll() {
    if (mBatch == nullptr) return;
    Batch& b = *mBatch;
    if (b.spanCount > 0) {
        keyvault::aesCtrXor512(b.roundKeys, b.spans, b.spanCount);
        b.spanCount = 0;
    }
    if (b.count == 0) return;
    bool ok = true;
    if (b.engine == keyvault::AesEngine::Evp) {
        keyvault::layOutCounters(b.runs, b.runCount, b.keystream);
        int outl = 0;
        ok = cipherReady() && EVP_EncryptUpdate(static_cast<EVP_CIPHER_CTX*>(mEcb), b.keystream, &outl, b.keystream,
                                                static_cast<int>(b.used)) == 1;
    } else {
        keyvault::aesCounterKeystream(b.engine, b.roundKeys, b.runs, b.runCount, b.keystream);
    }
    if (!ok) ALOGE("decryption failed");
    if (ok) {
        keyvault::xorJobs(b.jobs, b.count, b.keystream);
    } else {
        for (uint32_t j = 0; j < b.count; ++j)
            if (b.jobs[j].in != b.jobs[j].out) memcpy(b.jobs[j].out, b.jobs[j].in, b.jobs[j].len);
    }
    b.count = 0;
    b.used = 0;
    b.runCount = 0;
    b.lastState = nullptr;
}

bool hapi_hdcp2::GetDecryptedHdcp2Key(unsigned char* buffer, unsigned int& len) {
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("net.wfd.hdcp.path", value, "0");
    value[91] = '\0';
    std::string path = kDefaultKeyPath;
    if (value[0] != '\0' && strcmp(value, "0") != 0) {
        std::string p(value);
        // Only an absolute path without ".." components may stand in for the default.
        if (p[0] == '/' && ("/" + p + "/").find("/../") == std::string::npos) {
            path = p;
        } else {
            ALOGE("net.wfd.hdcp.path is not an absolute path, using %s", kDefaultKeyPath);
        }
    }
    ALOGD("\n>>%s<<\n", path.c_str());
    if (buffer == nullptr || mStore == nullptr) {
        ALOGE("%s failed", kKeyFunction);
        return false;
    }
    int64_t n = mStore->Get_SecureFileLength(path.c_str());
    if (n < 4 || n - 4 > static_cast<int64_t>(len)) {
        ALOGE("%s failed", kKeyFunction);
        return false;
    }
    uint8_t* keyBuf = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
    if (keyBuf == nullptr) {
        ALOGE("%s failed pu8KeyBuf is null", kKeyFunction);
        return false;
    }
    int64_t rc = mStore->Read_SecureFile(path.c_str(), keyBuf, static_cast<uint32_t>(n));
    bool ok = rc == n;
    if (ok) {
        memcpy(buffer, keyBuf + 4, static_cast<size_t>(n - 4));
        len = static_cast<unsigned int>(n - 4);
    } else {
        ALOGE("%s s64Ret incorrect", kKeyFunction);
    }
    OPENSSL_cleanse(keyBuf, static_cast<size_t>(n));
    delete[] keyBuf;
    return ok;
}

hapi_hdcp2::LIST* hapi_hdcp2::create_list() {
    LIST* node = new (std::nothrow) LIST();
    if (node == nullptr) ALOGE("out of memory!!");
    return node;
}

void hapi_hdcp2::add_list(LIST* node) {
    if (node == nullptr) return;
    if (mFirst == nullptr) {
        node->prev = node->next = node;
        mFirst = mLast = node;
    } else {
        node->prev = mLast;
        node->next = mFirst;
        mLast->next = node;
        mFirst->prev = node;
        mLast = node;
    }
    mCurrent = node;
}

void hapi_hdcp2::del_list(LIST* node) {
    if (node == nullptr || mFirst == nullptr) return;
    if (node->next == node) {
        mFirst = mLast = mCurrent = nullptr;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (mFirst == node) mFirst = node->next;
        if (mLast == node) mLast = node->prev;
        if (mCurrent == node) mCurrent = node->next;
    }
    freeState(node->state);
    delete node;
}

void hapi_hdcp2::init_ts_header(TS_PACKET* header) {
    if (header != nullptr) memset(header, 0, sizeof(*header));
}

void hapi_hdcp2::parse_ts_header(const uint8_t* packet, TS_PACKET* header) {
    header->payload_unit_start_indicator = (packet[1] & 0x40) != 0 ? 1 : 0;
    header->PID = static_cast<uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
    header->adaptation_field_control = (packet[3] >> 4) & 0x03;
}

hapi_hdcp2::PID_STATE* hapi_hdcp2::findState(uint16_t pid) {
    if (mCurrent == nullptr) return nullptr;
    LIST* node = mCurrent;
    do {
        if (node->state != nullptr && node->state->PID == pid) {
            mCurrent = node;
            return node->state;
        }
        node = node->next;
    } while (node != mCurrent);
    return nullptr;
}

hapi_hdcp2::PID_STATE* hapi_hdcp2::parse_pes_header(uint16_t pid, const uint8_t* pes, uint32_t avail) {
    PID_STATE* st = findState(pid);
    if (st == nullptr) {
        st = new (std::nothrow) PID_STATE();
        LIST* node = st != nullptr ? create_list() : nullptr;
        if (node == nullptr) {
            ALOGE("[%s][%d] out of memory\n", "parse_pes_header", __LINE__);
            delete st;
            return nullptr;
        }
        st->PID = pid;
        node->state = st;
        add_list(node);
    }
    st->countersValid = false;
    st->remaining = 0;
    st->stream_id = avail > 3 ? pes[3] : 0;
    if (avail < 9 || pes[0] != 0x00 || pes[1] != 0x00 || pes[2] != 0x01 || withoutPesHeader(st->stream_id))
        return st;

    const uint8_t flags = pes[7];
    st->PTS_DTS_flags = (flags >> 6) & 0x03;
    st->ESCR_flag = (flags >> 5) & 1;
    st->ES_rate_flag = (flags >> 4) & 1;
    st->DSM_trick_mode_flag = (flags >> 3) & 1;
    st->additional_copy_info_flag = (flags >> 2) & 1;
    st->PES_CRC_flag = (flags >> 1) & 1;
    st->PES_extension_flag = flags & 1;
    st->PES_header_data_length = pes[8];
    const uint32_t headerEnd = 9u + st->PES_header_data_length;
    // A header running past the packet leaves the packet (and its PES) as it is.
    if (!st->PES_extension_flag || headerEnd > avail) return st;

    uint32_t pos = 9;
    if (st->PTS_DTS_flags == 2) pos += 5;
    else if (st->PTS_DTS_flags == 3) pos += 10;
    pos += 6u * st->ESCR_flag + 3u * st->ES_rate_flag + st->DSM_trick_mode_flag + st->additional_copy_info_flag +
           2u * st->PES_CRC_flag;
    if (pos + 1 + 16 > headerEnd) return st;
    if ((pes[pos] & 0x80) == 0) return st;  // PES_private_data_flag
    parseCounter(pes + pos + 1, &st->streamCtr, &st->inputCtr);
    st->countersValid = true;
    return st;
}

void hapi_hdcp2::parseCounter(const uint8_t p[16], uint32_t* streamCtr, uint64_t* inputCtr) {
    uint32_t s = (static_cast<uint32_t>((p[1] >> 1) & 0x03) << 30) | (static_cast<uint32_t>(p[2]) << 22) |
                 (static_cast<uint32_t>((p[3] >> 1) & 0x7F) << 15) | (static_cast<uint32_t>(p[4]) << 7) |
                 ((p[5] >> 1) & 0x7F);
    uint32_t hi = (static_cast<uint32_t>((p[7] >> 1) & 0x0F) << 28) | (static_cast<uint32_t>(p[8]) << 20) |
                  (static_cast<uint32_t>((p[9] >> 1) & 0x7F) << 13) | (static_cast<uint32_t>(p[10]) << 5) |
                  ((p[11] >> 3) & 0x1F);
    uint32_t lo = (static_cast<uint32_t>((p[11] >> 1) & 0x03) << 30) | (static_cast<uint32_t>(p[12]) << 22) |
                  (static_cast<uint32_t>((p[13] >> 1) & 0x7F) << 15) | (static_cast<uint32_t>(p[14]) << 7) |
                  ((p[15] >> 1) & 0x7F);
    if (streamCtr != nullptr) *streamCtr = s;
    if (inputCtr != nullptr) *inputCtr = (static_cast<uint64_t>(hi) << 32) | lo;
}

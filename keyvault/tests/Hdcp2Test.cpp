#include <gtest/gtest.h>

#include <cstring>

#include "HdcpPes.h"
#include "KeyvaultFixture.h"
#include "SecureStore.h"
#include "hapi_hdcp2.h"

#include <cutils/properties.h>

using kvtest::Bytes;

namespace {

constexpr size_t kTs = 188;
const Bytes kSessionKey = kvtest::fromHex("8a2c5f1e93b04d76e1a8c2f0374b9d65");
const Bytes kRiv = kvtest::fromHex("4f1a9c03d27e58b6");

Bytes privateData(uint32_t s, uint64_t i) {
    Bytes p(kvtest::kPrivateDataLen);
    kvtest::writePrivateData(p.data(), s, i);
    return p;
}

struct Pes {
    uint16_t pid;
    uint32_t streamCtr;
    uint64_t inputCtr;
    size_t payloadLen;
    bool counters = true;
    uint8_t stuffing = 0;  // extra 0xFF bytes in the PES header
};

Bytes packet(uint16_t pid, bool start, size_t afLen, const uint8_t* payload, size_t n, bool forceAf = false) {
    Bytes pk(kTs, 0xFF);
    pk[0] = 0x47;
    pk[1] = static_cast<uint8_t>((start ? 0x40 : 0) | (pid >> 8));
    pk[2] = static_cast<uint8_t>(pid);
    bool af = forceAf || afLen > 0 || 4 + n < kTs;
    size_t off = 4;
    if (af) {
        afLen = kTs - 5 - n;
        pk[4] = static_cast<uint8_t>(afLen);
        if (afLen > 0) pk[5] = 0x00;
        off = 5 + afLen;
    }
    pk[3] = static_cast<uint8_t>((af ? 0x30 : 0x10));
    memcpy(pk.data() + off, payload, n);
    return pk;
}

// Packets of one PES; `afPattern` varies the payload sizes through adaptation fields.
std::vector<Bytes> packetize(uint16_t pid, const Bytes& pes, const std::vector<size_t>& afPattern) {
    std::vector<Bytes> out;
    size_t pos = 0, k = 0;
    while (pos < pes.size()) {
        size_t af = afPattern.empty() ? 0 : afPattern[k++ % afPattern.size()];
        size_t room = af > 0 ? kTs - 5 - af : kTs - 4;
        size_t n = std::min(room, pes.size() - pos);
        out.push_back(packet(pid, pos == 0, af, pes.data() + pos, n, af > 0));
        pos += n;
    }
    return out;
}

class Hdcp2Test : public kvtest::KeyvaultTest {
public:
    void SetUp() override {
        KeyvaultTest::SetUp();
        hd = hapi_hdcp2::GetInstance();
        ASSERT_NE(hd, nullptr);
        hd->hapi_HDCP2_Exit();
        ASSERT_TRUE(hd->hapi_HDCP2_Init(false));
        hd->hapi_HDCP2_SetKey(kSessionKey.data());
        hd->hapi_HDCP2_SetRiv(kRiv.data());
    }
    void TearDown() override { hapi_hdcp2::DestroyInstance(); }

    // Encrypts the payload with `openssl enc -aes-128-ctr`; returns plain and encrypted packets.
    void addPes(const Pes& p, const std::vector<size_t>& afPattern, std::vector<Bytes>* plain,
                std::vector<Bytes>* enc) {
        Bytes payload(p.payloadLen);
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 13 + p.pid + p.inputCtr);
        Bytes iv(16);
        memcpy(iv.data(), kRiv.data(), 8);
        for (int i = 0; i < 4; ++i) iv[4 + i] ^= static_cast<uint8_t>(p.streamCtr >> (24 - 8 * i));
        for (int i = 0; i < 8; ++i) iv[8 + i] = static_cast<uint8_t>(p.inputCtr >> (56 - 8 * i));
        Bytes cipher = p.counters ? kvtest::opensslCipher(root.path(), "aes-128-ctr", false, kSessionKey, iv, payload)
                                  : payload;
        Bytes header = kvtest::pesHeader(p.streamCtr, p.inputCtr, p.counters, p.stuffing);
        Bytes pesPlain = header, pesEnc = header;
        pesPlain.insert(pesPlain.end(), payload.begin(), payload.end());
        pesEnc.insert(pesEnc.end(), cipher.begin(), cipher.end());
        auto a = packetize(p.pid, pesPlain, afPattern);
        auto b = packetize(p.pid, pesEnc, afPattern);
        plain->insert(plain->end(), a.begin(), a.end());
        enc->insert(enc->end(), b.begin(), b.end());
    }
    static Bytes join(const std::vector<Bytes>& packets) {
        Bytes b;
        for (const auto& p : packets) b.insert(b.end(), p.begin(), p.end());
        return b;
    }
    int decrypt(const Bytes& src, Bytes* dst) {
        dst->assign(src.size(), 0);
        return hd->hapi_HDCP2_decrypt(src.data(), static_cast<uint32_t>(src.size()), dst->data(),
                                      static_cast<uint32_t>(dst->size()), E_HAPI_HDCP2_OUTPUT_TS);
    }

    hapi_hdcp2* hd = nullptr;
};

// A stream of two PIDs, several PES each, varied adaptation fields, clear packets in between.
void buildMixed(Hdcp2Test* t, std::vector<Bytes>* plain, std::vector<Bytes>* enc) {
    std::vector<Bytes> vp, ve, ap, ae;
    t->addPes({0x100, 0x11, 0, 1000}, {0, 7, 0, 33, 1}, &vp, &ve);
    t->addPes({0x100, 0x11, 0xFFFFFFFFull, 517, true, 9}, {2, 0, 0}, &vp, &ve);
    t->addPes({0x100, 0x11, 0x0123456789ABCDEFull, 2000}, {}, &vp, &ve);
    for (int i = 0; i < 5; ++i)
        t->addPes({0x101, 0x22, static_cast<uint64_t>(i) * 1000 + 3, static_cast<size_t>(90 + 47 * i)}, {i * 3u},
                  &ap, &ae);
    const uint8_t pat[8] = {0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00};
    Bytes patPacket = packet(0x0000, true, 0, pat, sizeof(pat));
    Bytes nullPacket(kTs, 0x5A);
    nullPacket[0] = 0x47;
    nullPacket[1] = 0x1F;
    nullPacket[2] = 0xFF;
    nullPacket[3] = 0x10;
    Bytes afOnly(kTs, 0xFF);
    afOnly[0] = 0x47;
    afOnly[1] = 0x01;
    afOnly[2] = 0x00;
    afOnly[3] = 0x20;
    afOnly[4] = 183;
    size_t v = 0, a = 0, k = 0;
    while (v < vp.size() || a < ap.size()) {
        for (int i = 0; i < 3 && v < vp.size(); ++i, ++v) {
            plain->push_back(vp[v]);
            enc->push_back(ve[v]);
        }
        if (a < ap.size()) {
            plain->push_back(ap[a]);
            enc->push_back(ae[a++]);
        }
        const Bytes& extra = (k++ % 3 == 0) ? patPacket : (k % 3 == 1 ? nullPacket : afOnly);
        plain->push_back(extra);
        enc->push_back(extra);
    }
}

}  // namespace

TEST(Hdcp2Counters, PrivateDataLayout) {
    struct Case {
        uint32_t s;
        uint64_t i;
    };
    const Case cases[] = {{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull}, {0x80000001u, 0x8000000000000001ull},
                          {0x12345678u, 0x0123456789ABCDEFull}, {0x40000000u, 0x7FFFull << 30}};
    for (const auto& c : cases) {
        uint32_t s = 0;
        uint64_t i = 0;
        hapi_hdcp2::parseCounter(privateData(c.s, c.i).data(), &s, &i);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(i, c.i);
    }
}

TEST_F(Hdcp2Test, TwoPacketsShareOneKeystream) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 7, 42, 153 + 184}, {}, &plain, &enc);
    ASSERT_EQ(plain.size(), 2u);
    Bytes out;
    EXPECT_EQ(decrypt(join(enc), &out), 376);
    EXPECT_EQ(out, join(plain));
}

TEST_F(Hdcp2Test, InterleavedPidsDecryptWholeOrPacketByPacket) {
    std::vector<Bytes> plain, enc;
    buildMixed(this, &plain, &enc);
    const Bytes src = join(enc), expected = join(plain);

    Bytes out;
    EXPECT_EQ(decrypt(src, &out), static_cast<int>(src.size()));
    EXPECT_EQ(out, expected);

    // In place, one packet per call, the riv set again half way (the counters carry on).
    Bytes buf = src;
    for (size_t off = 0; off < buf.size(); off += kTs) {
        if (off == (buf.size() / kTs / 2) * kTs) hd->hapi_HDCP2_SetRiv(kRiv.data());
        ASSERT_EQ(hd->hapi_HDCP2_decrypt(buf.data() + off, kTs, buf.data() + off, kTs, E_HAPI_HDCP2_OUTPUT_TS), 188);
    }
    EXPECT_EQ(buf, expected);

    // Uneven call sizes, source and destination apart.
    Bytes dst(src.size());
    for (size_t off = 0, step = 1; off < src.size(); off += step * kTs, step = step % 4 + 1) {
        size_t n = std::min(step * kTs, src.size() - off);
        ASSERT_EQ(hd->hapi_HDCP2_decrypt(src.data() + off, static_cast<uint32_t>(n), dst.data() + off,
                                         static_cast<uint32_t>(n), E_HAPI_HDCP2_OUTPUT_TS),
                  static_cast<int>(n));
    }
    EXPECT_EQ(dst, expected);
}

TEST_F(Hdcp2Test, LostSyncStopsAtTheBadPacket) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 1, 2, 153 + 184 * 3}, {}, &plain, &enc);
    enc[2][0] = 0x48;
    Bytes src = join(enc), out;
    EXPECT_EQ(decrypt(src, &out), 0);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 376), join({plain[0], plain[1]}));
    EXPECT_EQ(Bytes(out.begin() + 376, out.end()), Bytes(src.begin() + 376, src.end()));
}

// A packet of zeros has no sync byte either, wherever it comes: first of all, or after a PES
// without counters has ended the PID's encrypted run.
TEST_F(Hdcp2Test, ZeroPacketIsLostSyncWhereverItComes) {
    struct Case {
        const char* what;
        bool encryptedBefore;
        bool clearPesBefore;
    } cases[] = {{"first packet", false, false}, {"after a clear PES", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> plain, enc;
        if (c.encryptedBefore) addPes({0x100, 1, 2, 400}, {}, &plain, &enc);
        if (c.clearPesBefore) addPes({0x100, 1, 2, 400, false}, {}, &plain, &enc);
        const size_t good = enc.size() * kTs;
        enc.push_back(Bytes(kTs, 0));
        enc.push_back(Bytes(kTs, 0));
        Bytes src = join(enc), out;
        EXPECT_EQ(decrypt(src, &out), 0);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + good), join(plain));
        EXPECT_EQ(Bytes(out.begin() + good, out.end()), Bytes(src.begin() + good, src.end()));
    }
}

TEST_F(Hdcp2Test, PesWithoutCountersLeavesThePidAlone) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 1, 2, 400, false}, {}, &plain, &enc);
    const size_t clearCount = enc.size();
    addPes({0x100, 1, 2, 400}, {}, &plain, &enc);
    Bytes src = join(enc), out;
    EXPECT_EQ(decrypt(src, &out), static_cast<int>(src.size()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + clearCount * kTs), Bytes(src.begin(), src.begin() + clearCount * kTs));
    EXPECT_EQ(out, join(plain));

    // Payload of a PID that never started a PES passes through.
    Bytes stray = packet(0x300, false, 0, src.data() + 4, 184);
    EXPECT_EQ(decrypt(stray, &out), 188);
    EXPECT_EQ(out, stray);
}

TEST_F(Hdcp2Test, MalformedLengthsLeaveThePacket) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 1, 2, 153 + 184 * 2}, {}, &plain, &enc);
    Bytes badAf = enc[1];
    badAf[3] = 0x30;
    badAf[4] = 200;  // adaptation field beyond the packet
    Bytes out;
    ASSERT_EQ(decrypt(enc[0], &out), 188);
    EXPECT_EQ(decrypt(badAf, &out), 188);
    EXPECT_EQ(out, badAf);

    Bytes badPes = enc[0];
    badPes[12] = 250;  // PES_header_data_length beyond the packet
    Bytes src = join({badPes, enc[1], enc[2]});
    EXPECT_EQ(decrypt(src, &out), static_cast<int>(src.size()));
    EXPECT_EQ(out, src);
}

TEST_F(Hdcp2Test, DestinationLengthIsRespected) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 1, 2, 153 + 184 * 2}, {}, &plain, &enc);
    Bytes src = join(enc);
    src.resize(src.size() + 50, 0x47);  // a trailing partial packet is not processed
    Bytes dst(376 + 100 + 16, 0xEE);
    EXPECT_EQ(hd->hapi_HDCP2_decrypt(src.data(), static_cast<uint32_t>(src.size()), dst.data(), 376 + 100,
                                     E_HAPI_HDCP2_OUTPUT_TS),
              376);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 376), join({plain[0], plain[1]}));
    EXPECT_EQ(Bytes(dst.begin() + 476, dst.end()), Bytes(16, 0xEE));
}

TEST_F(Hdcp2Test, Lifecycle) {
    std::vector<Bytes> plain, enc;
    addPes({0x100, 1, 2, 100}, {}, &plain, &enc);
    Bytes out;
    EXPECT_FALSE(hd->hapi_HDCP2_Init(false));
    EXPECT_EQ(hd->hapi_HDCP2_decrypt(enc[0].data(), 188, out.data(), 0, static_cast<E_HAPI_HDCP2_OUTPUT_FORMAT>(1)),
              0);
    hd->hapi_HDCP2_Exit();
    out.assign(188, 0);
    EXPECT_EQ(hd->hapi_HDCP2_decrypt(enc[0].data(), 188, out.data(), 188, E_HAPI_HDCP2_OUTPUT_TS), 0);
    EXPECT_TRUE(hd->hapi_HDCP2_Init(true));
    EXPECT_EQ(decrypt(enc[0], &out), 188);
    EXPECT_EQ(out, plain[0]);
}

TEST_F(Hdcp2Test, KeyFile) {
    unsigned char buf[64];
    unsigned int len = sizeof(buf);
    EXPECT_FALSE(hd->GetDecryptedHdcp2Key(buf, len));

    SecureStore store;
    Bytes key(4 + 40);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(store.Write_SecureFile("/data/hdcp2_key.bin", key.data(), 44, 0x02), 44);
    len = sizeof(buf);
    ASSERT_TRUE(hd->GetDecryptedHdcp2Key(buf, len));
    EXPECT_EQ(len, 40u);
    EXPECT_EQ(Bytes(buf, buf + 40), Bytes(key.begin() + 4, key.end()));

    len = 39;  // too small
    EXPECT_FALSE(hd->GetDecryptedHdcp2Key(buf, len));

    ASSERT_EQ(store.Write_SecureFile("/data/other_key.bin", key.data(), 20, 0x02), 20);
    ASSERT_EQ(property_set("net.wfd.hdcp.path", "/data/other_key.bin"), 0);
    len = sizeof(buf);
    ASSERT_TRUE(hd->GetDecryptedHdcp2Key(buf, len));
    EXPECT_EQ(len, 16u);
    // A relative or climbing path is not followed.
    for (const char* p : {"data/other_key.bin", "/data/../data/other_key.bin"}) {
        ASSERT_EQ(property_set("net.wfd.hdcp.path", p), 0);
        len = sizeof(buf);
        ASSERT_TRUE(hd->GetDecryptedHdcp2Key(buf, len)) << p;
        EXPECT_EQ(len, 40u) << p;
    }
    ASSERT_EQ(property_set("net.wfd.hdcp.path", "0"), 0);
    len = sizeof(buf);
    EXPECT_TRUE(hd->GetDecryptedHdcp2Key(buf, len));
    EXPECT_EQ(len, 40u);
}

// Every AES engine this CPU has decrypts the same streams alike, also where the 64-bit input
// counter wraps inside a run of blocks (it never carries into the riv half, unlike openssl's CTR,
// so the expected bytes are made in two pieces), and for every payload length from 1 to 184 bytes
// at the offsets into the keystream that these lengths lead to.
TEST_F(Hdcp2Test, EveryAesEngineDecryptsAlike) {
    std::vector<Bytes> plain, enc;
    buildMixed(this, &plain, &enc);
    std::vector<size_t> everyLength;
    for (size_t af = 0; af < kTs - 5; ++af) everyLength.push_back(af);
    addPes({0x300, 0x33, 0x0FEDCBA987654321ull, 17000}, everyLength, &plain, &enc);

    const uint64_t nearWrap = 0xFFFFFFFFFFFFFFFBull;  // 5 blocks before the wrap
    const uint32_t streamCtr = 0x01020304;
    Bytes payload(2000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 29 + 1);
    Bytes ivA(16), ivB(16);
    memcpy(ivA.data(), kRiv.data(), 8);
    for (int i = 0; i < 4; ++i) ivA[4 + i] ^= static_cast<uint8_t>(streamCtr >> (24 - 8 * i));
    ivB = ivA;
    for (int i = 0; i < 8; ++i) ivA[8 + i] = static_cast<uint8_t>(nearWrap >> (56 - 8 * i));
    const size_t before = 5 * 16;
    Bytes cipher = kvtest::opensslCipher(root.path(), "aes-128-ctr", false, kSessionKey, ivA,
                                         Bytes(payload.begin(), payload.begin() + before));
    const Bytes rest = kvtest::opensslCipher(root.path(), "aes-128-ctr", false, kSessionKey, ivB,
                                             Bytes(payload.begin() + before, payload.end()));
    cipher.insert(cipher.end(), rest.begin(), rest.end());
    Bytes pesPlain = kvtest::pesHeader(streamCtr, nearWrap), pesEnc = pesPlain;
    pesPlain.insert(pesPlain.end(), payload.begin(), payload.end());
    pesEnc.insert(pesEnc.end(), cipher.begin(), cipher.end());
    for (const Bytes& p : packetize(0x200, pesPlain, {})) plain.push_back(p);
    for (const Bytes& p : packetize(0x200, pesEnc, {})) enc.push_back(p);
    const Bytes src = join(enc), expected = join(plain);

    for (const char* engine : {"evp", "aesni", "vaes", "vaes512"}) {
        SCOPED_TRACE(engine);
        hapi_hdcp2::DestroyInstance();
        ASSERT_EQ(setenv("HOST_KEYVAULT_AES", engine, 1), 0);
        hd = hapi_hdcp2::GetInstance();
        ASSERT_NE(hd, nullptr);
        hd->hapi_HDCP2_SetKey(kSessionKey.data());
        hd->hapi_HDCP2_SetRiv(kRiv.data());
        Bytes out;
        EXPECT_EQ(decrypt(src, &out), static_cast<int>(src.size()));
        EXPECT_EQ(out, expected);
        // A new key takes effect at once (the engines keep their own key schedule).
        const uint8_t other[16] = {1};
        hd->hapi_HDCP2_SetKey(other);
        EXPECT_EQ(decrypt(src, &out), static_cast<int>(src.size()));
        EXPECT_NE(out, expected);
    }
    unsetenv("HOST_KEYVAULT_AES");
}

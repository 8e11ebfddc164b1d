/*
 * Tests the store at two levels: whole records through Write_SecureFile and Read_SecureFile, and
 * the file layer beneath them with its open, seek, read, write and close calls. A stored file is a
 * 64-byte clear header followed by an encrypted body; a record adds its own 32-byte inner header,
 * the data, optional padding and a 32-byte digest inside that body. The helpers rebuild this
 * format with the openssl command line, so the library is compared with a second implementation in
 * both directions. The remaining tests cover modes, overwriting, damaged files and writes that
 * fail midway.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "KeyvaultFixture.h"
#include "SecureStore.h"
#include "testing/FullDisk.h"

using kvtest::Bytes;
using kvtest::toHex;

namespace {

// Exactly 32 and 16 characters; both are copied into the headers without their closing zero.
const char kOuterMagic[] = "HALVO_SECURE_STORE_FILE_MAGIC_ID";
const char kInnerMagic[] = "INNER_HALVO_FILE";

// The i >> 8 term is needed because 31 * 256 is a multiple of 256, so the bytes would otherwise
// repeat with each 256-byte chunk. With seed 1, byte 0 is 1 and byte 256 is 2, so swapped or
// repeated chunks show up.
Bytes pattern(size_t n, uint8_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
    return b;
}

// A record's inner header: padding count, padding mode, digest kind, magic.
Bytes innerHeader(uint16_t count, uint8_t mode, uint8_t kind) {
    Bytes h(32, 0);
    // The count is stored low byte first; bytes 4 to 15 stay zero.
    h[0] = count & 0xFF;
    h[1] = count >> 8;
    h[2] = mode;
    h[3] = kind;
    memcpy(h.data() + 16, kInnerMagic, 16);
    return h;
}

Bytes storeKey() { return Bytes(kvtest::kStoreKey, kvtest::kStoreKey + 16); }
Bytes hmacKey() { return Bytes(kvtest::kHmacKey, kvtest::kHmacKey + 32); }

// Splits a record's flags into the choices they stand for: bit 1 is ECB instead of CBC, bit 2 the
// store key, bit 4 SHA-256 instead of HMAC. Bit 8 works the other way round and switches padding
// off. Flags 6, for example, mean CBC, store key, SHA-256 and padding.
struct Layout {
    bool ecb, storeKey, sha, padded;
    explicit Layout(uint8_t flags)
        : ecb(flags & 1), storeKey(flags & 2), sha(flags & 4), padded((flags & 8) == 0) {}
    // The leading :: is needed because the member of the same name hides the function.
    Bytes key() const { return storeKey ? ::storeKey() : Bytes(16, 0); }
    // Padding is 1 to 16 bytes and never 0: length 15 gets 1, length 16 gets 16. Even empty data
    // therefore leaves 16 bytes for the digest to cover.
    uint32_t pad(uint32_t len) const { return padded ? 16 - len % 16 : 0; }
};

class SecureStoreTest : public kvtest::KeyvaultTest {
protected:
    Bytes fileBytes(const std::string& boardPath) {
        Bytes b;
        EXPECT_TRUE(kvtest::readFile(host(boardPath), &b));
        return b;
    }
    // The body of a store file, chunk by chunk through `openssl enc`.
    Bytes cliBody(const Bytes& file, const Layout& l, bool decrypt) {
        Bytes body(file.begin() + 64, file.end());
        // ECB treats each block on its own, so chunk borders make no difference and one openssl
        // run is enough.
        if (l.ecb) return kvtest::opensslCipher(root.path(), "aes-128-ecb", decrypt, l.key(), Bytes(), body);
        Bytes out;
        // In CBC the chain starts again with the same IV at each 256-byte chunk, so each chunk
        // takes its own openssl run.
        for (size_t off = 0; off < body.size(); off += 256) {
            Bytes chunk(body.begin() + off, body.begin() + std::min(body.size(), off + 256));
            Bytes part = kvtest::opensslCipher(root.path(), "aes-128-cbc", decrypt, l.key(), Bytes(16, 0), chunk);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    // Builds the clear outer header. The tail count, low byte first, says how many filler bytes at
    // the end of the body do not belong to the content; the magic fills the second half.
    Bytes header(uint16_t tail, uint8_t cipher, uint8_t digest, uint8_t keySel) {
        Bytes h(64, 0);
        h[0] = tail & 0xFF;
        h[1] = tail >> 8;
        h[2] = cipher;
        h[3] = digest;
        h[4] = keySel;
        memcpy(h.data() + 32, kOuterMagic, 32);
        return h;
    }
    // A store file built with the CLI around `content` (the record as it is to be stored).
    Bytes cliFile(const Bytes& content, const Layout& l, uint8_t outerDigest) {
        Bytes padded = content;
        // Rounds the content up to whole 16-byte blocks: 300 bytes become 256 + 48 = 304, and the
        // header records a tail of 4.
        padded.resize((content.size() / 256) * 256 + ((content.size() % 256 + 15) / 16) * 16, 0);
        Bytes file = header(static_cast<uint16_t>(padded.size() - content.size()), l.ecb ? 1 : 2, outerDigest,
                            l.storeKey ? 1 : 2);
        // cliBody skips the first 64 bytes, so the header goes in front of the plain content as
        // well.
        Bytes plainFile = file;
        plainFile.insert(plainFile.end(), padded.begin(), padded.end());
        Bytes body = cliBody(plainFile, l, false);
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
    // Writes `data` through the file layer into a new file; a `cipher` or `keySel` of 0 keeps what a
    // new file gets.
    void writeRaw(const char* boardPath, const Bytes& data, uint8_t cipher = 0, uint8_t keySel = 0) {
        // Cipher and key are set between open and the first write, so that the data is stored with
        // them. The asserts only leave this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        SecureStore::SFILE* f = store._Open_SecureFile(boardPath, "w");
        ASSERT_NE(f, nullptr);
        if (cipher != 0) f->u8Cipher = cipher;
        if (keySel != 0) f->u8KeySel = keySel;
        const auto len = static_cast<uint32_t>(data.size());
        ASSERT_EQ(store._Write_SecureFile(f, data.data(), len), static_cast<int64_t>(len));
        ASSERT_EQ(store._Close_SecureFile(f), 1);
    }
    SecureStore store;
};

// Lengths around the 16-byte block and the 256-byte chunk. The headers inside the body shift the
// borders: 224 bytes of data end a chunk, as 32 + 224 = 256, and 192 bytes without padding fill
// one together with the digest, as 32 + 192 + 32 = 256.
const uint32_t kLengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 191, 192, 207, 208, 223, 224, 225, 255, 256, 257, 448, 600};

// Runs a test once per flag combination, with the flags as parameter.
class SecureStoreFlags : public SecureStoreTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// What the library writes decodes with the openssl command line, byte by byte.
TEST_P(SecureStoreFlags, WrittenFileDecodesWithTheCli) {
    const uint8_t flags = static_cast<uint8_t>(GetParam());
    const Layout l(flags);
    for (uint32_t len : kLengths) {
        SCOPED_TRACE("length " + std::to_string(len));
        // Using the length as seed makes each file's data differ from the one it replaces, so
        // stale content cannot pass.
        const Bytes data = pattern(len, static_cast<uint8_t>(len));
        const uint8_t none = 0;
        // data() of an empty vector may be null, and a null source is refused with
        // ERR_NULL_BUFFER, so a real address is passed for length 0.
        const uint8_t* src = len == 0 ? &none : data.data();
        if (len == 0 && !l.padded && !l.sha) {
            // Nothing to authenticate: the HMAC helper refuses empty input.
            EXPECT_EQ(store.Write_SecureFile("/Customer/x.dat", src, len, flags), SecureStore::ERR_HMAC);
            continue;
        }
        ASSERT_EQ(store.Write_SecureFile("/Customer/x.dat", src, len, flags), len);
        const Bytes file = fileBytes("/Customer/x.dat");
        const uint32_t pad = l.pad(len);
        // Length 17 without padding gives a record of 32 + 17 + 0 + 32 = 81 bytes and a tail of
        // 15, so the file has 64 + 96 = 160 bytes.
        const uint32_t record = 32 + len + pad + 32;
        const uint32_t tail = (16 - record % 16) % 16;
        ASSERT_EQ(file.size(), 64 + record + tail);
        // The outer header counts the tail after the record, while the inner header counts the
        // padding between data and digest.
        EXPECT_EQ(file[0] | (file[1] << 8), tail);
        EXPECT_EQ(file[2], l.ecb ? 1 : 2);
        EXPECT_EQ(file[3], 0);  // outer digest kind: set by off-line tools only
        EXPECT_EQ(file[4], l.storeKey ? 1 : 2);
        EXPECT_EQ(Bytes(file.begin() + 5, file.begin() + 32), Bytes(27, 0));
        EXPECT_EQ(memcmp(file.data() + 32, kOuterMagic, 32), 0);

        const Bytes plain = cliBody(file, l, true);
        ASSERT_EQ(plain.size(), record + tail);
        EXPECT_EQ(plain[0] | (plain[1] << 8), pad);
        EXPECT_EQ(plain[2], l.padded ? 1 : 2);
        EXPECT_EQ(plain[3], l.sha ? 1 : 2);
        EXPECT_EQ(Bytes(plain.begin() + 4, plain.begin() + 16), Bytes(12, 0));
        EXPECT_EQ(memcmp(plain.data() + 16, kInnerMagic, 16), 0);
        EXPECT_EQ(Bytes(plain.begin() + 32, plain.begin() + 32 + len), data);
        // The digest covers the data and its padding, but neither the inner header nor the tail.
        const Bytes covered(plain.begin() + 32, plain.begin() + 32 + len + pad);
        EXPECT_EQ(Bytes(covered.begin() + len, covered.end()), Bytes(pad, 0));
        Bytes hk = hmacKey();
        const Bytes digest = kvtest::opensslDigest(root.path(), covered, l.sha ? nullptr : &hk);
        // Compared as hex so that a mismatch prints readably.
        EXPECT_EQ(toHex(Bytes(plain.begin() + 32 + len + pad, plain.begin() + record)), toHex(digest));
        EXPECT_EQ(Bytes(plain.begin() + record, plain.end()), Bytes(tail, 0));

        // Eight spare bytes show that the returned length is that of the data, not of the buffer,
        // and keep the pointer usable for length 0.
        Bytes back(len + 8, 0xEE);
        EXPECT_EQ(store.Read_SecureFile("/Customer/x.dat", back.data(), static_cast<uint32_t>(back.size())), len);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + len), data);
        EXPECT_EQ(store.Get_SecureFileLength("/Customer/x.dat"), len);
    }
}

// Files built with the CLI (outer digest byte 0, as the library writes it) read back.
TEST_P(SecureStoreFlags, CliBuiltFileReadsBack) {
    const uint8_t flags = static_cast<uint8_t>(GetParam());
    const Layout l(flags);
    Bytes hk = hmacKey();
    for (uint32_t len : {0u, 15u, 16u, 200u, 300u, 600u}) {
        SCOPED_TRACE("length " + std::to_string(len));
        const Bytes data = pattern(len, 7);
        const uint32_t pad = l.pad(len);
        if (len == 0 && !l.padded && !l.sha) continue;  // cannot be authenticated (see above)
        // Builds the record in its stored order: inner header, data with padding, digest. The
        // digest is computed before encryption, over the padded data.
        Bytes content = innerHeader(static_cast<uint16_t>(pad), l.padded ? 1 : 2, l.sha ? 1 : 2);
        Bytes covered = data;
        covered.resize(len + pad, 0);
        content.insert(content.end(), covered.begin(), covered.end());
        Bytes digest = kvtest::opensslDigest(root.path(), covered, l.sha ? nullptr : &hk);
        content.insert(content.end(), digest.begin(), digest.end());
        ASSERT_TRUE(kvtest::writeFile(host("/Customer/cli.dat"), cliFile(content, l, 0)));

        Bytes back(len + 1);
        EXPECT_EQ(store.Read_SecureFile("/Customer/cli.dat", back.data(), static_cast<uint32_t>(back.size())), len);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + len), data);
        EXPECT_EQ(store.Get_SecureFileLength("/Customer/cli.dat"), len);
    }
    // Without an inner record, an outer digest covers the whole content.
    for (uint8_t outer : {1, 2}) {
        // Kind 1 is SHA-256 and kind 2 HMAC. The content is 270 + 32 = 302 bytes, stored as 304
        // with a tail of 2; a read returns 270, leaving the digest out.
        const Bytes data = pattern(270, 3);
        Bytes content = data;
        Bytes digest = kvtest::opensslDigest(root.path(), data, outer == 2 ? &hk : nullptr);
        content.insert(content.end(), digest.begin(), digest.end());
        ASSERT_TRUE(kvtest::writeFile(host("/Customer/outer.dat"), cliFile(content, l, outer)));
        Bytes back(300);
        EXPECT_EQ(store.Read_SecureFile("/Customer/outer.dat", back.data(), 300), 270);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + 270), data);
        // The file is built again after the change, so it decrypts cleanly and only the digest can
        // give it away.
        content.back() ^= 1;
        ASSERT_TRUE(kvtest::writeFile(host("/Customer/outer.dat"), cliFile(content, l, outer)));
        EXPECT_EQ(store.Read_SecureFile("/Customer/outer.dat", back.data(), 300), SecureStore::ERR_DIGEST);
    }
}

// A damaged byte anywhere never yields other data as a success: body and magic give -5.
TEST_P(SecureStoreFlags, TamperingIsDetected) {
    const uint8_t flags = static_cast<uint8_t>(GetParam());
    for (uint32_t len : {15u, 300u}) {
        const Bytes data = pattern(len, 9);
        ASSERT_EQ(store.Write_SecureFile("/Customer/t.dat", data.data(), len, flags), len);
        const Bytes good = fileBytes("/Customer/t.dat");
        // Goes over the whole file including its header; for length 15 that is 144 bytes, each
        // with its lowest and its highest bit flipped.
        for (size_t i = 0; i < good.size(); ++i) {
            for (uint8_t mask : {0x01, 0x80}) {
                Bytes bad = good;
                bad[i] ^= mask;
                ASSERT_TRUE(kvtest::writeFile(host("/Customer/t.dat"), bad));
                Bytes back(len);
                int64_t rc = store.Read_SecureFile("/Customer/t.dat", back.data(), len);
                // From byte 32 on come the magic and the body, where damage must give a digest
                // error. The fields before it may cause another error, or no error where the byte
                // does not matter, but a success must then return the original data.
                if (i >= 32) {
                    EXPECT_EQ(rc, SecureStore::ERR_DIGEST) << "byte " << i << " mask " << int(mask);
                } else if (rc >= 0) {
                    EXPECT_EQ(rc, len) << "byte " << i;
                    EXPECT_EQ(back, data) << "byte " << i;
                }
            }
        }
    }
}

// The end of Range is excluded, so the flags run from 0 to 15.
INSTANTIATE_TEST_SUITE_P(AllFlags, SecureStoreFlags, ::testing::Range(0, 16));

TEST_F(SecureStoreTest, RecordSizes) {
    const uint8_t d15[] = "123456789:;<=>?";
    // 15 bytes take 1 byte of padding: 64 + 32 + 16 + 32 = 144. The record of 80 bytes is already
    // whole blocks, so the tail is 0.
    ASSERT_EQ(store.Write_SecureFile("/Customer/a.dat", d15, 15, 0), 15);
    Bytes f = fileBytes("/Customer/a.dat");
    EXPECT_EQ(f.size(), 144u);
    EXPECT_EQ(f[0] | (f[1] << 8), 0);
    uint8_t back[15];
    EXPECT_EQ(store.Read_SecureFile("/Customer/a.dat", back, 15), 15);
    EXPECT_EQ(memcmp(back, d15, 15), 0);

    // A length that is already a multiple of 16 gets a full extra block, so the record is 32 + 16
    // + 16 + 32 = 96 bytes.
    const Bytes d16 = pattern(16);
    ASSERT_EQ(store.Write_SecureFile("/Customer/b.dat", d16.data(), 16, 0), 16);
    EXPECT_EQ(fileBytes("/Customer/b.dat").size(), 64u + 96u);
}

// A file that is not in the store's format is read as it is, even one shorter than the 64-byte
// header. Opening it for update works, but a write is refused.
TEST_F(SecureStoreTest, ClearFiles) {
    const Bytes clear = pattern(40, 5);
    ASSERT_TRUE(kvtest::writeFile(host("/Customer/clear.dat"), clear));
    Bytes back(64, 0);
    EXPECT_EQ(store.Read_SecureFile("/Customer/clear.dat", back.data(), 64), 40);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 40), clear);

    // Never mixed with encrypted chunks.
    for (const char* mode : {"r+", "a", "a+"}) {
        SecureStore::SFILE* f = store._Open_SecureFile("/Customer/clear.dat", mode);
        ASSERT_NE(f, nullptr) << mode;
        EXPECT_EQ(store._Write_SecureFile(f, clear.data(), 4), SecureStore::ERR_MODE) << mode;
        EXPECT_EQ(store._Close_SecureFile(f), 1);
    }
    // The refused writes and the closes must not have touched the file either.
    EXPECT_EQ(fileBytes("/Customer/clear.dat"), clear);
}

TEST_F(SecureStoreTest, ModesAndArguments) {
    EXPECT_EQ(store._Open_SecureFile("/Customer/m.dat", "x"), nullptr);
    EXPECT_EQ(store._Open_SecureFile(nullptr, "r"), nullptr);
    EXPECT_EQ(store._Open_SecureFile("/Customer/m.dat", nullptr), nullptr);
    EXPECT_EQ(store._Open_SecureFile("/Customer/missing.dat", "r"), nullptr);
    // A folder is refused as well, although it exists.
    EXPECT_EQ(store._Open_SecureFile("/Customer", "r"), nullptr);

    const Bytes data = pattern(20);
    ASSERT_EQ(store.Write_SecureFile("/Customer/m.dat", data.data(), 20, 3), 20);
    struct Case {
        const char* mode;
        bool read, write;
    };
    // Binary and plain spellings of a mode must behave alike; "r+" and the '+' forms allow both
    // directions.
    const Case cases[] = {{"wb", false, true}, {"w", false, true}, {"w+", true, true}, {"ab", false, true},
                          {"a", false, true},  {"a+", true, true}, {"r+", true, true}, {"rb", true, false},
                          {"r", true, false}};
    for (const auto& c : cases) {
        SecureStore::SFILE* f = store._Open_SecureFile("/Customer/m.dat", c.mode);
        ASSERT_NE(f, nullptr) << c.mode;
        uint8_t buf[8] = {0};
        // Append modes may start at the end, so the read is first moved to the start.
        store._Seek_SecureFile(f, 0, E_ORIGIN_SET);
        int64_t rr = store._Read_SecureFile(f, buf, 8);
        // Only a result of 0 or more is required, because "w+" has just emptied the file and has
        // nothing to return.
        if (c.read) EXPECT_GE(rr, 0) << c.mode;
        else EXPECT_EQ(rr, SecureStore::ERR_MODE) << c.mode;
        int64_t wr = store._Write_SecureFile(f, data.data(), 4);
        if (c.write) EXPECT_EQ(wr, 4) << c.mode;
        else EXPECT_EQ(wr, SecureStore::ERR_MODE) << c.mode;
        EXPECT_EQ(store._Close_SecureFile(f), 1);
        // The open or the write above has changed the file, so the next mode gets a fresh record.
        ASSERT_EQ(store.Write_SecureFile("/Customer/m.dat", data.data(), 20, 3), 20);
    }

    uint8_t buf[4];
    EXPECT_EQ(store.Write_SecureFile(nullptr, buf, 4, 0), SecureStore::ERR_NULL_NAME_WRITE);
    EXPECT_EQ(store.Write_SecureFile("/Customer/n.dat", nullptr, 4, 0), SecureStore::ERR_NULL_BUFFER);
    EXPECT_EQ(store.Read_SecureFile(nullptr, buf, 4), SecureStore::ERR_NULL_FILE);
    EXPECT_EQ(store.Read_SecureFile("/Customer/m.dat", nullptr, 4), SecureStore::ERR_NULL_BUFFER);
    EXPECT_EQ(store.Read_SecureFile("/Customer/missing.dat", buf, 4), SecureStore::ERR_OPEN);
    EXPECT_EQ(store.Get_SecureFileLength("/Customer/missing.dat"), SecureStore::ERR_OPEN);
    // An existing file without content has its own error, different from a missing one.
    ASSERT_TRUE(kvtest::writeFile(host("/Customer/empty.dat"), Bytes()));
    EXPECT_EQ(store.Read_SecureFile("/Customer/empty.dat", buf, 4), SecureStore::ERR_EMPTY);
    // Close returns 1 on success and 0 on failure, unlike the negative codes of the read and write
    // calls.
    EXPECT_EQ(store._Close_SecureFile(nullptr), 0);
    EXPECT_EQ(store._Read_SecureFile(nullptr, buf, 4), SecureStore::ERR_NULL_FILE);
    EXPECT_EQ(store._Write_SecureFile(nullptr, buf, 4), SecureStore::ERR_NULL_FILE);
}

TEST_F(SecureStoreTest, ReadsNeverCopyMoreThanAsked) {
    const Bytes data = pattern(100);
    ASSERT_EQ(store.Write_SecureFile("/Customer/s.dat", data.data(), 100, 2), 100);
    Bytes back(20, 0xEE);
    // The result is the full data length of 100 although only 10 bytes are copied. A caller has to
    // compare it with the buffer size to notice that data was cut off.
    EXPECT_EQ(store.Read_SecureFile("/Customer/s.dat", back.data(), 10), 100);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 10), Bytes(data.begin(), data.begin() + 10));
    // The 0xEE filler after the requested bytes must survive.
    EXPECT_EQ(Bytes(back.begin() + 10, back.end()), Bytes(10, 0xEE));
}

TEST_F(SecureStoreTest, TwoWritesEqualOneWrite) {
    const Bytes data = pattern(300);
    SecureStore::SFILE* a = store._Open_SecureFile("/Customer/two.dat", "w+");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(store._Write_SecureFile(a, data.data(), 150), 150);
    // This write starts at byte 150 inside the first 256-byte chunk and ends in the second. The
    // first chunk, already on disk in encrypted form, has to be extended without losing its
    // beginning.
    EXPECT_EQ(store._Write_SecureFile(a, data.data() + 150, 150), 150);
    EXPECT_EQ(store._Get_SecureFileLength(a), 300);
    ASSERT_EQ(store._Seek_SecureFile(a, 0, E_ORIGIN_SET), 0);
    Bytes back(300);
    EXPECT_EQ(store._Read_SecureFile(a, back.data(), 300), 300);
    EXPECT_EQ(back, data);
    EXPECT_EQ(store._Close_SecureFile(a), 1);

    SecureStore::SFILE* b = store._Open_SecureFile("/Customer/one.dat", "w+");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(store._Write_SecureFile(b, data.data(), 300), 300);
    EXPECT_EQ(store._Close_SecureFile(b), 1);
    // Comparing the raw files shows that header, tail and chunk borders do not depend on how the
    // data was split into calls.
    EXPECT_EQ(fileBytes("/Customer/two.dat"), fileBytes("/Customer/one.dat"));
}

// Patches a file in place at several positions, then checks its content through the library and
// its bytes against a file written in one go.
TEST_F(SecureStoreTest, OverwritingKeepsTheOtherBytes) {
    struct Case {
        uint32_t initial, pos, len;
    };
    // The cases cover a patch inside one chunk, one across the border at 256 (250 + 20), one that
    // replaces exactly the second chunk (256 + 256), and two that make the file grow: 96 + 10
    // gives 106 bytes and 200 + 100 gives 300.
    const Case cases[] = {{300, 0, 5},   {300, 10, 5},  {300, 250, 20}, {100, 50, 10},  {100, 96, 10},
                          {512, 256, 256}, {600, 100, 400}, {40, 0, 40}, {255, 200, 100}, {16, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.initial) + "/" + std::to_string(c.pos) + "/" + std::to_string(c.len));
        Bytes expected = pattern(c.initial, 11);
        ASSERT_NO_FATAL_FAILURE(writeRaw("/Customer/o.dat", expected));

        const Bytes patch = pattern(c.len, 200);
        SecureStore::SFILE* f = store._Open_SecureFile("/Customer/o.dat", "r+");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(store._Seek_SecureFile(f, c.pos, E_ORIGIN_SET), 0);
        ASSERT_EQ(store._Write_SecureFile(f, patch.data(), c.len), c.len);
        ASSERT_EQ(store._Close_SecureFile(f), 1);
        // A patch that runs past the old end extends the file; one that stays inside leaves the
        // length alone.
        if (expected.size() < c.pos + c.len) expected.resize(c.pos + c.len);
        std::copy(patch.begin(), patch.end(), expected.begin() + c.pos);

        f = store._Open_SecureFile("/Customer/o.dat", "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(store._Get_SecureFileLength(f), static_cast<int64_t>(expected.size()));
        // The read asks for 10 bytes more than exist, so it must stop at the content's end and not
        // return tail filler.
        Bytes back(expected.size() + 10);
        EXPECT_EQ(store._Read_SecureFile(f, back.data(), static_cast<uint32_t>(back.size())),
                  static_cast<int64_t>(expected.size()));
        back.resize(expected.size());
        EXPECT_EQ(back, expected);
        EXPECT_EQ(store._Close_SecureFile(f), 1);
        // Same bytes on disk as a file written in one go.
        ASSERT_NO_FATAL_FAILURE(writeRaw("/Customer/ref.dat", expected));
        EXPECT_EQ(fileBytes("/Customer/o.dat"), fileBytes("/Customer/ref.dat"));
    }
}

TEST_F(SecureStoreTest, AppendAndSeek) {
    const Bytes data = pattern(500);
    SecureStore::SFILE* f = store._Open_SecureFile("/Customer/ap.dat", "a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store._Write_SecureFile(f, data.data(), 200), 200);
    EXPECT_EQ(store._Close_SecureFile(f), 1);
    // The second open starts with 200 bytes in a partly filled chunk, and the append has to
    // continue right after them.
    f = store._Open_SecureFile("/Customer/ap.dat", "a+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store._Write_SecureFile(f, data.data() + 200, 300), 300);
    // 100 before the end of 500 is position 400, so a read of 200 returns only the 100 bytes left.
    EXPECT_EQ(store._Seek_SecureFile(f, -100, E_ORIGIN_END), 0);
    Bytes back(200);
    EXPECT_EQ(store._Read_SecureFile(f, back.data(), 200), 100);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 100), Bytes(data.begin() + 400, data.end()));
    // The last read stopped at 500; going back 250 lands on 250, in the middle of the first chunk.
    EXPECT_EQ(store._Seek_SecureFile(f, -250, E_ORIGIN_CUR), 0);
    EXPECT_EQ(store._Read_SecureFile(f, back.data(), 10), 10);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 10), Bytes(data.begin() + 250, data.begin() + 260));
    EXPECT_NE(store._Seek_SecureFile(f, -1, E_ORIGIN_SET), 0);
    // Writing beyond the end would leave a hole.
    EXPECT_EQ(store._Seek_SecureFile(f, 10, E_ORIGIN_END), 0);
    // The seek to 510 itself succeeds; it is the write that is refused, since bytes 500 to 509
    // have no content.
    EXPECT_EQ(store._Write_SecureFile(f, data.data(), 4), SecureStore::ERR_READ);
    EXPECT_EQ(store._Close_SecureFile(f), 1);
}

TEST_F(SecureStoreTest, NewFilesDefaultToCbcWithTheStoreKey) {
    const Bytes data = pattern(20);
    struct Case {
        uint8_t cipher, keySel;  // set on the open file; 0 keeps the default
        uint8_t storedCipher, storedKeySel;
        uint8_t layout;          // record flags that name the same cipher and key
    };
    // The first case leaves the defaults, stored as cipher 2 and key 1; the second picks ECB and
    // the other key on the open file.
    const Case cases[] = {{0, 0, 2, 1, SecureStore::FLAG_STORE_KEY}, {1, 2, 1, 2, SecureStore::FLAG_ECB}};
    for (const auto& c : cases) {
        SCOPED_TRACE("cipher " + std::to_string(c.cipher) + " key " + std::to_string(c.keySel));
        ASSERT_NO_FATAL_FAILURE(writeRaw("/Customer/d.dat", data, c.cipher, c.keySel));
        Bytes file = fileBytes("/Customer/d.dat");
        EXPECT_EQ(file[2], c.storedCipher);
        EXPECT_EQ(file[4], c.storedKeySel);
        // cliBody looks only at the cipher and key of the layout. These files hold raw data
        // without an inner record, so the content starts at byte 0.
        Bytes plain = cliBody(file, Layout(c.layout), true);
        EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 20), data);
    }
}

TEST_F(SecureStoreTest, FilesAreCreatedPrivate) {
    // With no umask in force, the mode 0600 can only come from the library. It is put back before
    // the checks, as it applies to the whole process.
    mode_t old = umask(0);
    const Bytes data = pattern(20);
    EXPECT_EQ(store.Write_SecureFile("/Customer/p1.dat", data.data(), 20, 0), 20);
    // The append open takes a different way to a new file than Write_SecureFile, so both are
    // checked.
    SecureStore::SFILE* f = store._Open_SecureFile("/Customer/p2.dat", "a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store._Close_SecureFile(f), 1);
    umask(old);
    for (const char* p : {"/Customer/p1.dat", "/Customer/p2.dat"}) {
        struct stat st;
        ASSERT_EQ(stat(host(p).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
}

TEST_F(SecureStoreTest, FailuresOfTheStreamAreReported) {
    const Bytes data = pattern(20);
    ASSERT_EQ(store.Write_SecureFile("/Customer/c.dat", data.data(), 20, 0), 20);
    SecureStore::SFILE* f = store._Open_SecureFile("/Customer/c.dat", "r");
    ASSERT_NE(f, nullptr);
    // Closing the descriptor underneath makes the stream's own close fail, and _Close_SecureFile
    // has to pass that on as 0.
    close(fileno(f->fp));
    EXPECT_EQ(store._Close_SecureFile(f), 0);

    // A rewrite that cannot be completed keeps the old record.
    const Bytes big = pattern(6000, 4);
    // 6000 bytes of data cannot fit under a limit of 4096, so the write fails partway.
    testing_support::withFileSizeLimit(4096, [&] {
        EXPECT_LT(store.Write_SecureFile("/Customer/c.dat", big.data(), 6000, 0), 0);
    });
    Bytes back(20);
    EXPECT_EQ(store.Read_SecureFile("/Customer/c.dat", back.data(), 20), 20);
    EXPECT_EQ(back, data);
    // A missing folder.
    EXPECT_EQ(store.Write_SecureFile("/Customer/none/c.dat", data.data(), 20, 0), SecureStore::ERR_OPEN);
}

// Files of older versions, from before the rename, may be links: the link is replaced, whatever
// it points to stays as it was.
TEST_F(SecureStoreTest, RewriteReplacesALinkNotItsTarget) {
    const Bytes other = pattern(30, 8);
    ASSERT_TRUE(kvtest::writeFile(host("/other.bin"), other));
    ASSERT_EQ(symlink(host("/other.bin").c_str(), host("/Customer/l.dat").c_str()), 0);
    const Bytes data = pattern(20);
    ASSERT_EQ(store.Write_SecureFile("/Customer/l.dat", data.data(), 20, 0), 20);
    struct stat st;
    // lstat looks at the entry itself; stat would follow a link and report its target.
    ASSERT_EQ(lstat(host("/Customer/l.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fileBytes("/other.bin"), other);
    Bytes back(20);
    EXPECT_EQ(store.Read_SecureFile("/Customer/l.dat", back.data(), 20), 20);
    EXPECT_EQ(back, data);
}

// The store's folder on a full filesystem: the rewrite fails and the old record reads back.
TEST_F(SecureStoreTest, RewriteIntoAFullFolderKeepsTheOldRecord) {
    if (!testing_support::tmpfsAvailable()) GTEST_SKIP() << "needs root to mount a tmpfs";
    testing_support::onSmallTmpfs(host("/Customer"), 64, [&] {
        const Bytes old = pattern(300, 2);
        ASSERT_EQ(store.Write_SecureFile("/Customer/full.dat", old.data(), 300, 0), 300);
        testing_support::fillUp(host("/Customer"));
        // Shorter than, as long as and longer than the old record: none may fall back to
        // overwriting it in place. The old data is read back after each attempt, so damage is tied
        // to the length that caused it.
        for (uint32_t len : {20u, 300u, 4000u}) {
            const Bytes data = pattern(len, 6);
            EXPECT_LT(store.Write_SecureFile("/Customer/full.dat", data.data(), len, 0), 0) << len;
            Bytes back(300);
            EXPECT_EQ(store.Read_SecureFile("/Customer/full.dat", back.data(), 300), 300) << len;
            EXPECT_EQ(back, old) << len;
        }
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(host("/Customer"))) entries += e.is_regular_file();
        EXPECT_EQ(entries, 2);  // the record and the filler: no temporary file left
    });
}

TEST_F(SecureStoreTest, MalformedFilesFailWithinBounds) {
    const Bytes data = pattern(40);
    ASSERT_EQ(store.Write_SecureFile("/Customer/g.dat", data.data(), 40, 0), 40);
    const Bytes good = fileBytes("/Customer/g.dat");
    uint8_t back[64];

    Bytes bad = good;  // tail padding larger than the body
    // Stored low byte first, this claims a tail of 0x7FFF = 32767 bytes, while the body has only
    // 32 + 48 + 32 = 112. Such a file is refused at open, not later at the read.
    bad[0] = 0xFF;
    bad[1] = 0x7F;
    ASSERT_TRUE(kvtest::writeFile(host("/Customer/g.dat"), bad));
    EXPECT_EQ(store._Open_SecureFile("/Customer/g.dat", "r"), nullptr);
    EXPECT_EQ(store.Read_SecureFile("/Customer/g.dat", back, 64), SecureStore::ERR_OPEN);

    bad = good;  // body ends inside a block
    // One byte less leaves a body of 111 bytes, which is not a whole number of 16-byte blocks.
    bad.resize(bad.size() - 1);
    ASSERT_TRUE(kvtest::writeFile(host("/Customer/g.dat"), bad));
    EXPECT_EQ(store.Read_SecureFile("/Customer/g.dat", back, 64), SecureStore::ERR_READ);
    // Now 96 bytes of body remain. They decrypt without complaint, so the digest is what must
    // reject the file.
    bad.resize(good.size() - 16);  // whole blocks missing: the digest no longer matches
    ASSERT_TRUE(kvtest::writeFile(host("/Customer/g.dat"), bad));
    EXPECT_EQ(store.Read_SecureFile("/Customer/g.dat", back, 64), SecureStore::ERR_DIGEST);

    // Records written raw through the file layer (ECB, zero key, SHA-256).
    Bytes shortRecord = innerHeader(0, 2, 1);  // says it carries a digest, has none
    // Only 10 bytes follow the 32-byte inner header, fewer than the 32 a digest takes; computing
    // the data length without a check would go below zero.
    shortRecord.resize(42, 0x33);
    ASSERT_NO_FATAL_FAILURE(writeRaw("/Customer/r.dat", shortRecord, 1, 2));
    EXPECT_EQ(store.Read_SecureFile("/Customer/r.dat", back, 64), SecureStore::ERR_DIGEST);

    Bytes padBeyond = innerHeader(16, 1, 1);  // 16 padding bytes claimed, 8 present
    Bytes covered(8, 0);
    uint8_t digest[32];
    // The digest is correct for the 8 bytes present, so the record can only fail because of its
    // padding count.
    ASSERT_TRUE(CryptoApi::GetInstance()->DoSHA256(covered.data(), 8, digest));
    padBeyond.insert(padBeyond.end(), covered.begin(), covered.end());
    padBeyond.insert(padBeyond.end(), digest, digest + 32);
    ASSERT_NO_FATAL_FAILURE(writeRaw("/Customer/r.dat", padBeyond, 1, 2));
    EXPECT_EQ(store.Read_SecureFile("/Customer/r.dat", back, 64), SecureStore::ERR_DIGEST);
}

TEST_F(SecureStoreTest, HmacHelpers) {
    Bytes buf = pattern(50);
    // The buffer has room for 50 bytes of data and the 32-byte HMAC right behind them, the
    // arrangement Hmac_Verify expects; the length passed to it counts the data alone.
    buf.resize(82);
    ASSERT_TRUE(store.GenHmac256Value(buf.data(), 50, buf.data() + 50));
    Bytes hk = hmacKey();
    EXPECT_EQ(Bytes(buf.begin() + 50, buf.end()),
              kvtest::opensslDigest(root.path(), Bytes(buf.begin(), buf.begin() + 50), &hk));
    Bytes out(50);
    EXPECT_TRUE(store.Hmac_Verify(buf.data(), 50, out.data()));
    // Changing one data bit while keeping the stored HMAC must make the check fail.
    buf[3] ^= 1;
    EXPECT_FALSE(store.Hmac_Verify(buf.data(), 50, out.data()));
    EXPECT_FALSE(store.GenHmac256Value(nullptr, 5, out.data()));
    // Empty input is refused as well, which is why a record with no data, no padding and an HMAC
    // cannot be written.
    EXPECT_FALSE(store.GenHmac256Value(buf.data(), 0, out.data()));
}

/*
 * Stores records in files as a clear 64-byte header followed by content encrypted in 256-byte
 * chunks. The SFILE methods treat that content like a stdio stream, while Write_SecureFile and
 * Read_SecureFile work on whole records by path. A write builds inner header, data, padding and
 * digest in memory, passes them through the chunk writer into a temporary file, closes it and then
 * commits it over the old one. A read decrypts the content, locates its parts and checks the
 * digest, if there is one, before copying the payload out. Position, content length and physical
 * size in the SFILE have to stay in step, and negative results mean failure.
 */
#include "SecureStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <openssl/crypto.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Internal.h"
#include "common/AtomicFile.h"
#include "common/BoardPath.h"

namespace {

// On disk: bytes 0-1 hold the count of stored bytes behind the content (little-endian), byte 2 the
// cipher, byte 3 the outer digest kind, byte 4 the key selector, bytes 32-63 the magic. The rest
// is written as zero.
constexpr uint32_t kHeaderSize = 64;
// Part of the file format: CBC restarts at each chunk, so another size would make existing CBC
// files of more than one chunk unreadable. It must stay a multiple of 16.
constexpr uint32_t kChunkSize = 256;
// Inside the encrypted content: bytes 0-1 padding count (little-endian), byte 2 padding mode (1
// padded, 2 not), byte 3 digest kind (1 SHA-256, 2 HMAC), bytes 4-15 zero, bytes 16-31 the inner
// magic.
constexpr uint32_t kInnerHeaderSize = 32;
constexpr uint32_t kDigestSize = 32;
// Both file magics are compared without their terminating zero: 32 characters here, 16 in the
// inner one.
const char kOuterMagic[] = "HALVO_SECURE_STORE_FILE_MAGIC_ID";
const char kInnerMagic[] = "INNER_HALVO_FILE";
// Marks a live SFILE in memory and is not written to disk. Its terminating zero is part of the
// comparison.
const char kRecordMagic[] = "Halvo";
const char kReadFunction[] = "int64_t SecureStore::Read_SecureFile(const char*, uint8_t*, uint32_t)";

// The order matters: openOnDescriptor() takes codes from MODE_R up as modes that look at existing
// content, and those from MODE_A up as appending.
enum FileMode : int {
    MODE_W = 0, MODE_WB = 1, MODE_WPLUS = 2,
    MODE_R = 3, MODE_RB = 4, MODE_RPLUS = 5,
    MODE_A = 6, MODE_AB = 7, MODE_APLUS = 8,
};

// Two-character forms are tried first, since the single letter would match them as well. Further
// characters are ignored: "r+b" gives MODE_RPLUS, but "rb+" gives MODE_RB, which cannot write.
int parseMode(const char* mode) {
    if (mode[0] != '\0') {
        if (strncmp(mode, "w+", 2) == 0) return MODE_WPLUS;
        if (strncmp(mode, "wb", 2) == 0) return MODE_WB;
        if (strncmp(mode, "a+", 2) == 0) return MODE_APLUS;
        if (strncmp(mode, "ab", 2) == 0) return MODE_AB;
        if (strncmp(mode, "r+", 2) == 0) return MODE_RPLUS;
        if (strncmp(mode, "rb", 2) == 0) return MODE_RB;
    }
    switch (mode[0]) {
    case 'w': return MODE_W;
    case 'a': return MODE_A;
    case 'r': return MODE_R;
    default: return -1;
    }
}

bool modeReads(int m) { return m == MODE_WPLUS || m == MODE_R || m == MODE_RB || m == MODE_RPLUS || m == MODE_APLUS; }
bool modeWrites(int m) { return m != MODE_R && m != MODE_RB; }
// 0 stays 0, 1 becomes 16, 16 stays 16 and 17 becomes 32. Callers pass at most kChunkSize, so the
// addition cannot wrap.
uint32_t roundUp16(uint32_t n) { return (n + 15u) & ~15u; }

bool seekTo(FILE* fp, uint64_t off) { return fseeko(fp, static_cast<off_t>(off), SEEK_SET) == 0; }

// Heap buffer for secrets: wiped before it is released.
class SecretBuffer {
public:
    SecretBuffer() = default;
    // A constructor cannot report failure, so after this one the caller has to test get() for
    // null.
    explicit SecretBuffer(size_t n) { reset(n); }
    ~SecretBuffer() { release(); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    // Replaces the buffer with `n` new bytes; false when they cannot be had.
    bool reset(size_t n) {
        release();
        // malloc(0) may return null, which would look like a lack of memory, so at least one byte
        // is requested.
        mData = static_cast<uint8_t*>(malloc(n == 0 ? 1 : n));
        mSize = mData != nullptr ? n : 0;
        return mData != nullptr;
    }
    uint8_t* get() const { return mData; }

private:
    void release() {
        if (mData != nullptr) {
            OPENSSL_cleanse(mData, mSize);
            free(mData);
            mData = nullptr;
        }
    }

    uint8_t* mData = nullptr;
    size_t mSize = 0;
};

// A store file whose magic is mostly in place was damaged, it is not clear data.
bool damagedOuterMagic(const uint8_t* bytes) {
    int same = 0;
    for (int i = 0; i < 32; ++i) same += bytes[i] == static_cast<uint8_t>(kOuterMagic[i]);
    // Up to 8 wrong bytes count as damage; with 9 or more the bytes pass as clear data. A full
    // match is not damage and gives false.
    return same >= 24 && same < 32;
}

// The first 16 bytes of a content are a well-formed inner header: padding count and mode that
// agree, a digest kind of 1 or 2, zeros up to the magic.
bool wellFormedInnerHeader(const uint8_t* c) {
    const uint32_t padCount = c[0] | (c[1] << 8);
    const uint8_t padMode = c[2], kind = c[3];
    for (int i = 4; i < 16; ++i)
        if (c[i] != 0) return false;
    // Kind 0 is refused here although layoutOf() accepts it: there the intact magic already
    // identifies the header, here the fields are all there is to go by.
    return (kind == 1 || kind == 2) && ((padMode == 1 && padCount >= 1 && padCount <= 16) ||
                                        (padMode == 2 && padCount == 0));
}

// A record whose inner magic is damaged: most of its characters in place, or a well-formed
// header in front of it. Either way it is a damaged record, not data without a record (which a
// file need not authenticate when its outer digest kind is 0, as this library writes it).
bool damagedInnerMagic(const uint8_t* c) {
    // layoutOf() calls this after the exact comparison has failed, so 16 matches do not occur
    // here.
    int same = 0;
    for (int i = 0; i < 16; ++i) same += c[16 + i] == static_cast<uint8_t>(kInnerMagic[i]);
    return same >= 8 || wellFormedInnerHeader(c);
}

// Layout of a record's content, found without checking its digest.
struct RecordLayout {
    uint32_t dataOffset = 0;
    uint32_t dataPlusPad = 0;  // bytes covered by the digest
    uint32_t payload = 0;
    uint8_t innerKind = 0;
    uint8_t outerKind = 0;
    bool digest = false;       // 32 digest bytes follow the data
};

// Shrinks the length step by step: inner header off the front, digest off the back, then padding.
// For 100 bytes written with padding the content is 32 + 100 + 12 + 32 = 176 bytes; 144 remain
// after the header, 112 after the digest, and the payload is 100.
int64_t layoutOf(const uint8_t* c, uint32_t len, uint8_t outerKind, bool clearFile, RecordLayout* out) {
    RecordLayout l;
    l.outerKind = outerKind;
    uint32_t padCount = 0;
    if (len >= kInnerHeaderSize && memcmp(c + 16, kInnerMagic, 16) == 0) {
        padCount = c[0] | (c[1] << 8);
        uint8_t padMode = c[2];
        l.innerKind = c[3];
        bool reservedZero = true;
        for (int i = 4; i < 16; ++i) reservedZero = reservedZero && c[i] == 0;
        // Digest kind 0 is valid here and means the record has no digest of its own; the outer
        // header can still ask for one.
        bool headerOk = reservedZero && l.innerKind <= 2 &&
                        ((padMode == 1 && padCount >= 1 && padCount <= 16) || (padMode == 2 && padCount == 0));
        if (!headerOk) {
            printf(KV_ERR_PREFIX "inner header is damaged\n");
            return SecureStore::ERR_DIGEST;
        }
        if (padMode != 1) padCount = 0;
        l.dataOffset = kInnerHeaderSize;
    } else if (len >= kInnerHeaderSize && damagedInnerMagic(c)) {
        printf(KV_ERR_PREFIX "inner header is damaged\n");
        return SecureStore::ERR_DIGEST;
    } else if (clearFile && len >= kHeaderSize && damagedOuterMagic(c + 32)) {
        // A store file whose outer magic is damaged is opened as clear data, so its header lands
        // at the start of the content and the magic at offset 32.
        printf(KV_ERR_PREFIX "file header is damaged\n");
        return SecureStore::ERR_DIGEST;
    }
    l.digest = l.innerKind != 0 || outerKind != 0;
    // Cannot wrap: dataOffset is nonzero only when len was at least kInnerHeaderSize. The checks
    // below protect the later subtractions in the same way.
    uint32_t rest = len - l.dataOffset;
    if (l.digest) {
        if (rest < kDigestSize) {
            printf(KV_ERR_PREFIX "record too short for its digest\n");
            return SecureStore::ERR_DIGEST;
        }
        rest -= kDigestSize;
    }
    if (padCount > rest) {
        printf(KV_ERR_PREFIX "padding beyond the data\n");
        return SecureStore::ERR_DIGEST;
    }
    // The digest covers the padding too, but not the inner header, matching what
    // Write_SecureFile() computes.
    l.dataPlusPad = rest;
    l.payload = rest - padCount;
    *out = l;
    return 0;
}

// A record's content as read from its file, wiped when released.
struct RecordContent {
    SecretBuffer bytes;
    RecordLayout layout;
};

// Reads the record of `path` and finds its layout; its digest is left to the caller.
int64_t loadRecord(SecureStore& store, const char* path, RecordContent* record) {
    SecureStore::SFILE* file = store._Open_SecureFile(path, "r");
    if (file == nullptr) return SecureStore::ERR_OPEN;
    int64_t rc = 0;
    // These fields are copied now because closing the file deletes the SFILE, and layoutOf() needs
    // them afterwards.
    const uint32_t len = file->u32Length;
    const uint8_t outerDigest = file->u8Digest;
    const bool clearFile = file->u8Cipher == 0;
    if (len == 0) {
        rc = SecureStore::ERR_EMPTY;
    } else {
        if (!record->bytes.reset(len)) rc = SecureStore::ERR_NOMEM;
        else if (store._Read_SecureFile(file, record->bytes.get(), len) != len) rc = SecureStore::ERR_READ;
    }
    // Runs after failed reads as well, so the descriptor is released. A close failure replaces an
    // earlier error code.
    if (store._Close_SecureFile(file) != 1) rc = SecureStore::ERR_CLOSE;
    if (rc < 0) return rc;
    return layoutOf(record->bytes.get(), len, outerDigest, clearFile, &record->layout);
}

}  // namespace

// The CryptoApi is shared, not owned. The pointer is null when it could not be allocated, so
// methods test it before use.
SecureStore::SecureStore() : mCrypto(CryptoApi::GetInstance()) {}

SecureStore::~SecureStore() {}

bool SecureStore::validFile(SFILE* file) {
    return file != nullptr && memcmp(file->magic, kRecordMagic, sizeof(kRecordMagic)) == 0;
}

int64_t SecureStore::checkTransfer(SFILE* file, const void* buffer, bool writing) {
    if (file == nullptr) {
        printf(KV_ERR_PREFIX "[ERROR] pSecureDDI is NULL\n");
        return ERR_NULL_FILE;
    }
    if (!validFile(file)) return ERR_BAD_RECORD;
    if (buffer == nullptr) return ERR_NULL_BUFFER;
    const int mode = static_cast<int>(file->eFileMode);
    if (!(writing ? modeWrites(mode) : modeReads(mode))) {
        printf(KV_ERR_PREFIX "[ERROR] pSecureDDI->eFileMode is wrong\n");
        return ERR_MODE;
    }
    return 0;
}

// The result belongs to the caller and has to go to _Close_SecureFile(), which frees it. Null
// means that nothing was opened.
SecureStore::SFILE* SecureStore::_Open_SecureFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        printf("path : %s , mode : %s \n", path != nullptr ? path : "(null)", mode != nullptr ? mode : "(null)");
        return nullptr;
    }
    int code = parseMode(mode);
    if (code < 0) return nullptr;

    std::string file = board::path(path);
    int fd = -1;
    switch (code) {
    case MODE_W: case MODE_WB: case MODE_WPLUS:
        // Opened for reading too, even in the write-only modes: changing part of a chunk means
        // reading and decrypting it first.
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    case MODE_A: case MODE_AB: case MODE_APLUS:
        fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
        // A missing file is created; other errors, such as lack of permission, remain failures.
        if (fd < 0 && errno == ENOENT) fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    case MODE_RPLUS:
        fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
        break;
    default:
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    }
    return openOnDescriptor(fd, code);
}

// Takes over `fd` whatever the outcome: it is closed on failure and belongs to the SFILE on
// success. A negative `fd` is accepted, so callers can pass the result of open() unchecked.
SecureStore::SFILE* SecureStore::openOnDescriptor(int fd, int code) {
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    FILE* fp = fd >= 0 ? fdopen(fd, modeWrites(code) ? "r+" : "r") : nullptr;
    if (fp == nullptr) {
        if (fd >= 0) close(fd);
        printf(KV_ERR_PREFIX "[ERROR] fp is NULL\n");
        return nullptr;
    }
    SFILE* f = new (std::nothrow) SFILE();
    if (f == nullptr) {
        printf(KV_ERR_PREFIX " *** malloc fail *** [DDI->NULL] \n");
        fclose(fp);
        return nullptr;
    }
    memcpy(f->magic, kRecordMagic, sizeof(kRecordMagic));
    f->fp = fp;
    f->eFileMode = static_cast<uint32_t>(code);
    // A new file is written with CBC and the store key unless the caller chooses otherwise.
    f->u8Cipher = 2;
    f->u8KeySel = 1;

    if (code >= MODE_R) {
        // `st` is from the check after open().
        if (static_cast<uint64_t>(st.st_size) > UINT32_MAX - kChunkSize) {
            printf(KV_ERR_PREFIX "[ERROR] secure info size is wrong \n");
            fclose(fp);
            delete f;
            return nullptr;
        }
        uint32_t size = static_cast<uint32_t>(st.st_size);
        f->u32PhysSize = size;
        uint8_t header[kHeaderSize];
        bool haveHeader = size >= kHeaderSize && seekTo(fp, 0) && fread(header, 1, kHeaderSize, fp) == kHeaderSize &&
                          memcmp(header + 32, kOuterMagic, 32) == 0;
        if (haveHeader) {
            uint32_t pad = header[0] | (header[1] << 8);
            // A count larger than the stored content would wrap the length computed below.
            if (pad > size - kHeaderSize) {
                printf(KV_ERR_PREFIX "[ERROR] secure info size is wrong \n");
                fclose(fp);
                delete f;
                return nullptr;
            }
            // Values other than 2 are read as ECB, so a file with a header does not get cipher 0,
            // which stands for clear data.
            f->u8Cipher = header[2] == 2 ? 2 : 1;
            f->u8Digest = (header[3] == 1 || header[3] == 2) ? header[3] : 0;
            // Taken as it is; _FireAesdma() refuses selectors other than 1 and 2 when the content
            // is first used.
            f->u8KeySel = header[4];
            f->u8HasHeader = 1;
            // Content length without the fill bytes: a 176-byte file with a count of 12 holds 176
            // - 64 - 12 = 100 bytes.
            f->u32Length = size - kHeaderSize - pad;
        } else if (size > 0) {
            printf("\n****clear data is stored in nand, remember to change**** \n ");
            // Cipher 0 lets reads pass the bytes through and makes writes refuse the file. An
            // empty file does not come here: it keeps the defaults and gets a header on its first
            // write.
            f->u8Cipher = 0;
            f->u8KeySel = 0;
            f->u32Length = size;
        }
        if (code >= MODE_A) f->u32Position = f->u32Length;
    }
    return f;
}

// Returns the number of bytes read, which is smaller than `len` near the end and 0 at or behind
// it. After an error u32Transferred tells how many bytes of `dst` are filled.
int64_t SecureStore::_Read_SecureFile(SFILE* file, uint8_t* dst, uint32_t len) {
    if (int64_t rc = checkTransfer(file, dst, false)) return rc;
    file->u32Transferred = 0;
    // A seek may have put the position behind the end, where the subtraction would wrap, so that
    // case is sorted out first.
    uint32_t count = file->u32Position >= file->u32Length ? 0 : std::min(len, file->u32Length - file->u32Position);
    if (count == 0) return 0;

    if (file->u8Cipher == 0) {
        if (!seekTo(file->fp, file->u32Position) || fread(dst, 1, count, file->fp) != count) {
            printf(KV_ERR_PREFIX "%d [ERROR] read size is wrong \n", static_cast<int>(count));
            return ERR_READ;
        }
        file->u32Position += count;
        file->u32Transferred = count;
        return count;
    }

    uint8_t chunk[kChunkSize];
    uint32_t left = count;
    // Only the first chunk can start in its middle. Reading 300 bytes from position 300 starts in
    // chunk 1 at offset 44 and takes 212 bytes, then 88 from chunk 2, for which 96 are read and
    // decrypted.
    uint32_t off = file->u32Position % kChunkSize;
    uint64_t chunkNo = file->u32Position / kChunkSize;
    int64_t rc = count;
    while (left > 0) {
        uint32_t want = std::min(kChunkSize, left + off);
        uint32_t stored = roundUp16(want);
        if (!seekTo(file->fp, kHeaderSize + chunkNo * kChunkSize) || fread(chunk, 1, stored, file->fp) != stored) {
            printf(KV_ERR_PREFIX "%d [ERROR] read size is wrong \n", static_cast<int>(stored));
            rc = ERR_READ;
            break;
        }
        // Decryption starts at the beginning of the chunk even when only its tail is wanted,
        // because that is where the CBC chain starts.
        if (!_FireAesdma(chunk, stored, 1, file->u8Cipher, file->u8KeySel)) {
            rc = ERR_DECRYPT;
            break;
        }
        uint32_t n = want - off;
        memcpy(dst, chunk + off, n);
        dst += n;
        left -= n;
        file->u32Position += n;
        file->u32Transferred += n;
        off = 0;
        ++chunkNo;
    }
    // The chunk holds plain data, so the loop leaves by break rather than return to reach this
    // wipe.
    OPENSSL_cleanse(chunk, sizeof(chunk));
    return rc;
}

// Writes at the current position, overwriting or extending the content, and re-encrypts each chunk
// it touches. Returns `len`, or an error code after which u32Transferred counts the bytes stored.
int64_t SecureStore::_Write_SecureFile(SFILE* file, const uint8_t* src, uint32_t len) {
    if (int64_t rc = checkTransfer(file, src, true)) return rc;
    if (file->u8Cipher == 0) {
        // Encrypting behind existing clear bytes would leave a file that is neither.
        printf(KV_ERR_PREFIX "[ERROR] file holds clear data, not writing into it\n");
        return ERR_MODE;
    }
    file->u32Transferred = 0;
    if (len == 0) return 0;
    // Writing may start at the end but not behind it, since a gap would have no defined content.
    if (file->u32Position > file->u32Length) {
        printf(KV_ERR_PREFIX "[error] reading data is failed in writing\n");
        return ERR_READ;
    }
    // Keeps header, content and the rounded-up last chunk within 32 bits, so the sums below cannot
    // wrap.
    if (static_cast<uint64_t>(file->u32Position) + len > UINT32_MAX - kHeaderSize - kChunkSize) {
        printf(KV_ERR_PREFIX "[error] writing data is failed in writing\n");
        return ERR_WRITE;
    }

    if (!file->u8HasHeader) {
        // The header fixes cipher and key selector for the whole file, so they are reduced to the
        // two valid values before any chunk is encrypted.
        file->u8Cipher = file->u8Cipher == 2 ? 2 : 1;
        file->u8KeySel = file->u8KeySel == 1 ? 1 : 2;
        uint8_t header[kHeaderSize] = {0};
        header[2] = file->u8Cipher;
        header[3] = file->u8Digest;
        header[4] = file->u8KeySel;
        memcpy(header + 32, kOuterMagic, 32);
        if (!seekTo(file->fp, 0) || fwrite(header, 1, kHeaderSize, file->fp) != kHeaderSize) {
            printf(KV_ERR_PREFIX "[error] write secure info failed\n");
            return ERR_WRITE;
        }
        file->u8HasHeader = 1;
        file->u32PhysSize = std::max(file->u32PhysSize, kHeaderSize);
    }

    uint8_t chunk[kChunkSize];
    const uint32_t end = file->u32Position + len;
    int64_t rc = len;
    // With 300 bytes of content, writing 20 at position 250 first puts 6 bytes into chunk 0, which
    // is read back and stored whole. Then 14 go to the start of chunk 1, whose 44 existing bytes
    // are read back as 48, patched and stored as 48.
    while (file->u32Position < end) {
        uint32_t pos = file->u32Position;
        uint32_t start = pos - pos % kChunkSize;
        uint32_t off = pos - start;
        uint32_t take = std::min(kChunkSize - off, end - pos);
        uint32_t existing = file->u32Length > start ? std::min(kChunkSize, file->u32Length - start) : 0;
        memset(chunk, 0, sizeof(chunk));
        // Keep the chunk's bytes before and after the new data.
        if (existing > 0 && (off > 0 || off + take < existing)) {
            // Reached only when some old bytes survive; a chunk that is entirely replaced is not
            // read.
            uint32_t stored = roundUp16(existing);
            if (!seekTo(file->fp, kHeaderSize + static_cast<uint64_t>(start)) ||
                fread(chunk, 1, stored, file->fp) != stored) {
                printf(KV_ERR_PREFIX "[error] reading data is failed in writing\n");
                rc = ERR_READ;
                break;
            }
            if (!_FireAesdma(chunk, stored, 1, file->u8Cipher, file->u8KeySel)) {
                rc = ERR_DECRYPT;
                break;
            }
            // Drops the decrypted fill bytes, so whatever follows the content in its last block is
            // zero again.
            memset(chunk + existing, 0, kChunkSize - existing);
        }
        memcpy(chunk + off, src, take);
        // An overwrite that ends before the old content does must not shorten the chunk, hence the
        // larger of the two ends.
        uint32_t stored = roundUp16(std::max(existing, off + take));
        // Encrypts in the local buffer, leaving the caller's data unchanged.
        if (!_FireAesdma(chunk, stored, 0, file->u8Cipher, file->u8KeySel)) {
            rc = ERR_ENCRYPT;
            break;
        }
        if (!seekTo(file->fp, kHeaderSize + static_cast<uint64_t>(start)) ||
            fwrite(chunk, 1, stored, file->fp) != stored) {
            printf(KV_ERR_PREFIX "[error] writing data is failed in writing\n");
            rc = ERR_WRITE;
            break;
        }
        // Position and sizes move on only once the chunk has been handed to the stream, so after
        // an error they describe the chunks completed before it.
        src += take;
        file->u32Position += take;
        file->u32Transferred += take;
        file->u32Length = std::max(file->u32Length, file->u32Position);
        file->u32PhysSize = std::max(file->u32PhysSize, kHeaderSize + start + stored);
    }
    OPENSSL_cleanse(chunk, sizeof(chunk));

    // Done after a failed chunk too, so that the header fits the chunks that were written. For 300
    // bytes of content 256 + 48 are stored, the physical size is 368 and the count is 368 - 300 -
    // 64 = 4.
    uint32_t pad = file->u32PhysSize - file->u32Length - kHeaderSize;
    uint8_t padBytes[2] = {static_cast<uint8_t>(pad & 0xFF), static_cast<uint8_t>(pad >> 8)};
    if (pad > 0xFFFF || !seekTo(file->fp, 0) || fwrite(padBytes, 1, 2, file->fp) != 2) {
        printf(KV_ERR_PREFIX "[error] write secure info failed\n");
        return ERR_WRITE;
    }
    return rc;
}

// Returns 0 or -1 and leaves the position unchanged on failure. A target behind the end is
// accepted: reads there give 0 bytes and writes are refused.
int SecureStore::_Seek_SecureFile(SFILE* file, int64_t offset, EN_ORIGIN origin) {
    if (!validFile(file)) return -1;
    int64_t base;
    switch (origin) {
    case E_ORIGIN_SET: base = 0; break;
    case E_ORIGIN_CUR: base = file->u32Position; break;
    case E_ORIGIN_END: base = file->u32Length; break;
    default: return -1;
    }
    // A negative offset needs no such test, because the base is not negative and the sum cannot
    // overflow downwards.
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(UINT32_MAX - kHeaderSize - kChunkSize)) return -1;
    int rc = fseeko(file->fp, static_cast<off_t>((file->u8HasHeader ? kHeaderSize : 0) + target), SEEK_SET);
    // This field is what counts, since reads and writes seek for themselves from it.
    if (rc == 0) file->u32Position = static_cast<uint32_t>(target);
    return rc;
}

int64_t SecureStore::_Get_SecureFileLength(SFILE* file) {
    if (file == nullptr) return ERR_NULL_FILE;
    if (!validFile(file)) return ERR_BAD_RECORD;
    return file->u32Length;
}

// Returns 1 on success and 0 on failure, the reverse of fclose(). Once past the checks the SFILE
// is gone even if 0 is returned, so it must not be closed again.
int SecureStore::_Close_SecureFile(SFILE* file) {
    if (file == nullptr) {
        printf(KV_ERR_PREFIX "[ERROR] pSecureDDI is NULL\n");
        return 0;
    }
    if (!validFile(file)) return 0;
    memset(file->magic, 0, sizeof(file->magic));
    // Flushes buffered writes, so a full disk may show up here first.
    int rc = fclose(file->fp);
    delete file;
    if (rc != 0) {
        printf(KV_ERR_PREFIX "[ERROR] closing the file failed\n");
        return 0;
    }
    return 1;
}

// Operation 0 encrypts and 1 decrypts, in place. `len` must be a multiple of 16, as roundUp16()
// ensures for the callers here, because a trailing partial block would be left untransformed.
bool SecureStore::_FireAesdma(uint8_t* data, uint32_t len, uint8_t operation, uint8_t cipher, uint8_t keySel) {
    if (mCrypto == nullptr || data == nullptr) return false;
    ST_AES_ParamStruct param;
    // Also leaves pKeySlot null, without which doAes128() refuses the request.
    memset(&param, 0, sizeof(param));
    param.pu8Data = data;
    param.u32DataSize = len;
    if (cipher == 1) {
        param.eCipherMode = E_AESDMA_CIPHER_ECB;
        param.u32IVAbsent = 1;
    } else if (cipher == 2) {
        param.eCipherMode = E_AESDMA_CIPHER_CBC;  // zero IV, restarted at every chunk
    } else {
        printf(KV_ERR_PREFIX "cipher selector %u is unknown\n", cipher);
        return false;
    }
    if (keySel == 1) {
        const uint8_t* key = keyvault::storeKey();
        if (key == nullptr) {
            printf(KV_ERR_PREFIX "the store key is not available\n");
            return false;
        }
        memcpy(param.u8Key, key, sizeof(param.u8Key));
    } else if (keySel != 2) {
        printf(KV_ERR_PREFIX "key selector %u is unknown\n", keySel);
        return false;
    }
    param.u8Flags = static_cast<uint8_t>(0x01 | ((keySel & 0x07) << 2));
    bool ok = false;
    if (operation == 0) ok = mCrypto->DoAES128Encryption(param);
    else if (operation == 1) ok = mCrypto->DoAES128Decryption(param);
    OPENSSL_cleanse(param.u8Key, sizeof(param.u8Key));
    return ok;
}

bool SecureStore::GenHmac256Value(const uint8_t* data, uint32_t len, uint8_t* out) {
    if (data == nullptr || out == nullptr || len == 0 || mCrypto == nullptr) return false;
    const uint8_t* key = keyvault::hmacKey();
    if (key == nullptr) {
        printf(KV_ERR_PREFIX "the HMAC key is not available\n");
        return false;
    }
    // The key length equals the 32 bytes at which DoHMAC256() cuts, so the whole key takes part.
    if (!mCrypto->DoHMAC256(data, len, out, key, keyvault::kHmacKeyLen)) {
        printf("gen hmac256 fail\n");
        return false;
    }
    return true;
}

// `data` must hold `len` bytes followed by the 32-byte digest. `out` is filled before the check,
// so its content counts only when true is returned.
bool SecureStore::Hmac_Verify(const uint8_t* data, uint32_t len, uint8_t* out) {
    if (data == nullptr || out == nullptr) return false;
    memcpy(out, data, len);
    uint8_t mac[kDigestSize];
    if (!GenHmac256Value(out, len, mac)) {
        printf("hmac256 fail\n");
        return false;
    }
    bool same = CRYPTO_memcmp(mac, data + len, kDigestSize) == 0;
    OPENSSL_cleanse(mac, sizeof(mac));
    if (!same) printf(">>>>>HMAC OUTPUT COMPARE FAIL<<<<<\n");
    return same;
}

bool SecureStore::_CompareData(const uint8_t* a, const uint8_t* b, uint32_t len) {
    return mCrypto != nullptr && mCrypto->_CompareData(a, b, len);
}

void SecureStore::_DumpData(const uint8_t* data, uint32_t len, const char* title) {
    if (mCrypto != nullptr) mCrypto->_DumpData(data, len, title);
}

// Returns the payload length `len` on success, not the size of the record. FLAG_SHA256 selects a
// plain digest; otherwise the record carries an HMAC.
int64_t SecureStore::Write_SecureFile(const char* path, const uint8_t* data, uint32_t len, uint8_t flags) {
    if (path == nullptr) {
        printf(KV_ERR_PREFIX "[error] pFileName is NULL\n");
        return ERR_NULL_NAME_WRITE;
    }
    if (data == nullptr) {
        printf(KV_ERR_PREFIX "[error] Buffer is NULL\n");
        return ERR_NULL_BUFFER;
    }
    const bool padded = (flags & FLAG_NO_PADDING) == 0;
    // Padding is 1 to 16 bytes: 100 bytes get 12, and 32 bytes get a full 16. The padded record is
    // thus a multiple of 16 long.
    const uint32_t pad = padded ? 16 - len % 16 : 0;
    const uint8_t kind = (flags & FLAG_SHA256) != 0 ? 1 : 2;
    // Summed in 64 bits so that a length near the 32-bit limit is caught by the check below
    // instead of wrapping.
    const uint64_t total = static_cast<uint64_t>(kInnerHeaderSize) + len + pad + kDigestSize;
    if (total > UINT32_MAX - kHeaderSize - 2 * kChunkSize) return ERR_WRITE;

    // The new record is written beside the old one and renamed over it once it is on the disk: a
    // failure on the way (a full disk) leaves the old record readable.
    board::AtomicFile target(board::path(path));
    if (target.fd() < 0) {
        printf(KV_ERR_PREFIX "[ERROR] fp is NULL\n");
        return ERR_OPEN;
    }
    // The SFILE gets a duplicate because closing it closes its descriptor, while `target` still
    // needs its own for the commit.
    SFILE* file = openOnDescriptor(fcntl(target.fd(), F_DUPFD_CLOEXEC, 0), MODE_W);
    if (file == nullptr) return ERR_OPEN;

    int64_t rc = len;
    SecretBuffer record(static_cast<size_t>(total));
    uint8_t* r = record.get();
    if (r == nullptr) {
        rc = ERR_NOMEM;
    } else {
        // Supplies the zeros that layoutOf() expects in the reserved header bytes, and those of
        // the padding.
        memset(r, 0, static_cast<size_t>(total));
        r[0] = static_cast<uint8_t>(pad & 0xFF);
        r[1] = static_cast<uint8_t>(pad >> 8);
        r[2] = padded ? 1 : 2;
        r[3] = kind;
        memcpy(r + 16, kInnerMagic, 16);
        memcpy(r + kInnerHeaderSize, data, len);
        uint32_t covered = len + pad;
        uint8_t* digest = r + kInnerHeaderSize + covered;
        if (kind == 2) {
            if (!GenHmac256Value(r + kInnerHeaderSize, covered, digest)) rc = ERR_HMAC;
        } else if (mCrypto == nullptr || !mCrypto->DoSHA256(r + kInnerHeaderSize, covered, digest)) {
            rc = ERR_DIGEST;
        }
        if (rc >= 0) {
            // These have to be set before the first write, which puts them into the outer header.
            file->u8Cipher = (flags & FLAG_ECB) != 0 ? 1 : 2;
            file->u8KeySel = (flags & FLAG_STORE_KEY) != 0 ? 1 : 2;
            // Outer digest kind 0: the record's own digest covers it; off-line tools set the byte.
            file->u8Digest = 0;
            if (_Write_SecureFile(file, r, static_cast<uint32_t>(total)) != static_cast<int64_t>(total))
                rc = ERR_WRITE;
        }
    }
    // Must come before the commit: closing flushes the stdio buffer, and without that an
    // incomplete file could replace the old record.
    if (_Close_SecureFile(file) != 1) rc = ERR_CLOSE;
    if (rc >= 0 && !target.commit()) {
        printf(KV_ERR_PREFIX "[error] writing data is failed in writing\n");
        rc = ERR_WRITE;
    }
    return rc;
}

// Returns the full payload length even when `size` is smaller and the copy was cut, so callers
// must compare the two. On failure `data` is left untouched.
int64_t SecureStore::Read_SecureFile(const char* path, uint8_t* data, uint32_t size) {
    if (path == nullptr) return ERR_NULL_FILE;
    if (data == nullptr) return ERR_NULL_BUFFER;
    RecordContent record;
    int64_t rc = loadRecord(*this, path, &record);
    const RecordLayout& l = record.layout;
    if (rc == 0 && l.digest) {
        uint8_t computed[kDigestSize];
        const uint8_t* covered = record.bytes.get() + l.dataOffset;
        bool ok;
        // HMAC wins if either header asks for it: inner kind 1 with outer kind 2 is checked as an
        // HMAC.
        if (l.innerKind == 2 || l.outerKind == 2) {
            ok = GenHmac256Value(covered, l.dataPlusPad, computed);
            if (!ok) rc = ERR_HMAC;
        } else {
            ok = mCrypto != nullptr && mCrypto->DoSHA256(covered, l.dataPlusPad, computed);
            if (!ok) rc = ERR_DIGEST;
        }
        // The stored digest lies directly behind the data and its padding.
        if (ok && CRYPTO_memcmp(computed, covered + l.dataPlusPad, kDigestSize) != 0) {
            printf("%s , hash fail, Inner : %d, Outer : %d \n", kReadFunction, l.innerKind, l.outerKind);
            rc = ERR_DIGEST;
        }
        OPENSSL_cleanse(computed, sizeof(computed));
    }
    if (rc == 0) {
        memcpy(data, record.bytes.get() + l.dataOffset, std::min(size, l.payload));
        rc = l.payload;
    }
    return rc;
}

// Decrypts the whole record to find the payload length but does not check its digest, so
// Read_SecureFile() may still reject the same file.
int64_t SecureStore::Get_SecureFileLength(const char* path) {
    if (path == nullptr) return ERR_NULL_NAME_WRITE;
    RecordContent record;
    int64_t rc = loadRecord(*this, path, &record);
    if (rc == ERR_OPEN) printf(KV_ERR_PREFIX "[error] pSecureDDI is NULL\n");
    return rc == 0 ? record.layout.payload : rc;
}

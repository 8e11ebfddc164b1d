/*
 * Loads the boot loader's environment from eMMC, NAND or serial flash into memory and looks up
 * names in that copy. hbootenv_init has to run first: it stores the property's text in envType and
 * fills the Reader for that storage. hbootenv_get then picks the Reader by the same envType and
 * returns a pointer into its buffer. A loaded Reader is not read again, while a failed one is
 * tried anew on the next init. Nothing here takes a lock.
 */
#include "hutils/hbootenv.h"

#include <chipdrv/HDrvSys.h>
#include <cutils/properties.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "common/BoardPath.h"

namespace {

const char* const kHboot = "/dev/block/platform/halvo_mci.0/by-name/HBOOT";
const char* const kHpool = "/dev/block/platform/halvo_mci.0/by-name/HPOOL";

// One image per storage kind; `len` is how many data bytes the image really holds.
struct Reader {
    // Aligned for the uint32_t at the start of env_info, since the buffer is later used through
    // that type.
    alignas(4) unsigned char buffer[ENV_IMAGE_SIZE];
    env_info* info = nullptr;
    uint32_t len = 0;
    bool initialised = false;
};
// Static storage: the pointers that hbootenv_get hands out point into these buffers, which are not
// written again once initialised is set.
Reader emmc, nand, serial;
char envType[92];

// The top byte is widened first because a value of 0x80 or more shifted by 24 does not fit in a
// signed int.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Walks the NUL-separated strings until an empty one or the end of the data. For "baud" and the
// string "baud=115200" the comparison stops with the name used up and p at '=', so the result
// points to "115200". "bau" stops at 'd' and does not match. A name that itself contains '='
// matches as soon as that sign has been compared.
char* lookup(const char* name, const char* data, uint32_t len) {
    if (!name || !data) return nullptr;
    uint32_t pos = 0;
    while (pos < len && data[pos] != '\0') {
        // Finding the NUL before comparing guarantees that the loop below, and a caller reading
        // the returned text, stop inside the data.
        const void* nul = memchr(data + pos, '\0', len - pos);
        if (!nul) return nullptr;  // the string runs past the image
        const char* s = data + pos;
        const char* n = name;
        const char* p = s;
        while (*p != '\0' && *n == *p) {
            ++p;
            if (*n++ == '=') return const_cast<char*>(p);
        }
        if (*n == '\0' && *p == '=') return const_cast<char*>(p + 1);
        pos = static_cast<uint32_t>(static_cast<const char*>(nul) - data) + 1;
    }
    return nullptr;
}

// True only means that no error occurred: *got may be smaller than len, or 0 at the end of the
// file. The offset is passed with each call, so a retry after a signal reads the same place.
bool readAll(int fd, void* buf, size_t len, off_t offset, ssize_t* got) {
    ssize_t n;
    do {
        n = pread(fd, buf, len, offset);
    } while (n < 0 && errno == EINTR);
    *got = n;
    return n >= 0;
}

// Two steps: the head of HBOOT holds a block count, and that count tells where in HPOOL the image
// starts.
int initEmmc() {
    if (emmc.initialised) return 0;
    // Bytes that a short read does not fill stay zero, and lookup takes a zero at the start of a
    // string as the end of the list.
    memset(emmc.buffer, 0, sizeof(emmc.buffer));
    int fd = open(board::path(kHboot).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "E:open fail!!!!\n");
        return -1;
    }
    unsigned char head[1024];
    ssize_t got = 0;
    // The count occupies bytes 96 to 99, so at least 100 bytes must have arrived.
    bool ok = readAll(fd, head, sizeof(head), 0, &got) && got > 96 + 3;
    close(fd);
    if (!ok) return -1;
    // The count is in 512-byte blocks, measured back from 0x200000. With n = 128 the offset is
    // 0x200000 - 0x10000 = 0x1F0000; with n = 4096 it is 0, which is refused below.
    uint32_t n = le32(head + 96);
    // Signed 64 bits: a block count of 4096 or more lies before the partition, never 4 GB on.
    int64_t offset = 0x200000 - 512 * static_cast<int64_t>(n);
    fd = open(board::path(kHpool).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "E:open fail!!!!\n");
        return -1;
    }
    if (offset <= 0) {
        close(fd);
        return -1;
    }
    ok = readAll(fd, emmc.buffer, ENV_IMAGE_SIZE, offset, &got);
    close(fd);
    if (!ok) return -1;
    emmc.info = reinterpret_cast<env_info*>(emmc.buffer);
    emmc.len = ENV_DATA_SIZE;
    emmc.initialised = true;
    return 0;
}

// Up to `max` bytes of a sysfs text, NUL-terminated; false when it cannot be opened or read.
bool readText(const std::string& path, char* out, size_t max, bool report) {
    int fd = open(board::path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (report) fprintf(stderr, "E:Open %s fail\n", path.c_str());
        return false;
    }
    // The NUL goes to out[n], so out needs max + 1 bytes: callers pass 50 with arrays of 51.
    ssize_t n = read(fd, out, max);
    close(fd);
    if (n < 0) {
        if (report) fprintf(stderr, "E:Fail to read %d bytes", static_cast<int>(max));
        return false;
    }
    out[n] = '\0';
    return true;
}

// Finds the UBI volume by its name in sysfs, works out the place of the image from the volume's
// sizes, then reads it whole and checks its CRC.
int initNand() {
    if (nand.initialised) return 0;
    const std::string ubi = "/sys/class/ubi";
    DIR* dir = opendir(board::path(ubi).c_str());
    if (!dir) {
        fprintf(stderr, "E:Open %s Fail\n", ubi.c_str());
        return -1;
    }
    std::string volume;
    while (struct dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char name[51];
        std::string dev = ubi + "/" + e->d_name;
        // Only five characters are compared, so a line end after the name does not matter. Entries
        // without a readable name are passed over silently.
        if (readText(dev + "/name", name, 50, false) && strncmp(name, "HPOOL", 5) == 0) {
            volume = dev;
            break;
        }
    }
    if (closedir(dir) != 0) {
        fprintf(stderr, "E:Close %s Fail\n", ubi.c_str());
        return -1;
    }
    if (volume.empty()) return -1;
    int devNum = 0, volId = 0;
    // volume was built without the board root, so the fixed pattern fits: "ubi0_3" gives device 0
    // and volume 3. An entry with one number only is refused.
    if (sscanf(volume.c_str(), "/sys/class/ubi/ubi%d_%d", &devNum, &volId) != 2) {
        fprintf(stderr, "E:Read UBI DEV_NUM or VOL_ID Fail, please check!!!!\n");
        return -1;
    }
    char text[51];
    char base[64];
    snprintf(base, sizeof(base), "/sys/class/ubi/ubi%d_%d", devNum, volId);
    if (!readText(std::string(base) + "/data_bytes", text, 50, true)) return -1;
    long long dataBytes = strtoll(text, nullptr, 10);
    if (!readText(std::string(base) + "/usable_eb_size", text, 50, true)) return -1;
    long long ebSize = strtol(text, nullptr, 10);
    char devPath[64];
    snprintf(devPath, sizeof(devPath), "/dev/ubi%d_%d", devNum, volId);
    // Read-only: the reader never writes the environment back.
    int fd = open(board::path(devPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "E:Open %s fail\n", devPath);
        return -1;
    }
    // Sizes near the type's limits (a damaged sysfs text) are an unreachable place, not an overflow.
    long long twice = 0, at = -1;
    // The image starts two usable erase blocks before the end of the volume's data: 1048576 bytes
    // with blocks of 126976 give 1048576 - 253952 = 794624.
    if (__builtin_mul_overflow(ebSize, 2LL, &twice) || __builtin_sub_overflow(dataBytes, twice, &at)) at = -1;
    off_t pos = at < 0 ? -1 : lseek(fd, at, SEEK_SET);
    if (pos < 0 || pos != at) {
        fprintf(stderr, "E:Can't Seek to 0x%X ret = %X\n", static_cast<unsigned>(at), static_cast<unsigned>(pos));
        close(fd);
        return -1;
    }
    size_t total = 0;
    // A read may deliver less than asked, so the loop goes on until the image is full. An early
    // end of data leaves total short, which is refused after the loop.
    while (total < ENV_IMAGE_SIZE) {
        ssize_t n = read(fd, nand.buffer + total, ENV_IMAGE_SIZE - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fprintf(stderr, "E:Fail to read %d bytes", ENV_IMAGE_SIZE);
            close(fd);
            return -1;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    close(fd);
    if (total != ENV_IMAGE_SIZE) {
        fprintf(stderr, "E:Fail to read %d bytes, read %d\n", ENV_IMAGE_SIZE, static_cast<int>(total));
        return -1;
    }
    // The first four bytes hold the CRC of the data after them, so the sum starts at byte 4.
    if (le32(nand.buffer) != hbootenv_util_check_crc(0, nand.buffer + 4, ENV_DATA_SIZE)) return -1;
    nand.info = reinterpret_cast<env_info*>(nand.buffer);
    nand.len = ENV_DATA_SIZE;
    nand.initialised = true;
    return 0;
}

// Loads one copy and tells whether its CRC matches. A copy fills one erase block, at most 0x10000
// bytes, which is exactly the buffer's size. Clearing first keeps bytes of a rejected copy out of
// the next attempt.
bool serialCopy(uint32_t at, uint32_t erase) {
    memset(serial.buffer, 0, sizeof(serial.buffer));
    if (!HDrv_SERFLASH_Read(at, erase, serial.buffer)) return false;
    return le32(serial.buffer) == hbootenv_util_check_crc(0, serial.buffer + 4, erase - 4);
}

int initSerial() {
    if (serial.initialised) return 0;
    HDrv_SERFLASH_Init();
    const HDrv_SERFLASH_Info* info = HDrv_SERFLASH_GetInfo();
    if (!info) return -1;
    uint32_t total = info->u32TotalSize;
    uint32_t erase = total == 0x80000 ? 4096 : 0x10000;
    // A flash smaller than two erase blocks holds no environment (the offsets would wrap).
    if (total < 2 * erase) return -1;
    // The second-last block is tried first and the last one only if that fails. For a flash of
    // 0x80000 bytes with 4096-byte blocks these are 0x7E000 and 0x7F000.
    if (!serialCopy(total - 2 * erase, erase) && !serialCopy(total - erase, erase)) return -1;
    serial.info = reinterpret_cast<env_info*>(serial.buffer);
    serial.len = erase - 4;
    serial.initialised = true;
    return 0;
}

}  // namespace

extern "C" uint32_t hbootenv_util_check_crc(uint32_t crc, const void* data, uint32_t len) {
    return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(data), len));
}

// Works on the caller's image and needs no hbootenv_init.
extern "C" char* hbootenv_util_get(const char* name, env_info* info) {
    return info ? lookup(name, info->data, ENV_DATA_SIZE) : nullptr;
}

extern "C" int hbootenv_init(void) {
    char type[PROPERTY_VALUE_MAX];
    if (property_get("halvo.envtype", type, nullptr) <= 0) type[0] = '\0';
    // Stored even if the loading below fails. hbootenv_get then finds a Reader that is not
    // initialised and returns null.
    snprintf(envType, sizeof(envType), "%s", type);
    if (strcmp(envType, "EMMC") == 0) {
        printf("D:ENV in EMMC!\n");
        return initEmmc();
    }
    if (strcmp(envType, "NAND") == 0) {
        printf("D:ENV in NAND!\n");
        return initNand();
    }
    if (strcmp(envType, "SERIAL") == 0) {
        printf("D:ENV in SPI!\n");
        return initSerial();
    }
    fprintf(stderr, "E:Get halvo.envtype fail!\n");
    return -1;
}

extern "C" char* hbootenv_get(const char* name) {
    Reader* r = nullptr;
    if (strcmp(envType, "EMMC") == 0) r = &emmc;
    else if (strcmp(envType, "SERIAL") == 0) r = &serial;
    else if (strcmp(envType, "NAND") == 0) r = &nand;
    if (!r || !r->initialised) return nullptr;
    // The Reader's own length keeps the search within the bytes the image holds, for example 4092
    // for a 4096-byte serial block.
    return lookup(name, r->info->data, r->len);
}

// Start-up calls and the serial flash: the file "/dev/spiflash" of the board root.
#include "Core.h"
#include "chipdrv/HDrvSys.h"
#include "chipdrv/Sim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/BoardPath.h"

namespace {

// Answers flash reads and size queries from an ordinary file under the board root, and journals
// the start-up calls, which always succeed. Both read calls share readFlash and differ only in the
// journalled name and return type. The file is opened again for each read, so a replaced file is
// seen at the next call.
std::mutex infoLock;
// Static, because HDrv_SERFLASH_GetInfo hands out a pointer to it; callers share this one record.
HDrv_SERFLASH_Info info;

bool readFlash(const char* name, uint32_t address, uint32_t length, uint8_t* buffer) {
    bool ok = false;
    // The buffer is tested first, so a null one does not use up an injected fault.
    if (buffer && !chipdrv::injectedFault(name, chipdrv::sim::kAnyCode)) {
        int fd = open(board::path("/dev/spiflash").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            size_t done = 0;
            // pread may return less than asked, so the loop goes on from there. Reaching the end
            // of the file early fails the call, though the bytes already read stay in the buffer.
            while (done < length) {
                ssize_t n = pread(fd, buffer + done, length - done, static_cast<off_t>(address) + done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ok = done == length;
            close(fd);
        }
    }
    chipdrv::record(name, {address, length}, ok);
    return ok;
}

}  // namespace

extern "C" bool HDrv_SYS_GlobalInit(void) {
    chipdrv::record("HDrv_SYS_GlobalInit", {}, 1);
    return true;
}

extern "C" bool hdrv_gpio_init(void) {
    chipdrv::record("hdrv_gpio_init", {}, 1);
    return true;
}

extern "C" bool HApi_PNL_IOMapBaseInit(void) {
    chipdrv::record("HApi_PNL_IOMapBaseInit", {}, 1);
    return true;
}

extern "C" uint8_t HDrv_FLASH_Read(uint32_t address, uint32_t length, uint8_t* buffer) {
    return readFlash("HDrv_FLASH_Read", address, length, buffer) ? 1 : 0;
}

extern "C" bool HDrv_SERFLASH_Init(void) {
    chipdrv::record("HDrv_SERFLASH_Init", {}, 1);
    return true;
}

extern "C" const HDrv_SERFLASH_Info* HDrv_SERFLASH_GetInfo(void) {
    struct stat st;
    bool ok = !chipdrv::injectedFault("HDrv_SERFLASH_GetInfo", chipdrv::sim::kAnyCode) &&
              stat(board::path("/dev/spiflash").c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              st.st_size <= UINT32_MAX;
    const HDrv_SERFLASH_Info* out = nullptr;
    if (ok) {
        std::lock_guard<std::mutex> g(infoLock);
        info.u32AccessWidth = 1;
        info.u32TotalSize = static_cast<uint32_t>(st.st_size);
        info.u32SecSize = 0x10000;
        // Whole sectors only: a file of 0x800000 bytes gives 128.
        info.u32SecNum = info.u32TotalSize / info.u32SecSize;
        out = &info;
    }
    chipdrv::record("HDrv_SERFLASH_GetInfo", {}, ok ? static_cast<int64_t>(st.st_size) : 0);
    return out;
}

extern "C" bool HDrv_SERFLASH_Read(uint32_t address, uint32_t length, uint8_t* buffer) {
    return readFlash("HDrv_SERFLASH_Read", address, length, buffer);
}

// The boot loader's environment as the board's storage holds it: read by the reader of the kind
// that "halvo.envtype" names, then looked up. Input: a kind byte (low 2 bits: EMMC, NAND,
// SERIAL, none; 0x80: the stored CRC is made to match; 0x40: the main serial copy is damaged;
// 0x20: the image is padded with "x" rather than NUL, so its last string runs to its end),
// 40 bytes of storage geometry (EMMC: the block-count word; NAND: the data_bytes and
// usable_eb_size texts, 20 bytes each; SERIAL: the flash size word), a NUL-ended name to look
// up, then the image.
//
// Each reader loads its image once per process, so the library's source is compiled into this
// harness and the readers' state is cleared before each input; nothing of the reading is replaced.
#include "../hutils/src/hbootenv.cpp"

#include <chipdrv/Sim.h>

#include <filesystem>

#include "FuzzSupport.h"

namespace {

constexpr size_t kGeometry = 40;
constexpr size_t kText = kGeometry / 2;

// The file is `size` bytes long (sparse) and holds each of `parts` at its offset (cut at the end).
void writeStorage(const std::string& boardFile, uint64_t size,
                  std::initializer_list<std::pair<uint64_t, const std::string*>> parts) {
    const std::string path = fuzz::boardRoot() + boardFile;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        for (const auto& [at, bytes] : parts) {
            if (at < size && pwrite(fd, bytes->data(), std::min<uint64_t>(bytes->size(), size - at), static_cast<off_t>(at)) < 0) break;
        }
    }
    close(fd);
}

void writeText(const std::string& boardFile, const std::string& text) { writeStorage(boardFile, text.size(), {{0, &text}}); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + kGeometry) return 0;
    const uint8_t kind = data[0];
    const uint8_t* geometry = data + 1;
    const char* rest = reinterpret_cast<const char*>(data + 1 + kGeometry);
    const size_t restSize = size - 1 - kGeometry;
    const size_t nameSize = strnlen(rest, restSize);
    const std::string name(rest, nameSize);
    std::string image(rest + std::min(nameSize + 1, restSize), rest + restSize);
    image.resize(ENV_IMAGE_SIZE, kind & 0x20 ? 'x' : '\0');

    emmc.initialised = nand.initialised = serial.initialised = false;
    std::filesystem::remove_all(fuzz::boardRoot() + "/dev");
    std::filesystem::remove_all(fuzz::boardRoot() + "/sys");
    const uint32_t word = le32(geometry);
    switch (kind & 3) {
        case 0: {
            std::string hboot(1024, '\0');
            memcpy(&hboot[96], geometry, 4);
            writeText(kHboot, hboot);
            const int64_t at = 0x200000 - 512 * static_cast<int64_t>(word);
            writeStorage(kHpool, 0x200000, {{static_cast<uint64_t>(at), &image}});
            property_set("halvo.envtype", "EMMC");
            break;
        }
        case 1: {
            const std::string volume = "/sys/class/ubi/ubi0_3";
            writeText(volume + "/name", "HPOOL\n");
            writeText(volume + "/data_bytes", std::string(reinterpret_cast<const char*>(geometry), kText));
            writeText(volume + "/usable_eb_size", std::string(reinterpret_cast<const char*>(geometry) + kText, kText));
            char text[kText + 1] = {};
            memcpy(text, geometry, kText);
            const uint64_t dataBytes = static_cast<uint64_t>(strtoll(text, nullptr, 10));
            memcpy(text, geometry + kText, kText);
            const uint64_t at = dataBytes - 2 * static_cast<uint64_t>(strtoll(text, nullptr, 10));
            if (kind & 0x80) {
                const uint32_t crc = hbootenv_util_check_crc(0, image.data() + 4, ENV_DATA_SIZE);
                for (int i = 0; i < 4; ++i) image[i] = static_cast<char>(crc >> (8 * i));
            }
            // A device of at most 4 MiB: larger volumes read the same way.
            writeStorage("/dev/ubi0_3", 4 << 20, {{at, &image}});
            property_set("halvo.envtype", "NAND");
            break;
        }
        case 2: {
            const uint32_t total = word & 0x7FFFFF;  // flashes up to 8 MiB
            const uint32_t erase = total == 0x80000 ? 4096 : 0x10000;
            std::string copy = image.substr(0, erase);
            if (kind & 0x80) {
                const uint32_t crc = hbootenv_util_check_crc(0, copy.data() + 4, erase - 4);
                for (int i = 0; i < 4; ++i) copy[i] = static_cast<char>(crc >> (8 * i));
            }
            std::string main = copy;
            if (kind & 0x40) main[4] ^= 1;
            writeStorage("/dev/spiflash", total, {{uint64_t(total) - 2 * erase, &main}, {uint64_t(total) - erase, &copy}});
            property_set("halvo.envtype", "SERIAL");
            break;
        }
        default:
            property_set("halvo.envtype", "");
    }
    chipdrv::sim::clearJournal();
    hbootenv_init();
    hbootenv_get(name.c_str());
    hbootenv_get("customer_ini_path");
    // The lookup on a whole image, as the readers hand it over.
    env_info info;
    memcpy(&info, image.data(), sizeof info);
    hbootenv_util_get(name.c_str(), &info);
    return 0;
}

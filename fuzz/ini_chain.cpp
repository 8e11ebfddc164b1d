// The board ini chain: sys.ini, the model ini and the panel ini as found on the board, and the
// eMMC device that holds the project id. The input is the four files' bytes, each ended by a
// "\n%%\n" line (a missing one stays empty). No boot environment: its reader fails at once.
#include <cutils/properties.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "hutils/tvini.h"

namespace {

const char* const kFiles[] = {"/config/sys.ini", "/config/model.ini", "/config/panel.ini", "/dev/block/mmcblk0p2"};

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& root = fuzz::boardRoot();
    std::filesystem::create_directories(root + "/config");
    std::filesystem::create_directories(root + "/dev/block");
    property_set("halvo.envtype", "EMMC");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string sep = "\n%%\n";
    size_t at = 0;
    for (const char* file : kFiles) {
        size_t end = at < input.size() ? input.find(sep, at) : std::string::npos;
        std::string part = at < input.size() ? input.substr(at, end == std::string::npos ? std::string::npos : end - at) : "";
        writeFile(fuzz::boardRoot() + file, part);
        at = end == std::string::npos ? input.size() : end + sep.size();
    }
    dictionary* sys = nullptr;
    dictionary* model = nullptr;
    dictionary* panel = nullptr;
    if (tvini_init(&sys, &model, &panel) == 0) {
        // What the framebuffer bring-up reads next.
        iniparser_getstring(model, "panel:m_p4K2KPanelName", nullptr);
        iniparser_getint(model, "Brantel:BrantelSelect", 0);
        iniparser_getint(panel, "panel:m_wPanelWidth", 0);
        iniparser_getboolean(panel, "panel:MIRROR_OSD", 0);
        iniparser_getunsignedint(panel, "panel:osdWidth", 0);
    }
    tvini_free(sys, model, panel);
    return 0;
}

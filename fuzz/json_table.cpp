// The JSON channel table as linewarden's import reads it (the input is the file): parsed from
// the file by FacApi_Json, every ATV and DTV item read, made into its factory-manager record and
// handed to the factory API, which has no factory manager connected here. The import's closing
// 1.5 s wait and channel change read nothing of the file and have no seam: they are left out.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "linewarden/FacApi_Json.h"
#include "linewarden/FacApi_KX527.h"

namespace {

// The record counts are 8 bits wide: the import takes the first 255 items of a kind.
constexpr int kMaxItems = 255;

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::boardRoot() + "/KX519_CHANNEL_TABLE.json";
    static FacApi_KX527 api;
    if (!writeFile(path, data, size)) return 0;
    FacApi_Json json;
    json.Init();
    if (json.CatchChannelDataByPath(path.c_str()) == 1) {
        const int atv = std::min(json.GroupCountGet(ATV_CH), kMaxItems);
        if (atv > 0) api.Zelk_PerSaveFacAtvProg();
        for (int i = 0; i < atv; ++i) {
            const S_ATV_Data a = json.CatchATVData(i);
            api.Zelk_SaveFacAtvProg(MakeFactoryAtvData(a, atv), a.prog_name.c_str());
        }
        const int dtv = std::min(json.GroupCountGet(DTV_CH), kMaxItems);
        if (dtv > 0) api.Zelk_PerSaveFacDtvProg(1);
        for (int i = 0; i < dtv; ++i) {
            const S_DTV_Data d = json.CatchDTVData(i);
            api.Zelk_SaveFacDtvProg(MakeFactoryDtvData(d, dtv), d.prog_name.c_str());
        }
        // Indexes beyond the arrays give the defaults.
        json.CatchATVData(atv);
        json.CatchDTVData(-1);
    }
    json.Release();
    return 0;
}

/*
 * Loads three ini files in a chain: the system ini leads to the model ini, and the model ini names
 * the panel ini. The model's path comes from the boot environment if it is set there, else from a
 * fixed key of the system ini or from a project id read from storage. tvini_init hands over all
 * three dictionaries or none, and the caller gives them back through tvini_free.
 */
#include "hutils/tvini.h"

#include <chipdrv/HDrvSys.h>
#include <cutils/properties.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "common/BoardPath.h"
#include "hutils/hbootenv.h"

namespace {

// Held during a whole tvini_init, which also covers iniparser's error callback, a setting shared
// by the entire process.
std::mutex iniparse_lock;

const char* const kSysIni = "/config/sys.ini";
const char* const kEmmcDevice = "/dev/block/mmcblk0p2";

// The ini reader's own "cannot open" print is replaced by our single "E:" line.
int quiet(const char*, ...) { return 0; }

// A null path is expected here: it is what a missing ini key yields, and it ends as a failed load.
dictionary* load(const char* path) {
    if (!path) return nullptr;
    iniparser_set_error_callback(quiet);
    return iniparser_load(board::path(path).c_str());
}

// Gives each address up to four attempts. buf must have room for 4 bytes.
bool readProjectId(unsigned addr, bool useEmmc, unsigned char* buf) {
    for (int i = 0; i < 4; ++i) {
        bool ok = useEmmc ? emmcRead(addr, 4, buf) != 0 : HDrv_FLASH_Read(addr, 4, buf) != 0;
        if (ok) return true;
    }
    return false;
}

int fail(dictionary* sys, dictionary* model, const char* path) {
    // The path may live in one of the dictionaries: print before releasing them.
    fprintf(stderr, "E:Load %s failed!", path ? path : "(null)");
    // sys must not be null, while model is null when the model ini itself failed to load.
    iniparser_freedict(sys);
    if (model) iniparser_freedict(model);
    return -1;
}

}  // namespace

extern "C" unsigned int iniparser_getunsignedint(const dictionary* d, const char* key, unsigned int notfound) {
    const char* s = d ? iniparser_getstring(d, key, nullptr) : nullptr;
    if (!s) return notfound;
    // Base 0 accepts 0x for hexadecimal and a leading 0 for octal. A key whose text is no number
    // gives 0, not notfound.
    return static_cast<unsigned int>(strtoul(s, nullptr, 0));
}

extern "C" int emmcRead(unsigned int u32EmmcAddr, unsigned int u32ReadSize, unsigned char* pu8Readbuffer) {
    int fd = open(board::path(kEmmcDevice).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because perror may change errno before it is printed.
        int err = errno;
        perror("open");
        printf("D:open 0x%x fail!!!!error num:%d\n", u32EmmcAddr, err);
        return 0;
    }
    ssize_t n;
    do {
        n = pread(fd, pu8Readbuffer, u32ReadSize, u32EmmcAddr);
    } while (n < 0 && errno == EINTR);
    close(fd);
    // Only a complete read counts, so that retries and the backup copy run.
    if (n < 0 || static_cast<size_t>(n) != u32ReadSize) return 0;
    printf("D:open 0x%x successful!!!!\n", u32EmmcAddr);
    return 1;
}

extern "C" int tvini_init(dictionary** sysINI, dictionary** modelINI, dictionary** panelINI) {
    std::lock_guard<std::mutex> lock(iniparse_lock);
    *sysINI = *modelINI = *panelINI = nullptr;
    dictionary* sys = load(kSysIni);
    if (!sys) {
        fprintf(stderr, "E:Load %s failed!", kSysIni);
        return -1;
    }
    dictionary* model = nullptr;
    // The result is not needed: without an environment hbootenv_get returns null, and the system
    // ini decides.
    hbootenv_init();
    if (const char* envPath = hbootenv_get("customer_ini_path")) {
        model = load(envPath);
        if (!model) return fail(sys, nullptr, envPath);
    } else if (iniparser_getboolean(sys, "select_model_via_project_id:bEnabled", 0) != 1) {
        const char* path = iniparser_getstring(sys, "model:gModelName", nullptr);
        model = load(path);
        if (!model) return fail(sys, nullptr, path);
    } else {
        // A missing key gives -1, masked to 65535, the highest limit possible.
        unsigned limit = static_cast<unsigned>(iniparser_getint(sys, "select_model_via_project_id:MAX_MODEL_INDEX", -1)) & 0xFFFF;
        unsigned addr = iniparser_getunsignedint(sys, "select_model_via_project_id:project_id_spi_addr", 0);
        printf("D:projectIDSpiAddr=0x%x \n", addr);
        char type[PROPERTY_VALUE_MAX];
        property_get("halvo.envtype", type, "EMMC");
        bool useEmmc = strcmp(type, "EMMC") == 0;
        // As an id these bytes are 65535. If failed reads leave them untouched, any lower limit
        // turns that into model 1.
        unsigned char buf[4] = {0xFF, 0xFF, 0x00, 0x00};
        if (!readProjectId(addr, useEmmc, buf)) {
            unsigned backup = iniparser_getunsignedint(sys, "select_model_via_project_id:project_id_backup_spi_addr", 0);
            if (!readProjectId(backup, useEmmc, buf)) fprintf(stderr, "E:Load customer project id failed!");
        }
        // The id is little-endian: 05 00 00 00 is 5. With a limit of 10 it selects Model_5, while
        // an id of 12 falls back to Model_1.
        int32_t id = static_cast<int32_t>(buf[0] | (buf[1] << 8) | (buf[2] << 16) | (static_cast<uint32_t>(buf[3]) << 24));
        // A negative id (erased flash) is as unset as 0.
        int index = (id > static_cast<int32_t>(limit) || id <= 0) ? 1 : id;
        char key[64];
        snprintf(key, sizeof(key), "select_model_via_project_id:Model_%d", index);
        const char* path = iniparser_getstring(sys, key, nullptr);
        model = load(path);
        if (!model) return fail(sys, nullptr, path);
    }
    // The path is text owned by model, so model must stay alive until the panel ini is loaded or
    // the failure is printed.
    const char* panelPath = iniparser_getstring(model, "panel:m_pPanelName", nullptr);
    dictionary* panel = load(panelPath);
    if (!panel) return fail(sys, model, panelPath);
    *sysINI = sys;
    *modelINI = model;
    *panelINI = panel;
    return 0;
}

extern "C" void tvini_free(dictionary* sysINI, dictionary* modelINI, dictionary* panelINI) {
    // Null is skipped, so a call with the pointers left by a failed tvini_init does nothing.
    if (sysINI) iniparser_freedict(sysINI);
    if (modelINI) iniparser_freedict(modelINI);
    if (panelINI) iniparser_freedict(panelINI);
}

// File helpers on board paths, the delete markers and the save request to init.
#include "provstore/ProvStore.h"

#include <cutils/properties.h>

#include <cstdio>
#include <string>

#include "Access.h"
#include "common/AtomicFile.h"
#include "common/BoardPath.h"

namespace {

constexpr const char* kMacMarker = "/tmp/factory/mac.delete";
constexpr const char* kHdcpMarker = "/tmp/factory/hdcp.delete";
constexpr const char* kHdcp2Marker = "/tmp/factory/hdcp2.delete";

int takeMarker(const char* marker) {
    if (!file_exist(marker)) return 0;
    factory_delete(marker);
    return facsave();
}

}  // namespace

extern "C" {

int factory_read(const char* path, char* buf, int len) {
    if (path == nullptr || buf == nullptr || len < 0) return 0;
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) return 0;
    size_t n = fread(buf, 1, static_cast<size_t>(len), f);
    fclose(f);
    return n == static_cast<size_t>(len) ? 1 : 0;
}

int factory_write(const char* path, const char* data, int len) {
    if (path == nullptr || (data == nullptr && len > 0) || len < 0) return 0;
    // Beside the old file, then renamed over it: a failed write leaves the old content.
    return board::writeFileAtomically(board::path(path), data, static_cast<size_t>(len)) ? 1 : 0;
}

int factory_delete(const char* path) {
    if (path != nullptr && remove(board::path(path).c_str()) == 0) {
        LOGI("Removed %s OK\n", path);
        return 1;
    }
    LOGE("remove NG");
    return 0;
}

int copy_file(const char* src, const char* dst) {
    if (src == nullptr || dst == nullptr) return 0;
    FILE* in = fopen(board::path(src).c_str(), "rb");
    if (in == nullptr) return 0;
    board::AtomicFile out(board::path(dst));
    if (out.fd() < 0) {
        fclose(in);
        return 0;
    }
    // Bytes, not lines: key files are binary.
    char buf[4096];
    bool ok = true;
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof(buf), in)) > 0) ok = out.write(buf, n);
    ok = ok && !ferror(in);
    fclose(in);
    return ok && out.commit() ? 1 : 0;
}

long file_size(const char* path) {
    if (path == nullptr) return 0;
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) {
        LOGI("file_size: open %s failed\n", path);
        return 0;
    }
    long size = 0;
    if (fseek(f, 0, SEEK_END) != 0) {
        LOGI("file_size: seek to the end of %s failed\n", path);
    } else if ((size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
        LOGI("file_size: seek to the start of %s failed\n", path);
        size = 0;
    }
    fclose(f);
    return size;
}

int file_exist(const char* path) {
    if (path == nullptr) return 0;
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) return 0;
    fclose(f);
    return 1;
}

int facsave(void) { return property_set("ctl.start", "sys_ctl:facsave") == 0 ? 1 : 0; }

int MACisDelete(void) { return takeMarker(kMacMarker); }

int HDCPisDelete(int type) {
    if (type == 0) return takeMarker(kHdcpMarker);
    if (type == 1) return takeMarker(kHdcp2Marker);
    return type;
}

}  // extern "C"

// Properties shared by every process of one board root: a file per name, replaced atomically
// with rename(); ro.* names are created with link(), which fails when the name already exists.
#include <cutils/properties.h>
#include <sys/system_properties.h>

#include "host/PropertyStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BoardPath.h"

namespace hostprops {

std::string storeDir() { return board::path("/dev/__properties__"); }
std::string controlJournal() { return storeDir() + "/.ctl_journal"; }

namespace {

bool validName(const char* name) {
    if (name == nullptr) return false;
    size_t len = strlen(name);
    if (len == 0 || len >= PROP_NAME_MAX || name[0] == '.') return false;
    for (size_t i = 0; i < len; ++i) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-' || c == ':' || c == '@';
        if (!ok) return false;
    }
    return true;
}

bool ensureDir(const std::string& dir) {
    // Create every missing level: the board root may be fresh.
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = dir.find('/', pos + 1);
        std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool readValue(const std::string& file, std::string* value) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[PROP_VALUE_MAX];
    ssize_t n = read(fd, buf, sizeof(buf) - 1);
    close(fd);
    if (n < 0) return false;
    value->assign(buf, static_cast<size_t>(n));
    return true;
}

std::string tempName(const std::string& dir) {
    static std::atomic<unsigned> counter{0};
    return dir + "/.tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> list() {
    std::vector<std::pair<std::string, std::string>> out;
    std::string dir = storeDir();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return out;
    while (struct dirent* e = readdir(d)) {
        if (!validName(e->d_name)) continue;
        std::string value;
        if (readValue(dir + "/" + e->d_name, &value)) out.emplace_back(e->d_name, value);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace hostprops

extern "C" {

int __system_property_get(const char* name, char* value) {
    value[0] = '\0';
    if (!hostprops::validName(name)) return 0;
    std::string v;
    if (!hostprops::readValue(hostprops::storeDir() + "/" + name, &v)) return 0;
    memcpy(value, v.c_str(), v.size() + 1);
    return static_cast<int>(v.size());
}

int __system_property_set(const char* name, const char* value) {
    if (value == nullptr) value = "";
    if (!hostprops::validName(name) || strlen(value) >= PROP_VALUE_MAX) return -1;
    std::string dir = hostprops::storeDir();
    if (!hostprops::ensureDir(dir)) return -1;

    if (strcmp(name, "ctl.start") == 0 || strcmp(name, "ctl.stop") == 0) {
        // Not stored: handed to init, which reads the journal.
        std::string line = std::string(name) + "=" + value + "\n";
        int fd = open(hostprops::controlJournal().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        bool ok = hostprops::writeAll(fd, line.data(), line.size());
        close(fd);
        return ok ? 0 : -1;
    }

    std::string tmp = hostprops::tempName(dir);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    bool ok = hostprops::writeAll(fd, value, strlen(value));
    ok = close(fd) == 0 && ok;
    std::string target = dir + "/" + name;
    if (ok) {
        if (strncmp(name, "ro.", 3) == 0) ok = link(tmp.c_str(), target.c_str()) == 0;
        else ok = rename(tmp.c_str(), target.c_str()) == 0;
    }
    unlink(tmp.c_str());
    return ok ? 0 : -1;
}

int property_get(const char* key, char* value, const char* default_value) {
    int len = __system_property_get(key, value);
    if (len > 0) return len;
    if (default_value != nullptr) {
        len = static_cast<int>(strnlen(default_value, PROPERTY_VALUE_MAX - 1));
        memcpy(value, default_value, static_cast<size_t>(len));
        value[len] = '\0';
    }
    return len;
}

int property_set(const char* key, const char* value) { return __system_property_set(key, value); }

int8_t property_get_bool(const char* key, int8_t default_value) {
    char buf[PROPERTY_VALUE_MAX];
    if (property_get(key, buf, "") <= 0) return default_value;
    static const char* const kTrue[] = {"1", "y", "yes", "on", "true"};
    static const char* const kFalse[] = {"0", "n", "no", "off", "false"};
    for (const char* t : kTrue)
        if (strcmp(buf, t) == 0) return 1;
    for (const char* f : kFalse)
        if (strcmp(buf, f) == 0) return 0;
    return default_value;
}

int64_t property_get_int64(const char* key, int64_t default_value) {
    char buf[PROPERTY_VALUE_MAX];
    if (property_get(key, buf, "") <= 0) return default_value;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(buf, &end, 0);
    if (errno != 0 || end == buf || *end != '\0') return default_value;
    return v;
}

int32_t property_get_int32(const char* key, int32_t default_value) {
    int64_t v = property_get_int64(key, default_value);
    if (v < INT32_MIN || v > INT32_MAX) return default_value;
    return static_cast<int32_t>(v);
}

}  // extern "C"

// Outside commands and system properties.
#include "linewarden/facapi_common.h"

#include <cutils/properties.h>
#include <arpa/inet.h>
#include <common/BoardPath.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linewarden/FacLog.h"
#include "linewarden/ZelkKernelAT.h"

namespace {
constexpr size_t kCmdLineMax = 49;
}

int SystemCmd(const char* sub) {
    char cmd[kCmdLineMax + 2];
    int n = snprintf(cmd, sizeof(cmd), "sys_control %s", sub);
    if (n < 0 || static_cast<size_t>(n) > kCmdLineMax) {
        // A cut command line would run another command than the one asked for.
        ZLOGE("<Kernel-AT> SystemCmd too long: sys_control %s\n", sub);
        return 1;
    }
    ZLOGE("<Kernel-AT> SystemCmd=%s\n", cmd);
    int status = system(cmd);
    int rel = (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? 0 : 1;
    ZLOGE("rel=%d\n", rel);
    return rel;
}

std::string SystemPropertyGet(const char* key, const char* def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") > 0) return value;
    return def != nullptr ? def : "";
}

int SystemPropertySet(const char* key, const char* value) { return property_set(key, value) == 0 ? 1 : 0; }

std::atomic<FacApi_CommonFun*> mCom{nullptr};

int FileRead(const char* path, unsigned char* buf, unsigned int n) {
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) {
        ZLOGE("<FILE> [%s][Line:%d]read open %s failed\n", __func__, __LINE__, path);
        return 0;
    }
    size_t got = fread(buf, 1, n, f);
    fclose(f);
    if (got != n) {
        ZLOGE("<FILE> [%s][Line:%d]data length = %d\n", __func__, __LINE__, static_cast<int>(got));
        return 0;
    }
    return 1;
}

int FileExist(const char* path) {
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) {
        ZLOGE("<File> [%s][Line:%d] NOT Exist %s\n", __func__, __LINE__, path);
        return 0;
    }
    fclose(f);
    ZLOGE("<File> [%s][Line:%d] Exist %s\n", __func__, __LINE__, path);
    return 1;
}

namespace {
bool isSelfOrParent(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }
}  // namespace

int FileCountsByPath(const char* path) {
    const std::string dir = board::path(path);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return 0;
    int count = 0;
    while (struct dirent* e = readdir(d)) {
        if (isSelfOrParent(e->d_name)) continue;
        const std::string full = dir + "/" + e->d_name;
        struct stat st {};
        lstat(full.c_str(), &st);
        ZLOGE("d_name:%s, path:%s, st_mode:0x%08x\n", e->d_name, full.c_str(), static_cast<unsigned>(st.st_mode));
        ++count;
    }
    closedir(d);
    return count;
}

char* FileGetFirstItem(const char* path) {
    static char name[128];
    name[0] = '\0';
    DIR* d = opendir(board::path(path).c_str());
    if (d == nullptr) return name;
    // The listing has no order: "." and ".." are skipped by name, not by place.
    while (struct dirent* e = readdir(d)) {
        ZLOGE("d_name : %s\n", e->d_name);
        if (isSelfOrParent(e->d_name)) continue;
        if (strlen(e->d_name) >= sizeof(name)) {
            ZLOGE("<ZELK> entry name too long: %s\n", e->d_name);
            continue;
        }
        snprintf(name, sizeof(name), "%s", e->d_name);
        break;
    }
    closedir(d);
    return name;
}

int WordTimes(const char* text, const char* word) {
    if (text == nullptr || word == nullptr || *word == '\0') return 0;
    int n = 0;
    for (const char* p = strstr(text, word); p != nullptr; p = strstr(p + 1, word)) ++n;
    return n;
}

std::string ReadResultFile(const char* path, size_t max) {
    int fd = open(board::path(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string();
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::string();
    }
    std::string out(max, '\0');
    size_t got = 0;
    while (got < max) {
        ssize_t r = read(fd, &out[got], max - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    close(fd);
    out.resize(strnlen(out.c_str(), got));
    return out;
}

void sleepMs(int ms) {
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

void* initEthAction(void*) {
    SystemCmd("eth0reStart");
    SystemCmd("eth0up");
    return nullptr;
}

void ehtInit() {
    startWorker(initEthAction, nullptr);
}

namespace {
std::string eth0Address() {
    std::string text = "0.0.0.0";
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return text;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof(ifr));
    snprintf(ifr.ifr_name, sizeof(ifr.ifr_name), "%s", "eth0");
    if (ioctl(s, SIOCGIFADDR, &ifr) != 0) {
        perror("ioctl");
    } else {
        char buf[INET_ADDRSTRLEN] = {};
        const auto* a = reinterpret_cast<const struct sockaddr_in*>(&ifr.ifr_addr);
        if (inet_ntop(AF_INET, &a->sin_addr, buf, sizeof(buf)) != nullptr) text = buf;
    }
    close(s);
    return text;
}
}  // namespace

std::string FacApi_CommonFun::GetIP() {
    std::string ip = eth0Address();
    for (int i = 0; i < 10 && ip == "0.0.0.0"; ++i) {
        if (i == 0) ehtInit();
        usleep(500 * 1000);
        ZLOGE("wait eth0 reset init again\n");
        ip = eth0Address();
    }
    ZLOGE("%s\n", ip.c_str());
    return ip;
}

bool FacApi_CommonFun::CheckWifi() {
    // An earlier scan's list is not this scan's answer.
    unlink(board::path("/tmp/wifiscanlist").c_str());
    SystemCmd("wifiscan");
    usleep(500 * 1000);
    for (int i = 0; i < 11; ++i) {
        sleep(1);
        if (access(board::path("/tmp/wifiscanlist").c_str(), F_OK) != 0) continue;
        sleep(1);
        std::string text = ReadResultFile("/tmp/wifiscanlist", 6999);
        int times = WordTimes(text.c_str(), "SSID:");
        ZLOGE("<HDCP> KEYWord:%s times:%d\n", "SSID:", times);
        return times > 0;
    }
    return false;
}

int FacApi_CommonFun::GetUSBCount() {
    // The driver folder's own six entries; without the folder its part is 0, not -6.
    int ports = FileCountsByPath("/sys/bus/usb/drivers/usb-storage") - 6;
    if (ports < 0) ports = 0;
    struct stat st {};
    int count = ports + (stat(board::path("/dev/block/mmcblk1").c_str(), &st) == 0 ? 1 : 0);
    ZLOGE("<Zelk> UsbCount=%d\n", count);
    return count;
}

int FacApi_CommonFun::GetUSBConnectStatus(unsigned char out[10]) {
    auto present = [](const char* p) {
        struct stat st {};
        return stat(board::path(p).c_str(), &st) == 0;
    };
    out[0] = present("/sys/devices/platform/Halvo-ehci-1.0/usb2/2-1/2-1:1.0") ? 0 : 1;
    out[1] = present("/sys/devices/platform/Halvo-ehci-2.1/usb1/1-1/1-1:1.0") ? 0 : 1;
    out[2] = present("/dev/block/mmcblk1") ? 0 : 1;
    out[3] = present("/sys/devices/platform/Halvo-ehci-3.2/usb3/3-1/3-1:1.0") ? 0 : 1;
    out[4] = present("/sys/devices/platform/Halvo-xhci-1.0/usb2/2-1/2-1:1.0") ||
                     present("/sys/devices/platform/Halvo-xhci-1.0/usb1/1-1/1-1:1.0")
                 ? 5
                 : 6;
    for (int i = 0; i < 10; ++i) ZLOGE("<Zelk> usb static[%d] =%d\n", i, out[i]);
    ZLOGE("<Zelk> UsbCount=%d\n", 10);
    return 10;
}

int FacApi_CommonFun::sendKeyEvent(int code) {
    // The factory key 8 is the listener's rule (it holds for every backend).
    ZLOGE("<ZELK KERNEL AT> keycode=%d\n", code);
    return 0;
}

int FacApi_CommonFun::GetCurrentKeyPad() {
    std::string v = SystemPropertyGet("persist.sys.persskey", "7");
    if (v != "7") SystemPropertySet("persist.sys.persskey", "7");
    int digit = v.empty() ? 7 : v[0] - '0';
    ZLOGE("<ZELK> KeypadStatus:%s, val:%d", v.c_str(), digit);
    return digit;
}

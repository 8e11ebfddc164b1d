// Linux input devices on the host: "/dev/input/eventN" are FIFOs carrying native input_event
// records, and the device's identity lives in sysfs-shaped files. Code linked with
// --wrap=openat,--wrap=ioctl reaches these through the functions below, unchanged.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/input.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "common/BoardPath.h"

extern "C" int __real_openat(int dirfd, const char* path, int flags, ...);
extern "C" int __real_ioctl(int fd, unsigned long request, ...);

namespace {

std::mutex heldLock;
// One per opened device, for the life of the process. Never destroyed: a program's key thread
// still runs (and may open a device) while exit() destroys the statics.
std::vector<int>& heldWriters() {
    static auto* writers = new std::vector<int>;
    return *writers;
}

// "eventN" when fd is a FIFO under the board's "/dev/input", else "".
std::string deviceName(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return "";
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof(target) - 1);
    if (n <= 0) return "";
    target[n] = '\0';
    std::string path(target);
    std::string dir = board::path("/dev/input/");
    if (path.compare(0, dir.size(), dir) != 0) return "";
    std::string name = path.substr(dir.size());
    if (name.compare(0, 5, "event") != 0 || name.find('/') != std::string::npos) return "";
    return name;
}

bool readSysfs(const std::string& device, const char* file, std::string* out) {
    std::string path = board::path("/sys/class/input/" + device + "/device/" + file);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof(buf) - 1);
    close(fd);
    if (n < 0) return false;
    out->assign(buf, static_cast<size_t>(n));
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
    return true;
}

}  // namespace

extern "C" int __wrap_openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    struct stat st;
    bool fifo = path && (flags & O_ACCMODE) == O_RDONLY && fstatat(dirfd, path, &st, 0) == 0 && S_ISFIFO(st.st_mode);
    if (!fifo) return __real_openat(dirfd, path, flags, mode);
    // Non-blocking, so that the open never waits for a writer; the write end kept open means
    // poll never reports a hang-up when the last outside writer goes.
    int fd = __real_openat(dirfd, path, flags | O_NONBLOCK, mode);
    if (fd >= 0 && !deviceName(fd).empty()) {
        int writer = __real_openat(dirfd, path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            std::lock_guard<std::mutex> g(heldLock);
            heldWriters().push_back(writer);
        }
    }
    return fd;
}

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (_IOC_TYPE(request) == 'E' && _IOC_DIR(request) == _IOC_READ) {
        std::string device = deviceName(fd);
        if (!device.empty()) {
            size_t len = _IOC_SIZE(request);
            std::string text;
            if (_IOC_NR(request) == _IOC_NR(EVIOCGNAME(0))) {
                if (!readSysfs(device, "name", &text)) {
                    errno = ENOENT;
                    return -1;
                }
                if (len == 0) return 0;
                // As the kernel: a name cut to the buffer keeps no terminator.
                size_t n = text.size() + 1 < len ? text.size() + 1 : len;
                memcpy(arg, text.c_str(), n);
                return static_cast<int>(n);
            }
            if (_IOC_NR(request) == _IOC_NR(EVIOCGBIT(0, 0))) {
                unsigned long bits = 0;
                if (readSysfs(device, "capabilities/ev", &text)) bits = strtoul(text.c_str(), nullptr, 16);
                size_t n = len < sizeof(bits) ? len : sizeof(bits);
                memset(arg, 0, len);
                memcpy(arg, &bits, n);
                return static_cast<int>(n);
            }
            errno = EINVAL;
            return -1;
        }
    }
    return __real_ioctl(fd, request, arg);
}

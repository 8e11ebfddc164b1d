/*
 * Collects the input devices that report keys or relative movement and passes their readiness to
 * callbacks. ev_init fills two parallel tables, ev_wait stores poll results in one of them, and
 * ev_dispatch reads both to make the calls, so they run in that order. Nothing here takes a lock.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/BoardPath.h"
#include "display/minui.h"

namespace {

constexpr int kMaxDevices = 16;

struct fd_info {
    ev_callback cb;
    void* data;
};

// Entry n of both tables belongs to the same device; the first ev_count entries are valid.
pollfd ev_fds[kMaxDevices];
fd_info ev_fdinfo[kMaxDevices];
unsigned ev_count = 0;

bool testBit(unsigned bit, const unsigned char* bits) { return (bits[bit / 8] >> (bit % 8)) & 1; }

}  // namespace

extern "C" int ev_init(ev_callback input_cb, void* data) {
    DIR* dir = opendir(board::path("/dev/input").c_str());
    if (!dir) return 0;
    // A second call adds devices only while room is left.
    while (ev_count < kMaxDevices) {
        dirent* de = readdir(dir);
        if (!de) break;
        if (strncmp(de->d_name, "event", 5) != 0) continue;
        int fd = openat(dirfd(dir), de->d_name, O_RDONLY);
        if (fd < 0) continue;
        unsigned char ev_bits[4] = {0};
        // Type 0 asks for the bitmap of supported event types; four bytes hold 32 of them.
        if (ioctl(fd, EVIOCGBIT(0, sizeof(ev_bits)), ev_bits) < 0 ||
            (!testBit(EV_KEY, ev_bits) && !testBit(EV_REL, ev_bits))) {
            close(fd);
            continue;
        }
        ev_fds[ev_count].fd = fd;
        ev_fds[ev_count].events = POLLIN;
        ev_fds[ev_count].revents = 0;
        ev_fdinfo[ev_count].cb = input_cb;
        ev_fdinfo[ev_count].data = data;
        ++ev_count;
    }
    closedir(dir);
    return 0;
}

extern "C" int ev_wait(int timeout) {
    int r = poll(ev_fds, ev_count, timeout);
    // A timeout, a signal and an error all give -1.
    return r <= 0 ? -1 : 0;
}

extern "C" void ev_dispatch(void) {
    for (unsigned n = 0; n < ev_count; ++n) {
        ev_callback cb = ev_fdinfo[n].cb;
        // An error or hang-up alone does not match POLLIN, so it causes no call.
        if (cb && (ev_fds[n].revents & ev_fds[n].events)) cb(ev_fds[n].fd, ev_fds[n].revents, ev_fdinfo[n].data);
    }
}

extern "C" int ev_get_input(int fd, short revents, struct input_event* ev) {
    if (!(revents & POLLIN)) return -1;
    ssize_t r = read(fd, ev, sizeof(*ev));
    return r == static_cast<ssize_t>(sizeof(*ev)) ? 0 : -1;
}

// sendevent DEVICE TYPE CODE VALUE: writes one input event into a host input device.
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "common/BoardPath.h"

// Accepts the text only if strtol used all of it and the value lies in min..max: "0x1F" gives 31,
// while "", "12x" and numbers too big for a long are refused. *out is written on success only.
static bool number(const char* text, long min, long max, long* out) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 0);
    if (errno || end == text || *end || v < min || v > max) return false;
    *out = v;
    return true;
}

// Exit status: 0 when the event was written, 2 for bad arguments, 1 for trouble with the device.
int main(int argc, char** argv) {
    long type, code, value;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printf("usage: sendevent DEVICE TYPE CODE VALUE\n"
               "  writes one input event (numbers decimal or 0x hex) into the board's input device\n");
        return 0;
    }
    // The ranges are those of the event's fields, 16 bits unsigned for type and code and 32 bits
    // signed for value, so the casts below lose nothing.
    if (argc != 5 || !number(argv[2], 0, 0xFFFF, &type) || !number(argv[3], 0, 0xFFFF, &code) ||
        !number(argv[4], INT32_MIN, INT32_MAX, &value)) {
        fprintf(stderr, "usage: sendevent DEVICE TYPE CODE VALUE\n");
        return 2;
    }
    std::string path = board::path(argv[1]);
    // A device nobody reads makes the non-blocking open fail (ENXIO) instead of hanging.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fprintf(stderr, "sendevent: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    struct stat st;
    // Asked of the open descriptor, so the answer holds for the very file that is written to. A
    // regular file opens fine as well, and would otherwise have its first bytes overwritten.
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        fprintf(stderr, "sendevent: %s: not an input device\n", argv[1]);
        close(fd);
        return 1;
    }
    input_event ev;
    memset(&ev, 0, sizeof(ev));
    gettimeofday(&ev.time, nullptr);
    ev.type = static_cast<__u16>(type);
    ev.code = static_cast<__u16>(code);
    ev.value = static_cast<__s32>(value);
    // One write for the whole record: on a FIFO so small a write is not mixed with those of other
    // writers. A full FIFO gives -1 at once and ends in the message below.
    ssize_t n = write(fd, &ev, sizeof(ev));
    close(fd);
    if (n != static_cast<ssize_t>(sizeof(ev))) {
        fprintf(stderr, "sendevent: %s: short write\n", argv[1]);
        return 1;
    }
    return 0;
}

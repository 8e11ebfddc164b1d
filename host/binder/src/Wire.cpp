// Sockets of the transport: endpoint paths, listening, connecting, the peer check and
// whole-buffer I/O.
#include "Wire.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include "Hot.h"
#include "common/BoardPath.h"

namespace android {
namespace wire {

std::string endpointDir() { return board::path("/dev/binder"); }

std::string endpointPath(const std::string& name) { return endpointDir() + "/" + name; }

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
        __has_feature(memory_sanitizer)
#define BINDER_LIBC_SOCKET_IO 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BINDER_LIBC_SOCKET_IO 1
#endif

// The calls' socket I/O, straight to the kernel: libc's wrappers make every system call of a
// multi-threaded process a cancellation point, two atomic read-modify-writes around it, four
// per call and side. Nothing cancels the runtime's threads (a caller cancelled inside a call
// would leave its channel in the middle of a message anyway). Sanitizer builds keep the
// wrappers, which their checks see.
ssize_t callSendmsg(int fd, const msghdr* msg, int flags) {
#ifdef BINDER_LIBC_SOCKET_IO
    return sendmsg(fd, msg, flags);
#else
    return syscall(SYS_sendmsg, fd, msg, flags);
#endif
}

ssize_t callRecv(int fd, void* buf, size_t n, int flags) {
#ifdef BINDER_LIBC_SOCKET_IO
    return recv(fd, buf, n, flags);
#else
    return syscall(SYS_recvfrom, fd, buf, n, flags, nullptr, nullptr);
#endif
}

// Fills `addr` for `path`; a path too long for sun_path is reached through an O_PATH descriptor
// of its folder, returned in *dirFd for the caller to close afterwards.
bool makeAddr(const std::string& path, sockaddr_un* addr, int* dirFd) {
    *dirFd = -1;
    memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    std::string p = path;
    if (p.size() >= sizeof(addr->sun_path)) {
        const size_t slash = p.rfind('/');
        if (slash == std::string::npos) return false;
        *dirFd = open(p.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (*dirFd < 0) return false;
        p = "/proc/self/fd/" + std::to_string(*dirFd) + p.substr(slash);
        if (p.size() >= sizeof(addr->sun_path)) return false;
    }
    memcpy(addr->sun_path, p.c_str(), p.size());
    return true;
}

// A new socket for `path` on which `op` (bind and listen, or connect) succeeded; -1 otherwise.
template <class Op>
int socketFor(const std::string& path, Op op) {
    sockaddr_un addr;
    int dirFd = -1;
    int fd = -1;
    if (makeAddr(path, &addr, &dirFd)) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && !op(fd, addr)) {
            close(fd);
            fd = -1;
        }
    }
    if (dirFd >= 0) close(dirFd);
    return fd;
}

}  // namespace

int listenAt(const std::string& path) {
    return socketFor(path, [](int fd, const sockaddr_un& addr) {
        unlink(addr.sun_path);
        return bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 &&
               listen(fd, 128) == 0;
    });
}

int connectTo(const std::string& path) {
    return socketFor(path, [](int fd, const sockaddr_un& addr) {
        int rc;
        do {
            rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
        } while (rc != 0 && errno == EINTR);
        return rc == 0;
    });
}

bool peerAllowed(int fd, pid_t* pid, uid_t* uid) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
        return false;
    }
    if (pid != nullptr) *pid = cred.pid;
    if (uid != nullptr) *uid = cred.uid;
    return cred.uid == geteuid() || cred.uid == 0;
}

int openChannel(const std::string& path, uint64_t use, pid_t expectPid, pid_t* pid, uid_t* uid) {
    const int fd = connectTo(path);
    if (fd < 0) return -1;
    pid_t listener = 0;
    bool ok = peerAllowed(fd, &listener, uid) && (expectPid == 0 || listener == expectPid);
    if (ok) {
        const MsgHeader h = header(HELLO, 0, use);
        ok = sendAll(fd, &h, sizeof(h));
    }
    if (!ok) {
        close(fd);
        return -1;
    }
    if (pid != nullptr) *pid = listener;
    return fd;
}

BINDER_HOT bool sendAll(int fd, const void* a, size_t na, const void* b, size_t nb, const void* c,
             size_t nc) {
    iovec iov[3] = {{const_cast<void*>(a), na}, {const_cast<void*>(b), nb},
                    {const_cast<void*>(c), nc}};
    size_t left = na + nb + nc;
    int first = 0;
    int count = nc > 0 ? 3 : nb > 0 ? 2 : na > 0 ? 1 : 0;
    while (count > 0) {
        msghdr msg{};
        msg.msg_iov = iov + first;
        msg.msg_iovlen = static_cast<size_t>(count);
        const ssize_t n = callSendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        left -= static_cast<size_t>(n);
        if (left == 0) return true;  // mostly at the first try
        size_t sent = static_cast<size_t>(n);
        while (count > 0 && sent >= iov[first].iov_len) {
            sent -= iov[first].iov_len;
            first++;
            count--;
        }
        iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + sent;
        iov[first].iov_len -= sent;
    }
    return true;
}

BINDER_HOT bool recvAll(int fd, void* buf, size_t n) {
    char* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = callRecv(fd, p, n, MSG_WAITALL);
        if (r == 0) return false;
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

BINDER_HOT int recvWithin(int fd, void* buf, size_t n) {
    ssize_t r;
    do {
        r = callRecv(fd, buf, n, MSG_WAITALL);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    if (r == 0) return -1;
    const size_t got = static_cast<size_t>(r);
    return got == n || recvAll(fd, static_cast<char*>(buf) + got, n - got) ? 1 : -1;
}

bool sendNow(int fd, const void* buf, size_t n) {
    ssize_t r;
    do {
        r = send(fd, buf, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    return r == static_cast<ssize_t>(n);
}

void waitOnCall(int fd) {
    timeval tv{0, 5000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
}

void limitSendWait(int fd) {
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

}  // namespace wire
}  // namespace android

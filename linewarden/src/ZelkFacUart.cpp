// The factory UART: port, receive loop, frame checks, acknowledgements and heartbeats.
#include "linewarden/ZelkFacUart.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "common/BoardPath.h"
#include "linewarden/FacLog.h"
#include "linewarden/ZelkKernelAT.h"
#include "linewarden/ZelkFacCmd.h"

unsigned char g_Cmds[kFrameMax];
unsigned char g_RetCmd[kFrameMax];
std::atomic<unsigned char> g_LastCmdId{0};
std::atomic<int> relsleep{0};
std::atomic<bool> g_bExit{false};

int ZelkFacUartTest::m_input_fd = -1;

namespace {

pthread_mutex_t m_threadlock;
std::mutex g_writeLock;        // one frame on the wire at a time
std::thread g_heartbeatThread;  // UART thread only starts and joins it
struct termios g_savedTermios;
bool g_haveSaved = false;

bool isChunkCommand(unsigned char c) { return c == 0x03 || c == 0x08 || c == 0x42; }

std::string hexLines(const unsigned char* buf, int len) {
    std::string out;
    char cell[4];
    for (int i = 0; i < len; ++i) {
        snprintf(cell, sizeof(cell), "%02X ", buf[i]);
        out += cell;
        if (i % 16 == 15) out += "\r\n";
    }
    return out;
}

// Writes all of `len` bytes; the port is non-blocking, so a full queue is waited out.
bool writeWhole(int fd, const unsigned char* buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(fd, buf + done, len - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

unsigned char ZELK_AT_CalChecksum(const unsigned char* buf, int len) {
    unsigned sum = 0;
    for (int i = 2; i <= len - 2; ++i) sum += buf[i];
    return static_cast<unsigned char>(0x100u - (sum & 0xFF));
}

int ZELK_AT_CheckCmdValid(const unsigned char* buf, int count, unsigned short* len) {
    if (count < 6 || buf[0] != kHeader1 || buf[1] != kHeader2) return 0;
    int l = buf[2];
    if (l < 6 || l > count) return 0;
    if (buf[l - 1] != ZELK_AT_CalChecksum(buf, l)) return 0;
    *len = static_cast<unsigned short>(l);
    return 1;
}

int ZELK_GetCmdProtocolAndCmd(const unsigned char* buf, unsigned char* cmd) {
    int protocol = buf[3];
    if (protocol & 0x80) protocol = protocol * 256 + buf[4];
    *cmd = buf[4];
    return protocol;
}

void ZELK_AT_UsartProcessCmd(const void* data, int count) {
    const auto* buf = static_cast<const unsigned char*>(data);
    unsigned short len = 0;
    if (!ZELK_AT_CheckCmdValid(buf, count, &len)) return;
    memset(g_Cmds, 0, sizeof(g_Cmds));
    memcpy(g_Cmds, buf, len);
    unsigned char cmd = 0;
    int protocol = ZELK_GetCmdProtocolAndCmd(g_Cmds, &cmd);
    g_LastCmdId = cmd;
    if (protocol == kProtocolFactory) {
        ZELK_AT_ProcessFATCmd(g_Cmds, cmd);
    } else if (protocol == 1 || protocol == 2) {
        // Other tools' protocols: not answered.
    } else {
        ZELK_AT_ACKCmd(EN_AT_CMD_UNKNOWN, cmd, 0);
    }
}

void ZELK_AT_ACKCmd(en_CMD_AT_ERROR_TYPE error, unsigned char cmd, unsigned int parameter) {
    unsigned char ack[kFrameMax] = {};
    ack[0] = kHeader1;
    ack[1] = kHeader2;
    ack[2] = 0x0C;
    ack[3] = kProtocolFactory;
    ack[4] = kAckCode;
    ack[5] = static_cast<unsigned char>(error);
    ack[6] = cmd;
    putBe32(ack + 7, parameter);
    ack[11] = ZELK_AT_CalChecksum(ack, 12);
    g_ZELKFuns.ZELK_UsartSendData(ack, 12);
}

void ZELK_HeartbeatPro() { ZELK_AT_ACKCmd(EN_AT_CMD_OK, g_LastCmdId.load(), kHeartbeatParam); }

bool ZelkFacUartTest::Init(int fd) {
    m_input_fd = fd;
    RegistHandler();
    ZLOGE("ZelkFacUartTest::Init %d", fd);
    return true;
}

bool ZelkFacUartTest::FacParserProcessMsg(unsigned char* buf, int len) {
    ZLOGE("\r\n========ZelkFacUartTest::FacParserProcessMsg========");
    ZLOGE("len:%d, DataLen:%d||", len, len * 3 + 1);
    unsigned short frameLen = 0;
    if (!ZELK_AT_CheckCmdValid(buf, len, &frameLen)) {
        // Not a frame: possibly the tail of a split chunk, so its bytes stay out of the log.
        ZLOGE("Content Len=%d\r\n(not a frame, dropped)\r\n", len);
    } else if (buf[3] == kProtocolFactory && isChunkCommand(buf[4])) {
        // Chunk frames carry key bytes: only their header, index and length are logged.
        ZLOGE("Content Len=%d\r\nchunk %02X %02X %02X %02X %02X index=%u count=%u data=%d\r\n", len, buf[0], buf[1],
              buf[2], buf[3], buf[4], frameLen >= 9 ? getBe32(buf + 5) : 0u, frameLen >= 13 ? getBe32(buf + 9) : 0u,
              frameLen >= 14 ? frameLen - 14 : 0);
    } else {
        ZLOGE("Content Len=%d\r\n%s\r\n", len, hexLines(buf, frameLen).c_str());
        if (len > frameLen) ZLOGE("%d bytes behind the frame ignored", len - frameLen);
    }
    ZELK_AT_UsartProcessCmd(buf, len);
    return false;
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_UsartSendData(unsigned char* buf, unsigned short len) {
    ZLOGE("[FUN] %s-->Line:%d START\n", __func__, __LINE__);
    if (buf == nullptr) return 255;
    std::string text;
    char cell[4];
    for (unsigned i = 0; i < len; ++i) {
        snprintf(cell, sizeof(cell), "%02x ", buf[i]);
        text += cell;
    }
    ZLOGE("\r\nSendData len=%d:", len);
    if (len == 0) ZLOGE("Str=NULL\r\n");
    else ZLOGE("%s\r\n", text.c_str());
    ZLOGE("\r\n~~~~~~~~~~UsartSendData End~~~~~~~~~~\n");
    std::lock_guard<std::mutex> lock(g_writeLock);
    if (!writeWhole(m_input_fd, buf, len)) ZLOGE("SendData: write failed: %s", strerror(errno));
    return 0;
}

void ZelkFacUartTest::Enter_HeartbeatPro() {
    ZLOGE("Enter_HeartbeatPro Start");
    if (g_heartbeatThread.joinable()) {
        // A previous heartbeat left running would outlive its command.
        relsleep = 0;
        g_heartbeatThread.join();
    }
    relsleep = -1;
    ZELK_HeartbeatPro();
    try {
        g_heartbeatThread = std::thread([] { SleepWaitThread(nullptr); });
    } catch (const std::system_error& e) {
        // The command still runs and answers; the PC only misses the heartbeats in between.
        ZLOGE("Enter_HeartbeatPro: heartbeat thread not started: %s", e.what());
    }
    ZLOGE("Enter_HeartbeatPro End");
}

void ZelkFacUartTest::Leave_HeartbeatPro(int result) {
    ZLOGE("Enter_HeartbeatPro relsleep=%d", result);
    relsleep = result == -1 ? 0 : result;
    // The final answer goes out only after the last heartbeat of this command.
    if (g_heartbeatThread.joinable()) g_heartbeatThread.join();
}

void ZelkFacUartTest::WaitHeartbeatPro() {
    ZELK_HeartbeatPro();
    usleep(500 * 1000);
    ZELK_HeartbeatPro();
}

void* ZelkFacUartTest::SleepWaitThread(void*) {
    ZLOGE("<AT-SleepWait> SleepWaitThread ... Send hear package delay=%d", 1000);
    for (;;) {
        ZELK_HeartbeatPro();
        for (int i = 0; i < 1000; ++i) {
            usleep(1000);
            int r = relsleep.load();
            if (r != -1) {
                ZLOGE("<AT-SleepWait> SleepWaitThread from JNI Result:%d", r);
                return nullptr;
            }
        }
        ZLOGE("<AT-SleepWait> send ZELK_HeartbeatPro");
    }
}

int Uart_tty_open_port(const char* path) {
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ZLOGE("open_port: Unable to open tty ");
        return fd;
    }
    if (!isatty(fd)) ZLOGE("This is not a tty device ");
    return fd;
}

int Uart_tty_set_port(int fd, int speed, int bits, char parity, int stop, struct termios* saved) {
    struct termios oldtio, newtio;
    memset(&oldtio, 0, sizeof(oldtio));
    if (tcgetattr(fd, &oldtio) != 0) ZLOGE("Save the terminal error");
    newtio = oldtio;
    tcflush(fd, TCIOFLUSH);

    newtio.c_cflag &= ~CSIZE;
    newtio.c_cflag |= CLOCAL | CREAD;
    switch (bits) {
        case 5: newtio.c_cflag |= CS5; break;
        case 6: newtio.c_cflag |= CS6; break;
        case 7: newtio.c_cflag |= CS7; break;
        case 8: newtio.c_cflag |= CS8; break;
        default: ZLOGE("Wrong  nBits"); break;
    }
    speed_t baud = 0;
    switch (speed) {
        case 2400: baud = B2400; break;
        case 4800: baud = B4800; break;
        case 9600: baud = B9600; break;
        case 19200: baud = B19200; break;
        case 115200: baud = B115200; break;
        case 460800: baud = B460800; break;
        default: ZLOGE("Wrong  nSpeed"); break;
    }
    if (baud != 0) {
        cfsetispeed(&newtio, baud);
        cfsetospeed(&newtio, baud);
    }
    switch (parity) {
        case 'E': case 'e':
            newtio.c_cflag |= PARENB;
            newtio.c_cflag &= ~PARODD;
            newtio.c_iflag |= INPCK | ISTRIP;
            break;
        case 'N': case 'n':
            newtio.c_cflag &= ~PARENB;
            newtio.c_iflag &= ~INPCK;
            break;
        case 'O': case 'o':
            newtio.c_cflag |= PARENB | PARODD;
            newtio.c_iflag |= INPCK | ISTRIP;
            break;
        default: ZLOGE("Wrong nEvent"); break;
    }
    if (stop == 1) newtio.c_cflag &= ~CSTOPB;
    else if (stop == 2) newtio.c_cflag |= CSTOPB;
    newtio.c_cflag &= ~CRTSCTS;

    newtio.c_lflag &= ~(ISIG | ICANON | ECHO | ECHOE);
    newtio.c_iflag &= ~(IGNPAR | PARMRK | INLCR | IGNCR | ICRNL | IXON | IXANY | IXOFF);
    newtio.c_oflag &= ~(OPOST | ONLCR | OCRNL | OFILL | OFDEL | NLDLY);
    newtio.c_cc[VTIME] = 0;
    newtio.c_cc[VMIN] = 0;

    tcflush(fd, TCIOFLUSH);
    if (tcsetattr(fd, TCSANOW, &newtio) != 0) {
        ZLOGE("Set the terminal error");
        tcsetattr(fd, TCSANOW, &oldtio);
        return -1;
    }
    if (saved != nullptr) *saved = oldtio;
    return 0;
}

int Uart_Init() {
    std::string path = board::path("/dev/ttyS0");
    int fd = Uart_tty_open_port(path.c_str());
    if (fd < 0) {
        ZLOGE("open %s error||", path.c_str());
        return fd;
    }
    if (Uart_tty_set_port(fd, 115200, 8, 'N', 1, &g_savedTermios) != 0) {
        ZLOGE("setting %s error||", path.c_str());
    } else {
        g_haveSaved = true;
    }
    return fd;
}

void Uart_Handler(int fd) {
    ZelkFacUartTest handler;
    handler.Init(fd);
    ZLOGE("<Cmd> Uart_Handler Start");
    unsigned char buf[kFrameMax];
    memset(buf, 0, sizeof(buf));
    while (!g_bExit) {
        fd_set rfds;
        FD_ZERO(&rfds);
        FD_SET(fd, &rfds);
        struct timeval tv = {0, 100 * 1000};
        int r = select(fd + 1, &rfds, nullptr, nullptr, &tv);
        if (r == 0) continue;
        if (r < 0) {
            if (errno != EINTR) usleep(100 * 1000);
            continue;
        }
        // Let the rest of a frame sent in one burst arrive.
        usleep(30 * 1000);
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n > 0) {
            if (pthread_mutex_trylock(&m_threadlock) == 0) {
                handler.FacParserProcessMsg(buf, static_cast<int>(n));
                pthread_mutex_unlock(&m_threadlock);
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // The far end hung up: wait for it instead of spinning on the error.
            usleep(100 * 1000);
        }
    }
    ZLOGE("<Cmd> Uart_Handler End");
}

namespace {

void* Serial_Thread(void*) {
    ZLOGE("<Cmd> Serial_Thread Start");
    int fd = Uart_Init();
    while (fd < 0) {
        // The port may show up later (a host board creates its pseudo-terminal in parallel).
        if (g_bExit) return nullptr;
        sleep(1);
        fd = Uart_Init();
    }
    Uart_Handler(fd);
    if (fd != 0 && g_haveSaved) {
        struct termios t = g_savedTermios;
        t.c_lflag |= ISIG | ICANON | ECHO | ECHOE;
        tcsetattr(fd, TCSANOW, &t);
    }
    return nullptr;
}

}  // namespace

void StartUARTTest() {
    int rc = pthread_mutex_init(&m_threadlock, nullptr);
    if (rc != 0 && rc != ETIMEDOUT) printf("m_threadlock init failed: %s\n", strerror(rc));
    startWorker(Serial_Thread, nullptr);
}

void StopUARTTest() { g_bExit = true; }

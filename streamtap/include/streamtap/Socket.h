// Socket objects under the RTSP connections; -1 is "no socket".
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

class Socket {
public:
    explicit Socket(int buffer_size);
    virtual ~Socket();
    virtual void Close();
    // Bytes sent/received, 0 on time-out, -1 on error (Recv: also on orderly shutdown).
    virtual int Send(const void* bytes, int len, int timeout_us);
    virtual int Recv(void* buffer, int size, int timeout_us);
    virtual sockaddr_in GetLocalAddr() const { return m_local; }
    virtual sockaddr_in GetPeerAddr() const { return m_peer; }
    virtual int GetBufferSize() const { return m_buffer_size; }

    int descriptor() const { return m_fd; }
    // Takes an accepted connection: its descriptor and both ends' addresses.
    void adopt(int fd, const sockaddr_in& local, const sockaddr_in& peer) {
        m_fd = fd;
        m_local = local;
        m_peer = peer;
        m_open = 1;
    }
    // The descriptor was closed elsewhere: forget it without closing it again.
    void forget_descriptor() { m_fd = -1; m_open = 0; }
    // End with an orderly close (FIN) so that a reply just written still reaches the peer.
    void set_graceful_close() { m_graceful = true; }

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

protected:
    int m_open = 0;
    int m_fd = -1;
    sockaddr_in m_local{};
    sockaddr_in m_peer{};
    int m_buffer_size;
    bool m_graceful = false;
};

class Tcp : public Socket {
public:
    Tcp() : Socket(1500) {}
    ~Tcp() override;
    void Close() override;
    void adopt_connected(int fd, const sockaddr_in& local, const sockaddr_in& peer) {
        adopt(fd, local, peer);
        m_connected = 1;
    }

protected:
    int m_connected = 0;
};

// 1 readable/writable, 0 time-out, -1 error.
int wait_socket(int fd, bool for_write, int timeout_us);
// Abortive close of a refused or replaced connection.
void CloseSockid(int fd);
// SO_LINGER {1, 0} then close: the peer sees a reset.
void abort_close(int fd);

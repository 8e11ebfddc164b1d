#include "RtpPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace peer {
namespace {

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool RtspClient::connect(int port, const std::string& local_ip) {
    mFd = socket(AF_INET, SOCK_STREAM, 0);
    if (mFd < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(local_ip.c_str());
    if (bind(mFd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    return ::connect(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

RtspClient::~RtspClient() {
    if (mFd >= 0) close(mFd);
}

bool RtspClient::send_raw(const std::string& bytes) {
    return send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

Response RtspClient::read_response(int timeout_ms) {
    Response r;
    int64_t end = now_ms() + timeout_ms;
    auto fill = [&]() -> bool {
        pollfd p{mFd, POLLIN, 0};
        int left = static_cast<int>(end - now_ms());
        if (left <= 0 || poll(&p, 1, left) <= 0) return false;
        char buf[4096];
        ssize_t n = recv(mFd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        mPending.append(buf, static_cast<size_t>(n));
        return true;
    };
    size_t head_end;
    while ((head_end = mPending.find("\r\n\r\n")) == std::string::npos) {
        if (!fill()) return r;
    }
    r.raw = mPending.substr(0, head_end + 4);
    mPending.erase(0, head_end + 4);
    size_t pos = 0;
    bool first = true;
    while (pos < r.raw.size()) {
        size_t eol = r.raw.find("\r\n", pos);
        std::string line = r.raw.substr(pos, eol - pos);
        pos = eol + 2;
        if (line.empty()) break;
        if (first) {
            first = false;
            if (line.compare(0, 9, "RTSP/1.0 ") == 0) r.status = atoi(line.c_str() + 9);
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value[0] == ' ') value.erase(0, 1);
        r.headers[lower(line.substr(0, colon))] = value;
    }
    auto cl = r.headers.find("content-length");
    if (cl != r.headers.end()) {
        size_t want = static_cast<size_t>(atoi(cl->second.c_str()));
        while (mPending.size() < want) {
            if (!fill()) break;
        }
        r.body = mPending.substr(0, want);
        mPending.erase(0, std::min(want, mPending.size()));
    }
    auto s = r.headers.find("session");
    if (s != r.headers.end()) session = s->second.substr(0, s->second.find(';'));
    return r;
}

Response RtspClient::request(const std::string& method, const std::string& url, const std::string& extra) {
    std::string req = method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(++mCseq) + "\r\n";
    if (!session.empty()) req += "Session: " + session + "\r\n";
    req += extra;
    req += "\r\n";
    if (!send_raw(req)) return Response();
    return read_response();
}

std::string transport_for(int port) {
    return "Transport: RTP/AVP;unicast;client_port=" + std::to_string(port) + "-" + std::to_string(port + 1) + "\r\n";
}

bool RtspClient::closed_by_server(int timeout_ms) {
    int64_t end = now_ms() + timeout_ms;
    for (;;) {
        pollfd p{mFd, POLLIN, 0};
        int left = static_cast<int>(end - now_ms());
        if (left <= 0) return false;
        if (poll(&p, 1, left) <= 0) return false;
        char buf[512];
        ssize_t n = recv(mFd, buf, sizeof buf, 0);
        if (n <= 0) return true;
    }
}

bool parse_rtp(const uint8_t* p, size_t n, RtpPacket* out) {
    if (n < 12 || (p[0] >> 6) != 2) return false;
    size_t cc = p[0] & 0x0F;
    size_t off = 12 + 4 * cc;
    if (p[0] & 0x10) {
        if (n < off + 4) return false;
        off += 4 + 4 * ((static_cast<size_t>(p[off + 2]) << 8) | p[off + 3]);
    }
    size_t end = n;
    if (p[0] & 0x20) end -= p[n - 1];
    if (off > end) return false;
    out->marker = (p[1] & 0x80) != 0;
    out->pt = p[1] & 0x7F;
    out->seq = static_cast<uint16_t>((p[2] << 8) | p[3]);
    out->ts = (static_cast<uint32_t>(p[4]) << 24) | (p[5] << 16) | (p[6] << 8) | p[7];
    out->ssrc = (static_cast<uint32_t>(p[8]) << 24) | (p[9] << 16) | (p[10] << 8) | p[11];
    out->payload.assign(p + off, p + end);
    out->size = n;
    return true;
}

RtpReceiver::RtpReceiver(const std::string& local_ip) {
    mFd = socket(AF_INET, SOCK_DGRAM, 0);
    int big = 4 << 20;
    setsockopt(mFd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(local_ip.c_str());
    bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
    mPort = ntohs(a.sin_port);
    mThread = std::thread([this] {
        uint8_t buf[65536];
        while (mRun.load()) {
            pollfd p{mFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = recv(mFd, buf, sizeof buf, 0);
            if (n <= 0) continue;
            RtpPacket pkt;
            if (!parse_rtp(buf, static_cast<size_t>(n), &pkt)) continue;
            pkt.arrival_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
            std::lock_guard<std::mutex> g(mLock);
            mPackets.push_back(std::move(pkt));
        }
    });
}

RtpReceiver::~RtpReceiver() {
    mRun.store(false);
    if (mThread.joinable()) mThread.join();
    if (mFd >= 0) close(mFd);
}

std::vector<RtpPacket> RtpReceiver::packets() {
    std::lock_guard<std::mutex> g(mLock);
    return mPackets;
}

size_t RtpReceiver::count() {
    std::lock_guard<std::mutex> g(mLock);
    return mPackets.size();
}

bool RtpReceiver::wait_for(size_t n, int timeout_ms) {
    int64_t end = now_ms() + timeout_ms;
    while (now_ms() < end) {
        if (count() >= n) return true;
        usleep(10000);
    }
    return count() >= n;
}

std::vector<Bytes> depacketize_h264(const std::vector<RtpPacket>& packets) {
    std::vector<Bytes> nals;
    Bytes frag;
    bool in_frag = false;
    uint16_t expect = 0;
    for (const RtpPacket& p : packets) {
        if (p.payload.empty()) continue;
        int type = p.payload[0] & 0x1F;
        if (in_frag && p.seq != expect) in_frag = false;  // a lost fragment spoils the unit
        expect = static_cast<uint16_t>(p.seq + 1);
        if (type >= 1 && type <= 23) {
            in_frag = false;
            nals.push_back(p.payload);
        } else if (type == 28 && p.payload.size() >= 2) {
            uint8_t fu = p.payload[1];
            if (fu & 0x80) {
                frag.clear();
                frag.push_back(static_cast<uint8_t>((p.payload[0] & 0xE0) | (fu & 0x1F)));
                in_frag = true;
            }
            if (!in_frag) continue;
            frag.insert(frag.end(), p.payload.begin() + 2, p.payload.end());
            if (fu & 0x40) {
                nals.push_back(frag);
                in_frag = false;
            }
        }
    }
    return nals;
}

std::vector<Bytes> depacketize_aac(const std::vector<RtpPacket>& packets) {
    std::vector<Bytes> aus;
    for (const RtpPacket& p : packets) {
        if (p.payload.size() < 2) continue;
        size_t header_bits = (static_cast<size_t>(p.payload[0]) << 8) | p.payload[1];
        size_t header_bytes = (header_bits + 7) / 8;
        if (2 + header_bytes > p.payload.size()) continue;
        size_t data = 2 + header_bytes;
        for (size_t h = 0; h + 16 <= header_bits; h += 16) {
            size_t at = 2 + h / 8;
            size_t size = ((static_cast<size_t>(p.payload[at]) << 8) | p.payload[at + 1]) >> 3;
            if (data + size > p.payload.size()) break;
            aus.emplace_back(p.payload.begin() + data, p.payload.begin() + data + size);
            data += size;
        }
    }
    return aus;
}

long find_cyclic(const std::vector<Bytes>& whole, const std::vector<Bytes>& part) {
    if (part.empty() || whole.empty()) return -1;
    for (size_t start = 0; start < whole.size(); ++start) {
        bool all = true;
        for (size_t i = 0; i < part.size() && all; ++i) all = whole[(start + i) % whole.size()] == part[i];
        if (all) return static_cast<long>(start);
    }
    return -1;
}

int run_command(const std::string& cmd, std::string* output) {
    FILE* f = popen((cmd + " 2>&1").c_str(), "r");
    if (f == nullptr) return -1;
    char buf[4096];
    std::string out;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    int status = pclose(f);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool make_h264(const std::string& path, int seconds, const std::string& size, int kbps) {
    std::string cmd = "timeout -k 5 60 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" +
                      size + ":rate=25 -t " + std::to_string(seconds) +
                      " -c:v libx264 -threads 1 -profile:v baseline -level 3.0 -pix_fmt yuv420p -g 25 -bf 0"
                      " -b:v " + std::to_string(kbps) + "k -maxrate " + std::to_string(kbps) + "k -bufsize " +
                      std::to_string(kbps) + "k -x264-params repeat-headers=1 -f h264 '" + path + "'";
    return run_command(cmd) == 0;
}

bool make_aac(const std::string& path, int seconds) {
    std::string cmd = "timeout -k 5 60 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                      "sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                      " -ac 2 -ar 48000 -c:a aac -b:a 128k -f adts '" + path + "'";
    return run_command(cmd) == 0;
}

int free_port(bool udp) {
    int s = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

}  // namespace peer

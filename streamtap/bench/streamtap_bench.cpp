// Benchmark driver for streamtap; see usage() and bench/compare_gst.sh.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/udp.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <arpa/inet.h>

#include "../tests/RtpPeer.h"
#include "mediafeed/AdtsFeeder.h"
#include "mediafeed/MediaFiles.h"
#include "streamtap/Capture.h"
#include "streamtap/RtpSender.h"
#include "streamtap/RtspServerConfig.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"

namespace {

const char kUsage[] =
    "usage: streamtap_bench MODE [options]\n"
    "  server  --port P --h264 FILE --aac FILE\n"
    "          the RTSP server in this process, fed at the files' rates as the board's media\n"
    "          recorder and AAC encoder would feed it; serves until SIGTERM or SIGINT\n"
    "  clients --port P --n N --seconds S [--path vistrel]\n"
    "          N RTSP clients (from 127.0.0.2, .3, ...) that set up every track, play for S\n"
    "          seconds and count what arrives; they speak to any RTSP server\n"
    "  latency --h264 FILE --aac FILE --seconds S [--clients N] [--runs R]\n"
    "          time from each H.264 item's push to the arrival (the kernel's receive time)\n"
    "          of its first RTP packet at each of N clients (default 1); with R runs, the\n"
    "          median and the worst of the runs' p99\n"
    "  bare    --h264 FILE --aac FILE --n N --seconds S [--audio-batch K] [--client-cpus LIST]\n"
    "          the same datagrams as the server sends to N clients, sent at the same rates\n"
    "          from one thread with sendmmsg and UDP segmentation offload, audio K frames per\n"
    "          send (default 2, as the server), to receivers in a child process (on the\n"
    "          CPUs of LIST, as 0-3,6); prints the sender's CPU time\n"
    "  cpu     --pid PID\n"
    "          CPU seconds (nanosecond clock, every thread, ended ones too) of a process\n"
    "  --help  this text\n";

// The steady clock does not jump when the system time is set, so push times and deadlines stay
// comparable.
typedef std::chrono::steady_clock Clock;
// What a viewer of the clip asks streamtap for: its presentation with the clip's size (a DESCRIBE
// without a size is refused).
const char kStreamtapPath[] = "vistrel.k=1280&&k=720";
std::atomic<bool> g_stop{false};
// The handler only sets an atomic flag, as little else is allowed in a signal handler. The loops
// look at the flag and end in the normal way.
void on_signal(int) { g_stop = true; }

// Options of each mode; a value is required for each.
const std::map<std::string, std::set<std::string>> kModes = {
    {"server", {"--port", "--h264", "--aac"}},
    {"clients", {"--port", "--n", "--seconds", "--path"}},
    {"latency", {"--h264", "--aac", "--seconds", "--clients", "--runs"}},
    {"bare", {"--h264", "--aac", "--n", "--seconds", "--audio-batch", "--client-cpus"}},
    {"cpu", {"--pid"}},
};

// false on an unknown or incomplete option.
bool parse_options(const std::set<std::string>& known, int argc, char** argv, std::map<std::string, std::string>* o) {
    // argv[1] is the mode, so the name and value pairs begin at 2. For `clients --n 3 --seconds`,
    // argc is 5 and the name at 4 has no value behind it, which is refused. An option given twice
    // keeps its last value.
    for (int i = 2; i < argc; i += 2) {
        if (!known.count(argv[i]) || i + 1 >= argc) {
            fprintf(stderr, "streamtap_bench: bad option %s\n", argv[i]);
            return false;
        }
        (*o)[argv[i]] = argv[i + 1];
    }
    return true;
}

// atoi turns text that is not a number into 0, so the fallback applies only to an option left out.
int int_option(std::map<std::string, std::string>& o, const char* name, int fallback) {
    return o.count(name) ? atoi(o[name].c_str()) : fallback;
}

// -1 marks a clock that could not be read, for instance that of a process that has ended; run_cpu
// tests for it.
double seconds_of(clockid_t clock) {
    timespec t;
    if (clock_gettime(clock, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// ---- the clip ----

// An H.264 file mapped read-only and cut into access units as they are played: each unit is
// handed over in place (no copy) when its NAL units carry 4-byte start codes, as an
// encoder's output does; other units are rebuilt in a scratch buffer.
class ClipUnits {
public:
    bool open(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        // Five bytes are the least that can hold a 4-byte start code and one byte of a NAL unit.
        if (fstat(fd, &st) != 0 || st.st_size < 5) {
            close(fd);
            return false;
        }
        void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping keeps its own hold on the file, so the descriptor can go at once, whether or
        // not mmap succeeded.
        close(fd);
        if (m == MAP_FAILED) return false;
        mData = static_cast<const uint8_t*>(m);
        mSize = static_cast<size_t>(st.st_size);
        rewind();
        return true;
    }
    ~ClipUnits() {
        if (mData) munmap(const_cast<uint8_t*>(mData), mSize);
    }
    // Finds the first start code, which next() expects to have in mCode, so it must run before the
    // first next(); open() sees to that. Anything ahead of that code is skipped.
    void rewind() {
        mCode = find_code(0);
        mUnits = 0;
    }
    // The next unit; false at the end of the file.
    bool next(const uint8_t** unit, size_t* length) {
        // Collects NAL units until one arrives that belongs to the next access unit. For SPS, PPS,
        // IDR slice, P slice, the first three form one unit: the P slice begins a new picture, so
        // the loop stops with mCode still on it, and the next call starts there.
        mNals.clear();
        bool in_place = true;
        bool has_vcl = false;
        const size_t begin = mCode.at;
        size_t end = begin;
        while (mCode.at < mSize) {
            const size_t nal = mCode.at + mCode.length;
            Code after = find_code(nal);
            size_t nal_end = after.at;
            // Two start codes with nothing between them: the empty NAL unit is skipped. The gap it
            // leaves makes the unit fail the adjacency test below, so the unit is rebuilt without
            // it.
            if (nal >= nal_end) {
                mCode = after;
                continue;
            }
            const int type = mData[nal] & 0x1F;
            const bool vcl = type >= 1 && type <= 5;
            // The slice header opens with first_mb_in_slice in Exp-Golomb code, where a single 1
            // bit means 0. So a set top bit marks the first slice of a picture, and the further
            // slices of the same picture stay in the unit.
            const bool first_slice = vcl && nal + 1 < nal_end && (mData[nal + 1] & 0x80) != 0;
            if (has_vcl && (!vcl || first_slice)) break;  // this NAL begins the next unit
            has_vcl = has_vcl || vcl;
            // In place works only if each start code is exactly 4 bytes long and follows directly
            // on the NAL unit before it. A 3-byte code, extra zeros or a gap sends the whole unit
            // through the scratch buffer.
            if (mCode.length != 4 || mCode.at != end) in_place = false;
            mNals.emplace_back(nal, nal_end);
            end = nal_end;
            mCode = after;
        }
        // Nothing was collected, so only the end of the file or empty NAL units were left.
        if (end == begin) return false;
        ++mUnits;
        if (in_place) {
            *unit = mData + begin;
            *length = end - begin;
        } else {
            static const uint8_t kStart[4] = {0, 0, 0, 1};
            // The scratch buffer is reused, so a rebuilt unit is valid only until the next one is
            // rebuilt. A unit handed over in place lasts as long as the mapping.
            mScratch.clear();
            for (const auto& n : mNals) {
                mScratch.insert(mScratch.end(), kStart, kStart + 4);
                mScratch.insert(mScratch.end(), mData + n.first, mData + n.second);
            }
            *unit = mScratch.data();
            *length = mScratch.size();
        }
        return true;
    }
    long units() const { return mUnits; }

private:
    struct Code {
        size_t at;      // first byte of the start code (its leading zeros), or the file size
        size_t length;  // 3 or 4, with any further zeros before it
    };
    // The next 00 00 01 at or after `from`: memchr passes over the coded bytes and stops only
    // at a 0x01.
    Code find_code(size_t from) const {
        // The 0x01 of a start code lies at least two bytes after `from`, so looking back at j - 1
        // and j - 2 never goes before `from`. For 00 00 00 01 65 searched from 0, the hit is at 3
        // and the short code begins at 1; stepping back over zeros then gives at = 0 and length 4.
        size_t j = from + 2;
        while (j < mSize) {
            const void* hit = memchr(mData + j, 1, mSize - j);
            if (hit == nullptr) break;
            j = static_cast<size_t>(static_cast<const uint8_t*>(hit) - mData);
            if (mData[j - 1] == 0 && mData[j - 2] == 0) break;
            ++j;
        }
        // The file size stands in for the next start code, so the last NAL unit ends where the
        // file does.
        if (j >= mSize) return Code{mSize, 0};
        size_t at = j - 2;
        // The end is fixed before `at` moves back, so zeros ahead of the code lengthen the code
        // and not the NAL unit before it. Stopping at `from` keeps the previous start code out.
        const size_t end = at + 3;
        while (at > from && mData[at - 1] == 0) --at;
        return Code{at, end - at};
    }

    const uint8_t* mData = nullptr;
    size_t mSize = 0;
    Code mCode{0, 0};
    long mUnits = 0;
    std::vector<std::pair<size_t, size_t>> mNals;  // the unit's NAL units, begin and end
    std::vector<uint8_t> mScratch;
};

// The items streamtap makes of one unit: parameter-set units split into one item per NAL.
void items_of(const uint8_t* u, size_t n, std::vector<std::pair<const uint8_t*, size_t>>* out) {
    // The items point into `u` and keep their start codes; nothing is copied, so they last only as
    // long as the unit.
    out->clear();
    // Byte 4 is the NAL header behind a 4-byte start code, the form in which ClipUnits hands units
    // over. Types 7 and 8 are the sequence and picture parameter sets; a unit that begins with
    // neither stays one item.
    int type = n > 4 ? (u[4] & 0x1F) : 0;
    if (type != 7 && type != 8) {
        out->emplace_back(u, n);
        return;
    }
    // SIZE_MAX means that no start code has been seen yet. With an SPS at 0, a PPS at 20 and a
    // slice at 28, the code at 20 closes item 0 to 20, the one at 28 closes 20 to 28, and the line
    // after the loop adds 28 to the end.
    size_t start = SIZE_MAX;
    for (size_t i = 0; i + 4 <= n; ++i) {
        if (u[i] == 0 && u[i + 1] == 0 && u[i + 2] == 0 && u[i + 3] == 1) {
            if (start != SIZE_MAX) out->emplace_back(u + start, i - start);
            start = i;
            // With the loop's own ++i this steps over the whole 4-byte start code.
            i += 3;
        }
    }
    if (start != SIZE_MAX) out->emplace_back(u + start, n - start);
}

// ---- the server side ----

std::string g_h264;
std::string g_aac;
// Used by the video thread while it runs. video_open touches it before it starts the thread, so a
// running thread must have been joined by video_close before the next open.
std::unique_ptr<ClipUnits> g_clip;
std::thread g_video;
std::atomic<bool> g_video_run{false};
mediafeed::AdtsFeeder g_audio;
// Push times of H.264 items in push order (latency mode).
std::mutex g_push_lock;
// One entry per item and not per unit, because latency_run matches the entries one by one with the
// NAL units that arrive.
std::vector<Clock::time_point> g_push_times;
// A plain bool is enough, as run_latency sets it before the server starts and the video thread
// only reads it.
bool g_record_pushes = false;

int video_open() {
    // The file is mapped when the first PLAY starts the pipeline and cut unit by unit as it
    // plays, as the reference server's parser reads it: inside the measured window, and only
    // what is played.
    if (!g_clip) {
        std::unique_ptr<ClipUnits> clip(new ClipUnits);
        if (!clip->open(g_h264)) return -1;
        g_clip = std::move(clip);
    }
    // Each opening plays the clip from its first unit, whatever an earlier run had reached.
    g_clip->rewind();
    g_video_run = true;
    g_video = std::thread([] {
        const uint8_t* unit = nullptr;
        size_t length = 0;
        std::vector<std::pair<const uint8_t*, size_t>> items;
        // The deadline moves on in fixed steps of 40 ms, independent of how long a push takes:
        // after a push of 5 ms the thread sleeps 35 ms, and a late wake-up does not delay the
        // units after it.
        auto next = Clock::now();
        while (g_video_run) {
            if (!g_clip->next(&unit, &length)) {  // at the end: from the start again
                g_clip->rewind();
                // Still nothing after the rewind means that the clip holds no unit at all, and
                // going on would spin without a pause.
                if (!g_clip->next(&unit, &length)) break;
            }
            if (g_record_pushes) {
                items_of(unit, length, &items);
                // The times are taken before the unit is handed over, so the latency includes the
                // time spent inside streamtap, and the entry exists before the first packet can
                // arrive.
                std::lock_guard<std::mutex> g(g_push_lock);
                for (size_t k = 0; k < items.size(); ++k) g_push_times.push_back(Clock::now());
            }
            streamtap_handle_unit(unit, length);
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
    });
    return 0;
}
int video_close() {
    // The thread looks at the flag once per unit, so the join can take up to one 40 ms step. The
    // joinable test allows a close without an open before it.
    g_video_run = false;
    if (g_video.joinable()) g_video.join();
    return 0;
}
int audio_open() {
    // Frames go in the pairs the AAC sender takes per wake-up: half the feeder's wake-ups, and
    // the sender sends each pair when its second frame is due, as before.
    g_audio.start(g_aac, [](const uint8_t* d, int n) { return rtsp_service_push_aac(d, n, 0); },
                  static_cast<int>(kAacFramesPerBurst));
    return 0;
}
int audio_close() {
    g_audio.stop();
    return 0;
}

bool start_server(const std::string& h264, const std::string& aac, int port) {
    // Checked up front because the H.264 file is not opened until a client plays; a wrong path
    // would otherwise surface only as a client that cannot play.
    if (access(h264.c_str(), R_OK) != 0 || access(aac.c_str(), R_OK) != 0) {
        fprintf(stderr, "streamtap_bench: cannot read %s or %s\n", h264.c_str(), aac.c_str());
        return false;
    }
    g_h264 = h264;
    g_aac = aac;
    // The four callbacks have the same type, so the compiler would not notice a swapped pair. The
    // order is audio open and close, then video open and close.
    rtsp_service_create_with(audio_open, audio_close, video_open, video_close);
    RtspServerConfig::instance()->m_video_server_port = 0;
    RtspServerConfig::instance()->m_audio_server_port = 0;
    // Latency mode passes port 0 and asks rtsp_service_port() for the actual one afterwards.
    return rtsp_service_open(port) == 0;
}

// ---- the client side ----

// What a track's RTP arrives at.
class Receiver {
public:
    // Tracks own their receivers through this base class, so the destructor must be virtual for
    // the socket and thread of the derived one to be released.
    virtual ~Receiver() = default;
    virtual int port() const = 0;
    virtual std::vector<peer::RtpPacket> packets() = 0;
};

class PeerReceiver : public Receiver {
public:
    explicit PeerReceiver(const std::string& local) : mRx(local) {}
    int port() const override { return mRx.port(); }
    std::vector<peer::RtpPacket> packets() override { return mRx.packets(); }

private:
    peer::RtpReceiver mRx;
};

// Arrival is the kernel's receive time of each datagram (SO_TIMESTAMPNS), so that how soon
// this process's thread gets to run does not count as the server's latency.
class StampedReceiver : public Receiver {
public:
    explicit StampedReceiver(const std::string& local) {
        mFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int on = 1;
        // Asked for before the bind, so that the first datagram to arrive already carries a stamp.
        setsockopt(mFd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        // 4 MiB, to hold the bursts that come in while the thread is not running; the kernel may
        // grant less than this.
        int big = 4 << 20;
        setsockopt(mFd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr(local.c_str());
        bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // The bind was to port 0, so the kernel picked a free port, and getsockname is how to
        // learn which one to put in SETUP.
        socklen_t len = sizeof a;
        getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        // recvmsg gives up after 50 ms, so the thread gets to look at mRun even when no packets
        // come. Without this the join in the destructor could wait forever.
        timeval tv{0, 50000};
        setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // Started last, when the socket is bound and the port is known.
        mThread = std::thread([this] { run(); });
    }
    ~StampedReceiver() override {
        // The order matters: the flag ends the loop, the join waits for it, and only then is the
        // descriptor closed, so the thread cannot read from a descriptor already given to
        // something else.
        mRun = false;
        mThread.join();
        close(mFd);
    }
    int port() const override { return mPort; }
    std::vector<peer::RtpPacket> packets() override {
        std::lock_guard<std::mutex> g(mLock);
        return mPackets;
    }

private:
    void run() {
        uint8_t buf[65536];
        // The kernel writes a cmsghdr into this buffer, and the CMSG macros read it as one, hence
        // the alignment.
        alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(timespec))];
        while (mRun) {
            iovec iov{buf, sizeof buf};
            // Rebuilt for each datagram, because recvmsg overwrites the control length with what
            // it actually stored.
            msghdr h{};
            h.msg_iov = &iov;
            h.msg_iovlen = 1;
            h.msg_control = control;
            h.msg_controllen = sizeof control;
            ssize_t n = recvmsg(mFd, &h, 0);
            // A timeout ends up here too, and goes back to the test of mRun.
            if (n <= 0) continue;
            peer::RtpPacket p;
            if (!peer::parse_rtp(buf, static_cast<size_t>(n), &p)) continue;
            // Left at zero when no stamp came with the datagram; the arrival is then the time at
            // which this thread saw it.
            timespec real{0, 0};
            for (cmsghdr* c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(&h, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) memcpy(&real, CMSG_DATA(c), sizeof real);
            }
            // The kernel's stamp is on the real-time clock; moved to the steady clock by the
            // distance between the two now.
            timespec now_real;
            clock_gettime(CLOCK_REALTIME, &now_real);
            // The age of the datagram, with the borrow between seconds and nanoseconds left to the
            // arithmetic. Stamped at 10.9999 s and read at 11.0002 s: 1000000000 + (200000 -
            // 999900000) = 300000 ns, so the arrival is set 300 us before the steady clock's now.
            const int64_t age_ns = (static_cast<int64_t>(now_real.tv_sec) - real.tv_sec) * 1000000000LL +
                                   (now_real.tv_nsec - real.tv_nsec);
            const int64_t steady_us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
            p.arrival_us = real.tv_sec != 0 ? steady_us - age_ns / 1000 : steady_us;
            // Held only for the append, so a caller copying the packets does not block the thread
            // inside recvmsg.
            std::lock_guard<std::mutex> g(mLock);
            mPackets.push_back(std::move(p));
        }
    }

    int mFd = -1;
    int mPort = 0;
    std::atomic<bool> mRun{true};
    std::mutex mLock;
    std::vector<peer::RtpPacket> mPackets;
    std::thread mThread;
};

struct Track {
    std::string url;
    std::unique_ptr<Receiver> rx;
};

// Set by run_latency before any client connects. The plain receivers are enough for counting
// packets.
bool g_stamped_receivers = false;

// DESCRIBE, SETUP of every track the SDP lists, PLAY. false on any refusal.
bool play(peer::RtspClient& c, const std::string& url, std::vector<Track>& tracks, const std::string& local) {
    peer::Response d = c.request("DESCRIBE", url, "Accept: application/sdp\r\n");
    if (d.status != 200) return false;
    // Relative control addresses are resolved against Content-Base when the server sends one,
    // otherwise against the requested URL. The slash keeps the last part of the path: trackID=1
    // becomes .../path/trackID=1.
    std::string base = d.headers.count("content-base") ? d.headers["content-base"] : url;
    if (base.back() != '/') base += "/";
    size_t pos = 0;
    // An a=control line ahead of the first m= line belongs to the whole session and is passed
    // over. Resetting the flag after a match takes one track for each media section.
    bool in_media = false;
    while (pos < d.body.size()) {
        size_t eol = d.body.find('\n', pos);
        std::string line = d.body.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        // A last line without a newline is still used, and moving `pos` to the end of the body
        // stops the loop.
        pos = eol == std::string::npos ? d.body.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 2, "m=") == 0) in_media = true;
        if (in_media && line.compare(0, 10, "a=control:") == 0) {
            std::string ctl = line.substr(10);
            Track t;
            t.url = ctl.compare(0, 7, "rtsp://") == 0 ? ctl : base + ctl;
            if (g_stamped_receivers) t.rx.reset(new StampedReceiver(local));
            else t.rx.reset(new PeerReceiver(local));
            tracks.push_back(std::move(t));
            in_media = false;
        }
    }
    // The receivers are bound by now, so each SETUP can name a port that is already listening when
    // packets begin to flow.
    for (Track& t : tracks) {
        peer::Response s = c.request("SETUP", t.url, peer::transport_for(t.rx->port()));
        if (s.status != 200) return false;
    }
    // An SDP without any track counts as a refusal, and PLAY is then not sent.
    return !tracks.empty() && c.request("PLAY", url, "Range: npt=0-\r\n").status == 200;
}

std::string client_address(int i) { return "127.0.0." + std::to_string(2 + i); }

// Connects n clients and plays; false (with a message) when one could not.
bool connect_clients(int port, int n, const std::string& url, std::vector<std::unique_ptr<peer::RtspClient>>* clients,
                     std::vector<std::vector<Track>>* tracks) {
    // Sized before the loop, so that each client has its own list of tracks, at the index of the
    // client.
    tracks->resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        clients->emplace_back(new peer::RtspClient);
        if (!clients->back()->connect(port, client_address(i)) ||
            !play(*clients->back(), url, (*tracks)[static_cast<size_t>(i)], client_address(i))) {
            fprintf(stderr, "client %d could not play %s\n", i, url.c_str());
            return false;
        }
    }
    return true;
}

int run_clients(int port, int n, int seconds, const std::string& path) {
    std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/" + path;
    std::vector<std::unique_ptr<peer::RtspClient>> clients;
    std::vector<std::vector<Track>> tracks;
    if (!connect_clients(port, n, url, &clients, &tracks)) return 1;
    // Printed only when all of the clients are playing, and flushed because stdout to a pipe is
    // buffered: a script can wait for this line before it starts to measure.
    printf("READY\n");
    fflush(stdout);
    auto end = Clock::now() + std::chrono::seconds(seconds);
    // Nothing is sent meanwhile (no keep-alive): keep --seconds below the server's session timeout.
    while (Clock::now() < end && !g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (int i = 0; i < n; ++i) {
        for (size_t t = 0; t < tracks[i].size(); ++t) {
            auto ps = tracks[i][t].rx->packets();
            size_t bytes = 0;
            for (const auto& p : ps) bytes += p.size;
            printf("client %d track %zu: %zu packets, %zu bytes\n", i, t, ps.size(), bytes);
        }
        clients[i]->request("TEARDOWN", url);
    }
    return 0;
}

// True for the first RTP packet of a NAL unit: types 1 to 23 carry a whole one, and type 28 (FU-A)
// a fragment whose second byte has the top bit set on the first piece. 7C 85 is a start, as 7C &
// 1F = 28 and 85 has that bit; 7C 05 continues an earlier one.
bool nal_start(const peer::RtpPacket& p) {
    if (p.payload.empty()) return false;
    int type = p.payload[0] & 0x1F;
    return (type >= 1 && type <= 23) || (type == 28 && p.payload.size() > 1 && (p.payload[1] & 0x80));
}

// Takes a copy because it sorts. The values must not be empty, or size() - 1 would wrap. Of 200
// values, 0.99 picks index 198; of two, 0.5 picks index 1, the greater one. The min keeps a q of 1
// inside the range.
double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

// One run: n clients for `seconds`; the latencies of every client's items in ms. false on failure.
bool latency_run(const std::string& h264, const std::string& aac, int seconds, int n, std::vector<double>* ms) {
    {
        // Emptied before the server starts, since entry 0 has to be the first item of this run's
        // clip.
        std::lock_guard<std::mutex> g(g_push_lock);
        g_push_times.clear();
    }
    if (!start_server(h264, aac, 0)) return false;
    int port = rtsp_service_port();
    std::string url = "rtsp://127.0.0.1:" + std::to_string(port) + "/" + kStreamtapPath;
    std::vector<std::unique_ptr<peer::RtspClient>> clients;
    std::vector<std::vector<Track>> tracks;
    if (!connect_clients(port, n, url, &clients, &tracks)) {
        rtsp_service_destroy();
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::vector<std::vector<peer::RtpPacket>> packets;
    // Track 0 is taken to be the video, so the SDP has to list it first. The packets are copied
    // out before TEARDOWN, while the receivers still run.
    for (auto& t : tracks) packets.push_back(t[0].rx->packets());
    for (auto& c : clients) c->request("TEARDOWN", url);
    clients.clear();
    rtsp_service_destroy();
    // The first client plays from the first item: its k-th NAL start is the k-th item pushed,
    // which names the push time of each sequence number for the clients that joined later.
    std::map<uint16_t, int64_t> pushed_at;
    {
        std::lock_guard<std::mutex> g(g_push_lock);
        // Counts along both lists together, so it relies on the first client having received the
        // start of each NAL unit from the very first on; a missing one would pair the later
        // arrivals with push times that are too early.
        size_t k = 0;
        for (const auto& p : packets[0]) {
            if (!nal_start(p)) continue;
            // Without a push time there is nothing to measure against, so the packets from here on
            // are left out.
            if (k >= g_push_times.size()) break;
            pushed_at[p.seq] =
                std::chrono::duration_cast<std::chrono::microseconds>(g_push_times[k].time_since_epoch()).count();
            ++k;
        }
    }
    for (const auto& ps : packets) {
        for (const auto& p : ps) {
            // Leaves out fragments that continue a NAL unit and sequence numbers without a known
            // push. Both times are microseconds of the steady clock, and the division gives
            // milliseconds.
            auto it = nal_start(p) ? pushed_at.find(p.seq) : pushed_at.end();
            if (it != pushed_at.end()) ms->push_back((p.arrival_us - it->second) / 1000.0);
        }
    }
    // With fewer than ten values a p99 would be no more than the maximum of a handful.
    if (ms->size() < 10) {
        fprintf(stderr, "too few units arrived (%zu)\n", ms->size());
        return false;
    }
    return true;
}

int run_latency(const std::string& h264, const std::string& aac, int seconds, int n, int runs) {
    // Both flags go up before the first server starts, because the video thread and play() read
    // them without a lock.
    g_record_pushes = true;
    g_stamped_receivers = true;
    std::vector<double> p99s;
    for (int r = 1; r <= runs && !g_stop; ++r) {
        std::vector<double> ms;
        if (!latency_run(h264, aac, seconds, n, &ms)) return 1;
        p99s.push_back(percentile(ms, 0.99));
        printf("latency run %d, %d client(s), push->first RTP packet over %zu units: p50 %.3f ms, p99 %.3f ms, "
               "max %.3f ms\n",
               r, n, ms.size(), percentile(ms, 0.5), p99s.back(), *std::max_element(ms.begin(), ms.end()));
        fflush(stdout);
    }
    // Interrupted before the first run: there is no result, and percentile and max_element need at
    // least one value.
    if (p99s.empty()) return 1;
    printf("latency over %zu run(s) of %d client(s): median p99 %.3f ms, worst p99 %.3f ms\n", p99s.size(), n,
           percentile(p99s, 0.5), *std::max_element(p99s.begin(), p99s.end()));
    return 0;
}

// ---- the bare sender ----

// The packets of one item, back to back, with their lengths.
struct Packets {
    // The lengths add up to the size of `bytes`, and a packet begins at the sum of the lengths
    // before it; plan_sends relies on both.
    std::vector<uint8_t> bytes;
    std::vector<int> lengths;
};

// One entry for sendmmsg. With a segment size set, the kernel cuts the entry into datagrams of
// that size, so several packets cost one pass through the socket layer.
struct BareMessage {
    size_t offset;
    size_t bytes;
    uint16_t segment;  // 0: one datagram
};

// Cuts an item's packets into sends: runs of equal packets (the last may be shorter), each at
// most 64 datagrams and one IPv4 datagram's payload.
void plan_sends(const Packets& p, std::vector<BareMessage>* out) {
    // Packets of 1400, 1400, 1400, 600 and 1400 bytes give two sends: 4800 bytes with segment
    // 1400, then the last 1400 alone with segment 0. The run ends after the 600, because
    // segmentation allows only the final piece to be shorter. The limit of 65507 is 65535 less 20
    // bytes of IP and 8 of UDP header.
    size_t i = 0;
    size_t offset = 0;
    while (i < p.lengths.size()) {
        const int size = p.lengths[i];
        size_t k = 1;
        size_t bytes = static_cast<size_t>(size);
        while (i + k < p.lengths.size() && k < 64 && p.lengths[i + k - 1] == size && p.lengths[i + k] <= size &&
               bytes + static_cast<size_t>(p.lengths[i + k]) <= 65507) {
            bytes += static_cast<size_t>(p.lengths[i + k]);
            ++k;
        }
        out->push_back(BareMessage{offset, bytes, static_cast<uint16_t>(k > 1 ? size : 0)});
        offset += bytes;
        i += k;
    }
}

// A CPU list as taskset takes it ("0-3,6"); false when it names none or is malformed.
bool parse_cpus(const std::string& list, cpu_set_t* set) {
    // Each part between commas is a single CPU or a range: "0-3,6" sets 0, 1, 2, 3 and 6. The
    // trailing %c catches text after a range, so "0-3x" makes three conversions and is refused.
    CPU_ZERO(set);
    size_t pos = 0;
    while (pos < list.size()) {
        size_t comma = list.find(',', pos);
        std::string part = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? list.size() : comma + 1;
        int a = -1;
        int b = -1;
        char extra = 0;
        int got = sscanf(part.c_str(), "%d-%d%c", &a, &b, &extra);
        if (got == 1) b = a;
        else if (got != 2) return false;
        // CPU_SET must not be given a number outside the set, so the bounds are tested before the
        // loop.
        if (a < 0 || b < a || b >= CPU_SETSIZE) return false;
        for (int c = a; c <= b; ++c) CPU_SET(c, set);
    }
    return CPU_COUNT(set) > 0;
}

// Prepares all the packets, forks a child that receives, learns its ports through one pipe, sends
// on a fixed schedule, and ends the child by closing a second pipe. Returns 2 for a bad CPU list
// and 1 for any other failure.
int run_bare(const std::string& h264, const std::string& aac, int n, int seconds, int audio_batch,
             const std::string& client_cpus) {
    cpu_set_t receiver_cpus;
    // Parsed before the fork, so a bad list is reported once and no child has to be cleaned up.
    if (!client_cpus.empty() && !parse_cpus(client_cpus, &receiver_cpus)) {
        fprintf(stderr, "streamtap_bench: bad CPU list %s\n", client_cpus.c_str());
        return 2;
    }
    // Everything is read and cut into packets before the measured window.
    ClipUnits clip;
    if (!clip.open(h264)) return 1;
    int rate = 0;
    std::vector<mediafeed::Bytes> frames = mediafeed::read_adts_frames(aac, &rate);
    if (frames.empty() || rate <= 0) return 1;
    std::vector<Packets> video;  // one entry per 40 ms tick
    uint16_t vseq = 0;
    const uint8_t* unit = nullptr;
    size_t length = 0;
    std::vector<std::pair<const uint8_t*, size_t>> items;
    while (clip.next(&unit, &length)) {
        Packets p;
        items_of(unit, length, &items);
        for (const auto& it : items) {
            // The packets come from streamtap's own packetizer, with a callback that stores them
            // in place of sending them. That keeps the bytes comparable with the server's and the
            // cost of cutting them out of the measured time.
            send_h264_rtp_packets(it.first, static_cast<int>(it.second), vseq, 0, 96, [&](const uint8_t* d, int len) {
                p.bytes.insert(p.bytes.end(), d, d + len);
                p.lengths.push_back(len);
            });
        }
        video.push_back(std::move(p));
    }
    std::vector<Packets> audio;
    uint16_t aseq = 0;
    for (const auto& f : frames) {
        Packets p;
        send_aac_rtp_packet(f.data(), static_cast<int>(f.size()), aseq++, 0, [&](const uint8_t* d, int len) {
            p.bytes.assign(d, d + len);
            p.lengths.push_back(len);
        });
        audio.push_back(std::move(p));
    }
    // The send loop indexes both lists and wraps with a modulo of their sizes, so neither may be
    // empty.
    if (video.empty() || audio.empty()) return 1;

    // The receivers live in a child process, as the clients of a server do.
    int ports[2];
    int done[2];
    // `ports` carries the receivers' port numbers to the parent. Nothing is ever written to
    // `done`: its closing is the message.
    if (pipe(ports) != 0 || pipe(done) != 0) return 1;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        // Set before the receivers are created, so that any threads they start inherit it and stay
        // off the sender's CPUs.
        if (!client_cpus.empty()) sched_setaffinity(0, sizeof receiver_cpus, &receiver_cpus);
        close(ports[0]);
        // The child must drop its own copy of the write end. While that is open, the read below
        // would not see the end of the pipe, and the child would wait for itself.
        close(done[1]);
        std::vector<std::unique_ptr<peer::RtpReceiver>> rx;
        std::string line;
        // Two receivers per client: even numbers are video and odd ones audio, both at the address
        // of client i / 2. The parent splits the list by the same rule.
        for (int i = 0; i < 2 * n; ++i) {
            rx.emplace_back(new peer::RtpReceiver(client_address(i / 2)));
            line += std::to_string(rx.back()->port()) + " ";
        }
        line += "\n";
        if (write(ports[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
        char c;
        // Blocks until the parent closes its end, which also happens if the parent dies, so the
        // child is not left behind.
        while (read(done[0], &c, 1) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last datagrams
        for (int i = 0; i < n; ++i) {
            for (int t = 0; t < 2; ++t) {
                auto ps = rx[static_cast<size_t>(2 * i + t)]->packets();
                size_t bytes = 0;
                for (const auto& p : ps) bytes += p.size;
                printf("client %d track %d: %zu packets, %zu bytes\n", i, t, ps.size(), bytes);
            }
        }
        // _exit does not flush stdio, so without this the counts would be lost when stdout is a
        // pipe or a file.
        fflush(stdout);
        _exit(0);
    }
    // With its own write end closed, the parent sees the end of the pipe if the child dies before
    // it has sent the line, and does not wait forever.
    close(ports[1]);
    close(done[0]);
    char buf[1024];
    ssize_t got = 0;
    // A pipe may deliver the line in pieces, so reading goes on until the newline. One byte stays
    // free for the terminator. With five-digit ports the buffer has room for 85 clients.
    while (got < static_cast<ssize_t>(sizeof buf) - 1) {
        ssize_t r = read(ports[0], buf + got, sizeof buf - 1 - static_cast<size_t>(got));
        if (r <= 0) break;
        got += r;
        if (memchr(buf, '\n', static_cast<size_t>(got))) break;
    }
    buf[got] = 0;
    std::vector<sockaddr_in> video_to;
    std::vector<sockaddr_in> audio_to;
    char* save = nullptr;
    int index = 0;
    for (char* tok = strtok_r(buf, " \n", &save); tok; tok = strtok_r(nullptr, " \n", &save), ++index) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr(client_address(index / 2).c_str());
        a.sin_port = htons(static_cast<uint16_t>(atoi(tok)));
        (index % 2 == 0 ? video_to : audio_to).push_back(a);
    }
    // Catches a child that failed as well as a list cut short.
    if (static_cast<int>(video_to.size()) != n || static_cast<int>(audio_to.size()) != n) return 1;

    int vsock = socket(AF_INET, SOCK_DGRAM, 0);
    int asock = socket(AF_INET, SOCK_DGRAM, 0);
    std::vector<mmsghdr> msgs;
    std::vector<iovec> iovs;
    std::vector<std::vector<uint8_t>> controls;
    std::vector<BareMessage> plan;
    long sent = 0;
    // One sendmmsg for every client's copy of the packets given.
    auto send_all = [&](int sock, const std::vector<const Packets*>& what, const std::vector<sockaddr_in>& to) {
        plan.clear();
        // The offsets in the plan count from the start of their own Packets, so each planned send
        // needs the matching base pointer next to it.
        std::vector<const uint8_t*> base;
        for (const Packets* p : what) {
            size_t before = plan.size();
            plan_sends(*p, &plan);
            for (size_t k = before; k < plan.size(); ++k) base.push_back(p->bytes.data());
        }
        const size_t count = plan.size() * to.size();
        // The headers are zeroed for each call: a leftover msg_control from the last batch would
        // segment a message that is meant to be one datagram.
        msgs.assign(count, mmsghdr{});
        // Sized before any address is taken, because the headers point into these vectors and
        // growing them later would move the elements.
        iovs.resize(count);
        controls.resize(count);
        size_t m = 0;
        for (const sockaddr_in& a : to) {
            for (size_t k = 0; k < plan.size(); ++k, ++m) {
                iovs[m].iov_base = const_cast<uint8_t*>(base[k] + plan[k].offset);
                iovs[m].iov_len = plan[k].bytes;
                msghdr& h = msgs[m].msg_hdr;
                h.msg_name = const_cast<sockaddr_in*>(&a);
                h.msg_namelen = sizeof a;
                h.msg_iov = &iovs[m];
                h.msg_iovlen = 1;
                // The control message gives the segment size: 4800 bytes with 1400 leave as four
                // datagrams of 1400, 1400, 1400 and 600. A lone packet goes without it.
                if (plan[k].segment) {
                    controls[m].assign(CMSG_SPACE(sizeof(uint16_t)), 0);
                    h.msg_control = controls[m].data();
                    h.msg_controllen = controls[m].size();
                    cmsghdr* c = CMSG_FIRSTHDR(&h);
                    c->cmsg_level = SOL_UDP;
                    c->cmsg_type = UDP_SEGMENT;
                    c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
                    memcpy(CMSG_DATA(c), &plan[k].segment, sizeof(uint16_t));
                }
            }
        }
        size_t off = 0;
        // sendmmsg may take fewer messages than offered and returns how many it took, so the loop
        // continues from there. An error drops the rest of this batch, as a sender that keeps to a
        // schedule does not wait.
        while (off < count) {
            int r = sendmmsg(sock, msgs.data() + off, static_cast<unsigned>(count - off), 0);
            if (r <= 0) break;
            off += static_cast<size_t>(r);
        }
        // Counts datagrams, not messages: a segmented send of four packets to five clients adds
        // 20.
        for (const Packets* p : what) sent += static_cast<long>(p->lengths.size() * to.size());
    };

    // An AAC frame holds 1024 samples, which at 48000 Hz is 21333333 ns.
    const int64_t frame_ns = 1024LL * 1000000000LL / rate;
    const int64_t video_ns = 40000000LL;
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const int64_t start = static_cast<int64_t>(t0.tv_sec) * 1000000000LL + t0.tv_nsec;
    const int64_t end = start + static_cast<int64_t>(seconds) * 1000000000LL;
    // Read after all the preparation. This clock covers the threads of this process but not the
    // child, so the cost of receiving is left out.
    const double cpu0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    size_t vi = 0;
    size_t ai = 0;
    int64_t vnext = start;
    int64_t anext = start;
    std::vector<const Packets*> batch;
    while (!g_stop) {
        // Audio goes when its batch's last frame is due, video every 40 ms.
        const int64_t adue = anext + (audio_batch - 1) * frame_ns;
        // At 48 kHz with batches of two, video is due at 0 and 40 ms and audio at 21.3 and 64 ms:
        // the second batch starts at 42.7 and waits for its second frame.
        const int64_t due = std::min(vnext, adue);
        if (due >= end) break;
        timespec ts{static_cast<time_t>(due / 1000000000LL), static_cast<long>(due % 1000000000LL)};
        // Sleeping until an absolute time keeps a late wake-up from adding to the later ones. A
        // signal cuts the sleep short; one more send may follow before the loop sees g_stop.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        // When both are due at the same moment video goes first, and the audio follows in the next
        // round without a sleep.
        if (vnext <= adue) {
            send_all(vsock, {&video[vi]}, video_to);
            // After the last unit the prepared packets start over, with the sequence numbers they
            // had the first time.
            vi = (vi + 1) % video.size();
            vnext += video_ns;
        } else {
            batch.clear();
            for (int k = 0; k < audio_batch; ++k) {
                // Pointers into `audio`, which no longer changes once sending has begun.
                batch.push_back(&audio[ai]);
                ai = (ai + 1) % audio.size();
            }
            send_all(asock, batch, audio_to);
            anext += audio_batch * frame_ns;
        }
    }
    // Taken before the sockets are closed and the child is awaited, so that the window ends with
    // the last send.
    const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    close(vsock);
    close(asock);
    // This tells the child to count and finish, so it must come before waitpid; the other way
    // round, each process would wait for the other.
    close(done[1]);
    int status = 0;
    fflush(stdout);
    waitpid(child, &status, 0);
    printf("bare CPU %.6f s over %d s, %ld packets sent\n", cpu, seconds, sent);
    // A child that failed or was killed makes the whole run fail, as its counts are then missing.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

// Prints the bare number of seconds used so far, so a script can call it before and after a window
// and subtract. Fails for a process that does not exist.
int run_cpu(int pid) {
    clockid_t clock;
    if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0) return 1;
    double s = seconds_of(clock);
    if (s < 0) return 1;
    printf("%.6f\n", s);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for among all the arguments before they are parsed, since in `clients --help`
    // parse_options would refuse it as an unknown option.
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(kUsage, stdout);
            return 0;
        }
    }
    auto mode_it = argc >= 2 ? kModes.find(argv[1]) : kModes.end();
    std::map<std::string, std::string> o;
    if (mode_it == kModes.end() || !parse_options(mode_it->second, argc, argv, &o)) {
        fputs(kUsage, stderr);
        return 2;
    }
    const std::string mode = mode_it->first;
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    // The server's signals are taken by sigwait; every thread inherits the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Must come before start_server creates any threads. With the two signals blocked in all of
    // them, a signal stays pending until sigwait takes it, and the handler above does not run.
    if (mode == "server") pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Writing to a connection that the other side has closed then returns an error, where the
    // default action would end the process.
    signal(SIGPIPE, SIG_IGN);
    if (mode == "server") {
        if (!start_server(o["--h264"], o["--aac"], int_option(o, "--port", 0))) return 1;
        // The port is printed because with the default of 0 the caller cannot know it in advance.
        printf("READY %d\n", rtsp_service_port());
        fflush(stdout);
        // Blocks until SIGTERM or SIGINT: a polling loop here would be the bench's own cost.
        int sig = 0;
        // sigwait returns 0 once it has taken a signal; any other result is an error, and the wait
        // starts again.
        while (!g_stop && sigwait(&stop, &sig) != 0) {
        }
        rtsp_service_destroy();
        return 0;
    }
    if (mode == "clients") {
        return run_clients(int_option(o, "--port", 0), int_option(o, "--n", 1), int_option(o, "--seconds", 10),
                           o.count("--path") ? o["--path"] : "vistrel");
    }
    if (mode == "latency") {
        return run_latency(o["--h264"], o["--aac"], int_option(o, "--seconds", 10), int_option(o, "--clients", 1),
                           int_option(o, "--runs", 1));
    }
    if (mode == "bare") {
        // At least one frame per batch: with 0, the audio deadline would not move on and the send
        // loop would never reach its end.
        return run_bare(o["--h264"], o["--aac"], int_option(o, "--n", 5), int_option(o, "--seconds", 10),
                        std::max(1, int_option(o, "--audio-batch", static_cast<int>(kAacFramesPerBurst))), o["--client-cpus"]);
    }
    // Only cpu is left, as the mode was found in kModes. Without --pid the 0 is refused by
    // run_cpu.
    return run_cpu(int_option(o, "--pid", 0));
}

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "streamtap/Capture.h"
#include "streamtap/RtspMessage.h"
#include "streamtap/RtspTransport.h"

namespace {

// An RtspResponse on one end of a socket pair; the test plays the client on the other.
struct Conn {
    int peer = -1;
    std::unique_ptr<RtspResponse> r;
    Conn() {
        int sv[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
        peer = sv[1];
        sockaddr_in none{};
        r.reset(new RtspResponse(sv[0], none, none));
    }
    ~Conn() {
        r.reset();
        close(peer);
    }
    void client_sends(const std::string& s) { ASSERT_EQ(write(peer, s.data(), s.size()), (ssize_t)s.size()); }
    std::string client_reads() {
        std::string out;
        char buf[4096];
        pollfd p{peer, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            ssize_t n = read(peer, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
};

struct Parsed {
    int type_ok;
    int type;
    std::string url, name, query, track;
    int name_ok, track_ok, port_ok, rtp, rtcp;
    unsigned cseq;
};

Parsed parse(const std::string& request) {
    Conn c;
    c.client_sends(request);
    Parsed p{};
    EXPECT_TRUE(c.r->GetRequests());
    p.type_ok = c.r->GetRequestType(&p.type);
    c.r->GetUrl(p.url);
    p.name_ok = c.r->GetSessionName(p.name, p.query);
    p.track_ok = c.r->GetTrack(p.track);
    p.port_ok = c.r->GetClientPort(&p.rtp, &p.rtcp);
    p.cseq = c.r->m_cseq;
    return p;
}

TEST(RtspRequest, ParsedFields) {
    struct Case {
        const char* request;
        int type_ok, type;
        const char* url;
        int name_ok;
        const char* name;
        const char* query;
        int track_ok;
        const char* track;
        int port_ok, rtp, rtcp;
        unsigned cseq;
    } cases[] = {
        {"OPTIONS rtsp://10.0.0.2:554/vistrel RTSP/1.0\r\nCSeq: 1\r\n\r\n", 1, RTSP_OPTIONS,
         "rtsp://10.0.0.2:554/vistrel", 1, "vistrel", "", 0, "", 0, 0, 0, 1},
        {"describe rtsp://h/vistrel RTSP/1.0\r\nCSeq: 2\r\n\r\n", 0, 0, "rtsp://h/vistrel", 1, "vistrel", "", 0, "",
         0, 0, 0, 2},
        {"GET_PARAMETER rtsp://h/vistrel/SETUP RTSP/1.0\r\nCSeq: 3\r\n\r\n", 1, RTSP_SETUP,
         "rtsp://h/vistrel/SETUP", 1, "vistrel", "", 1, "SETUP", 0, 0, 0, 3},
        {"SETUP rtsp://h/vistrel.x/trackID=2 RTSP/1.0\nCSeq: 4\nTransport: RTP/AVP;unicast;client_port=5000-5001\n\n",
         1, RTSP_SETUP, "rtsp://h/vistrel.x/trackID=2", 1, "vistrel", "x", 1, "trackID=2", 1, 5000, 5001, 4},
        {"SETUP rtsp://h/trackID=2 RTSP/1.0\r\nCSeq: 5\r\nTransport: RTP/AVP;client_port=5000\r\n\r\n", 1,
         RTSP_SETUP, "rtsp://h/trackID=2", 0, "", "", 1, "trackID=2", 1, 5000, 5000, 5},
        {"PLAY rtsp://h/vistrel RTSP/1.0\r\nX-CSeq: 9\r\nCSeq: 6\r\n\r\n", 1, RTSP_PLAY, "rtsp://h/vistrel", 1,
         "vistrel", "", 0, "", 0, 0, 0, 9},
        {"PAUSE rtsp://h/vistrel RTSP/1.0\r\nCSeq:7\r\n\r\n", 1, RTSP_PAUSE, "rtsp://h/vistrel", 1, "vistrel", "",
         0, "", 0, 0, 0, 0},
        {"TEARDOWN rtsp://h/vistrel RTSP/1.0   \r\n\r\n", 1, RTSP_TEARDOWN, "rtsp://h/vistrel", 1, "vistrel", "", 0,
         "", 0, 0, 0, 0},
        {"SETUP rtsp://h/vistrel/h264 RTSP/1.0\r\nCSeq: 8\r\nTransport: RTP/AVP;client_port=0-1\r\n\r\n", 1,
         RTSP_SETUP, "rtsp://h/vistrel/h264", 1, "vistrel", "", 1, "h264", 0, 0, 0, 8},
        // A lone CR ends a line and the byte after it starts the next one.
        {"OPTIONS rtsp://h/vistrel RTSP/1.0\rCSeq: 3\r\r", 1, RTSP_OPTIONS, "rtsp://h/vistrel", 1, "vistrel", "", 0,
         "", 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Parsed p = parse(c.request);
        EXPECT_EQ(p.type_ok, c.type_ok);
        if (c.type_ok) {
            EXPECT_EQ(p.type, c.type);
        }
        EXPECT_EQ(p.url, c.url);
        EXPECT_EQ(p.name_ok, c.name_ok);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.query, c.query);
        EXPECT_EQ(p.track_ok, c.track_ok);
        EXPECT_EQ(p.track, c.track);
        EXPECT_EQ(p.port_ok, c.port_ok);
        if (c.port_ok) {
            EXPECT_EQ(p.rtp, c.rtp);
            EXPECT_EQ(p.rtcp, c.rtcp);
        }
        EXPECT_EQ(p.cseq, c.cseq);
    }
}

TEST(RtspRequest, QueryValuesByPosition) {
    CaptureQuery q = parse_capture_query("k=1280&&k=720&&k=hd1&&k=allwithosd&&k=3&&k=1&&k=2&&k=followmain&&k=30");
    EXPECT_EQ(q.width, 1280);
    EXPECT_EQ(q.height, 720);
    EXPECT_EQ(q.kind, 6);
    EXPECT_EQ(q.mode, 1);
    EXPECT_EQ(q.sub_source, 3);
    EXPECT_EQ(q.h264_dump, 1);
    EXPECT_EQ(q.audio_dump, 2);
    EXPECT_EQ(q.follow_main, 1);
    EXPECT_EQ(q.frame_rate, 30);
    struct { const char* word; int kind; int mode; } words[] = {
        {"sd", 3, 0}, {"hd0", 5, 0}, {"hd2", 7, 0}, {"HD1", 0, 0}, {"allwithoutosd", 0, 2}, {"sub", 0, 4},
        {"main", 0, 6},
    };
    for (const auto& w : words) {
        std::string s = std::string("a=1&&b=2&&c=") + w.word + "&&d=" + w.word;
        CaptureQuery v = parse_capture_query(s);
        EXPECT_EQ(v.kind, w.kind) << w.word;
        EXPECT_EQ(v.mode, w.mode) << w.word;
    }
    CaptureQuery empty = parse_capture_query("");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.follow_main, 0);
}

TEST(RtspRequest, BoundedInput) {
    {
        Conn c;
        c.client_sends("OPTIONS rtsp://h/" + std::string(kRtspMaxLine + 10, 'a') + " RTSP/1.0\r\n\r\n");
        EXPECT_FALSE(c.r->GetRequests()) << "over-long line";
    }
    {
        Conn c;
        std::string req = "OPTIONS rtsp://h/vistrel RTSP/1.0\r\n";
        for (size_t i = 0; i < kRtspMaxLines + 1; ++i) req += "X-H: 1\r\n";
        c.client_sends(req + "\r\n");
        EXPECT_FALSE(c.r->GetRequests()) << "too many header lines";
    }
    {
        Conn c;
        c.client_sends("OPTIONS rtsp://h/vistrel RTSP/1.0\r\n");
        shutdown(c.peer, SHUT_WR);
        EXPECT_FALSE(c.r->GetRequests()) << "peer closed before the blank line";
    }
}

TEST(RtspResponse, BytesOnTheWire) {
    Conn c;
    set_session_id_counter(1880);
    c.client_sends("OPTIONS rtsp://10.0.0.2:554/vistrel RTSP/1.0\r\nCSeq: 1\r\n\r\n");
    ASSERT_TRUE(c.r->GetRequests());
    c.r->ResponseOptions();
    EXPECT_EQ(c.client_reads(),
              "RTSP/1.0 200 OK\r\nCSeq: 1\r\n"
              "Public: OPTIONS, DESCRIBE, SETUP, TEARDOWN, PLAY, PAUSE,GET_PARAMETER\r\n\r\n");

    struct { const char* status; } errors[] = {
        {"RTSP/1.0 400 Bad Request"},
        {"RTSP/1.0 404 Session Not Found"},
        {"RTSP/1.0 404 Stream Not Found"},
        {"RTSP/1.0 404 File Url Not Found, Or In Incorrect Format"},
        {"RTSP/1.0 405  resolvration error !"},
    };
    for (const auto& e : errors) {
        c.r->ResponseError(e.status);
        EXPECT_EQ(c.client_reads(), std::string(e.status) + "\r\nCSeq: 1\r\n\r\n");
    }

    c.client_sends("SETUP rtsp://h/vistrel/trackID=1 RTSP/1.0\r\nCSeq: 2\r\n\r\n");
    ASSERT_TRUE(c.r->GetRequests());
    c.r->ResponseSetup(8000, 5000, kRtpSsrc);
    EXPECT_EQ(c.client_reads(),
              "RTSP/1.0 200 OK\r\nCSeq: 2\r\nSession: 1881;timeout=10\r\n"
              "Transport: RTP/AVP;unicast;server_port=8000-8001;client_port=5000-5001;ssrc=0000000A\r\n\r\n");

    c.r->ResponsePlay("url=rtsp://h/vistrel/trackID=1,url=rtsp://h/vistrel/trackID=2");
    EXPECT_EQ(c.client_reads(),
              "RTSP/1.0 200 OK\r\nCSeq: 2\r\nSession: 1881;timeout=10\r\n"
              "RTP-Info: url=rtsp://h/vistrel/trackID=1,url=rtsp://h/vistrel/trackID=2\r\n\r\n");

    c.r->ResponseTeardown();
    EXPECT_EQ(c.client_reads(), "RTSP/1.0 200 OK\r\nCSeq: 2\r\nSession: 1881;timeout=10\r\nConnection: Close\r\n\r\n");

    c.client_sends("DESCRIBE rtsp://h/vistrel RTSP/1.0\r\nCSeq: 3\r\n\r\n");
    ASSERT_TRUE(c.r->GetRequests());
    c.r->ResponseDescribe("v=0\r\n", 5);
    EXPECT_EQ(c.client_reads(),
              "RTSP/1.0 200 OK\r\nCSeq: 3\r\nSession: 1881;timeout=10\r\nServer: RTSP Service\r\n"
              "Content-Base: rtsp://h/vistrel\r\nContent-Type: application/sdp\r\nContent-Length: 5\r\n\r\nv=0\r\n");
}

// A client that has gone (players close right after TEARDOWN) costs its own connection only:
// the capture that others watch is not asked to close.
TEST(RtspResponse, FailedWriteEndsThisConnectionOnly) {
    Conn c;
    close(c.peer);
    c.peer = -1;
    g_close_capture.store(0);
    EXPECT_FALSE(c.r->responseCmd(nullptr));
    EXPECT_TRUE(c.r->write_failed());
    EXPECT_EQ(g_close_capture.load(), 0);
}

TEST(RtspSessionIds, WrapAfterTheLast) {
    set_session_id_counter(1880);
    EXPECT_EQ(next_session_id(), 1881);
    EXPECT_EQ(next_session_id(), 1882);
    set_session_id_counter(91882);
    EXPECT_EQ(next_session_id(), 91883);
    EXPECT_EQ(next_session_id(), 1881);
}

}  // namespace

namespace {

// Descriptor 0 is a socket like any other; only -1 means none.
TEST(Socket, DescriptorZeroIsASocket) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    int saved = dup(0);
    ASSERT_EQ(dup2(sv[0], 0), 0);
    close(sv[0]);
    {
        sockaddr_in none{};
        RtspResponse r(0, none, none);
        EXPECT_EQ(r.tcp().Send("ab", 2, 100000), 2);
        char buf[4];
        EXPECT_EQ(read(sv[1], buf, sizeof buf), 2);
        EXPECT_EQ(r.tcp().Recv(buf, 1, 50000), 0) << "silent peer: time-out";
        r.tcp().Close();
        EXPECT_EQ(r.tcp().descriptor(), -1);
        EXPECT_EQ(r.tcp().Send("ab", 2, 100000), -1) << "closed";
        r.tcp().Close();
    }
    char after;
    EXPECT_LE(read(sv[1], &after, 1), 0) << "the peer sees the end";
    dup2(saved, 0);
    close(saved);
    close(sv[1]);
}

}  // namespace

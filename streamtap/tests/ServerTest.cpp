#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ServerHarness.h"
#include "streamtap/RtpSender.h"

namespace {

using harness::counters;
using harness::eventually;
using peer::Response;
using peer::RtspClient;
using peer::transport_for;

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
    }
    harness::Server server;
};

TEST_F(Server, OptionsAndDescribe) {
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_TRUE(c.send_raw("OPTIONS " + server.url() + " RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
    Response r = c.read_response();
    EXPECT_EQ(r.raw, "RTSP/1.0 200 OK\r\nCSeq: 1\r\n"
                     "Public: OPTIONS, DESCRIBE, SETUP, TEARDOWN, PLAY, PAUSE,GET_PARAMETER\r\n\r\n");

    r = c.request("DESCRIBE", server.url(".k=640&&k=480"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["content-type"], "application/sdp");
    EXPECT_EQ(r.headers["content-base"], server.url(".k=640&&k=480"));
    EXPECT_EQ(r.body.size(), static_cast<size_t>(atoi(r.headers["content-length"].c_str())));
    EXPECT_EQ(r.body.compare(0, 8, "v=0\r\no=-"), 0) << r.body;
    EXPECT_NE(r.body.find(" 1 IN IP4 127.0.0.1\r\ns=vistrel\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\na="), std::string::npos)
        << r.body;
    EXPECT_NE(r.body.find("Z0JAHqbAoD2hAAADAAEAAAMAKA8QIuA="), std::string::npos) << "640 wide parameter sets";

    r = c.request("GET_PARAMETER", server.url());
    EXPECT_EQ(r.status, 200);
    r = c.request("DESCRIBE", "rtsp://127.0.0.1/other");
    EXPECT_EQ(r.raw, "RTSP/1.0 404 File Url Not Found, Or In Incorrect Format\r\nCSeq: 3\r\n\r\n");
    EXPECT_TRUE(c.closed_by_server());
}

TEST_F(Server, SetupRegistersTracksAndPlayListsThem) {
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_EQ(c.request("DESCRIBE", server.url(".k=640&&k=480")).status, 200);
    Response r = c.request("SETUP", server.url("/trackID=3"), transport_for(6000));
    EXPECT_EQ(r.raw, "RTSP/1.0 404 Stream Not Found\r\nCSeq: 2\r\n\r\n");
    r = c.request("SETUP", server.url("/trackID=2"), "Transport: RTP/AVP;unicast\r\n");
    EXPECT_EQ(r.status, 400);
    r = c.request("SETUP", server.url(".q/trackID=2"), transport_for(6000));
    char expect[256];
    snprintf(expect, sizeof expect,
             "RTSP/1.0 200 OK\r\nCSeq: 4\r\nSession: 1881;timeout=10\r\n"
             "Transport: RTP/AVP;unicast;server_port=%d-%d;client_port=6000-6001;ssrc=0000000A\r\n\r\n",
             server.audio_port, server.audio_port + 1);
    EXPECT_EQ(r.raw, expect);
    EXPECT_EQ(MP3RtpTransportSession::instance()->client_count(), 1u);
    EXPECT_EQ(H264RtpTransportSession::instance()->client_count(), 0u);

    r = c.request("SETUP", server.url(".q"), transport_for(6002));
    EXPECT_NE(r.headers["transport"].find("server_port=" + std::to_string(server.audio_port)), std::string::npos)
        << "the last media session set up is reported";
    EXPECT_EQ(H264RtpTransportSession::instance()->client_count(), 1u);

    r = c.request("SETUP", "rtsp://127.0.0.1/nothing/trackID=1", transport_for(6004));
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(r.raw.find("404 Session Not Found"), std::string::npos);

    r = c.request("PLAY", server.url());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["rtp-info"], "url=" + server.url(".q/trackID=2") + ",url=" + server.url(".q") + ",url=" +
                                         server.url(".q"));
    EXPECT_EQ(r.headers["session"], "1881;timeout=10");
    EXPECT_TRUE(eventually([] { return counters.video_open == 1 && counters.audio_open == 1; }));

    r = c.request("PAUSE", "rtsp://127.0.0.1/");
    EXPECT_EQ(r.status, 404);
    r = c.request("PAUSE", server.url());
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(server.transport()->capture_started()) << "PAUSE stops nothing";

    r = c.request("TEARDOWN", server.url());
    EXPECT_EQ(r.headers["connection"], "Close");
    EXPECT_TRUE(c.closed_by_server());
    EXPECT_TRUE(eventually([] { return counters.video_close >= 1 && counters.audio_close >= 1; }));
    EXPECT_FALSE(server.transport()->capture_started());
    EXPECT_EQ(H264RtpTransportSession::instance()->client_count(), 0u);
}

TEST_F(Server, AtMostFiveSessions) {
    std::vector<std::unique_ptr<RtspClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.emplace_back(new RtspClient);
        ASSERT_TRUE(clients.back()->connect(server.port(), "127.0.0." + std::to_string(2 + i)));
        ASSERT_EQ(clients.back()->request("OPTIONS", server.url()).status, 200) << i;
    }
    EXPECT_EQ(server.transport()->conn_amount(), 5);
    RtspClient sixth;
    // The server may reset the sixth connection before connect() has even returned.
    bool connected = sixth.connect(server.port(), "127.0.0.7");
    EXPECT_TRUE(!connected || sixth.closed_by_server());
    for (auto& c : clients) EXPECT_EQ(c->request("OPTIONS", server.url()).status, 200) << "others untouched";

    clients[2].reset();
    EXPECT_TRUE(eventually([&] { return server.transport()->conn_amount() == 4; }));
    RtspClient again;
    ASSERT_TRUE(again.connect(server.port(), "127.0.0.7"));
    EXPECT_EQ(again.request("OPTIONS", server.url()).status, 200);
}

TEST_F(Server, SameAddressReplacesTheOldSession) {
    RtspClient a;
    ASSERT_TRUE(a.connect(server.port(), "127.0.0.9"));
    ASSERT_EQ(a.request("SETUP", server.url("/trackID=1"), transport_for(6100)).status, 200);
    ASSERT_EQ(a.request("PLAY", server.url()).status, 200);
    ASSERT_TRUE(eventually([] { return counters.video_open == 1; }));

    RtspClient b;
    ASSERT_TRUE(b.connect(server.port(), "127.0.0.9"));
    EXPECT_TRUE(a.closed_by_server());
    EXPECT_TRUE(eventually([] { return counters.video_close == 1; })) << "it was the only session";
    ASSERT_EQ(b.request("SETUP", server.url("/trackID=1"), transport_for(6102)).status, 200);
    ASSERT_EQ(b.request("PLAY", server.url()).status, 200);
    EXPECT_TRUE(eventually([] { return counters.video_open == 2; }));
    EXPECT_EQ(server.transport()->conn_amount(), 1);
}

// The pipeline starts at a PLAY that finds it stopped, however many sessions are open.
TEST_F(Server, PlayStartsAStoppedPipelineWithOthersConnected) {
    RtspClient idle;
    ASSERT_TRUE(idle.connect(server.port(), "127.0.0.11"));
    ASSERT_EQ(idle.request("OPTIONS", server.url()).status, 200);
    RtspClient player;
    ASSERT_TRUE(player.connect(server.port(), "127.0.0.12"));
    ASSERT_EQ(player.request("SETUP", server.url("/trackID=1"), transport_for(6200)).status, 200);
    ASSERT_EQ(player.request("PLAY", server.url()).status, 200);
    EXPECT_TRUE(eventually([] { return counters.video_open == 1 && counters.audio_open == 1; }));
    ASSERT_EQ(player.request("PLAY", server.url()).status, 200);
    EXPECT_EQ(counters.video_open, 1) << "a running pipeline is not started again";
}

// What the server does not serve is refused with 501 and its CSeq; the connection stays. A body
// is read by its length, not as the next request.
TEST_F(Server, UnknownMethodsAre501AndTheConnectionStays) {
    RtspClient c;
    ASSERT_TRUE(c.connect(server.port()));
    const std::string u = server.url();
    const std::string requests[] = {
        "SET_PARAMETER " + u + " RTSP/1.0\r\nCSeq: 1\r\nContent-Type: text/parameters\r\nContent-Length: 9\r\n\r\n"
        "volume: 1",
        "ANNOUNCE " + u + " RTSP/1.0\r\nCSeq: 2\r\n\r\n",
        "RECORD " + u + " RTSP/1.0\r\nCSeq: 3\r\n\r\n",
        "describe " + u + " RTSP/1.0\r\nCSeq: 4\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: x\r\nCSeq: 5\r\n\r\n",
    };
    int cseq = 0;
    for (const std::string& req : requests) {
        SCOPED_TRACE(req.substr(0, 14));
        ASSERT_TRUE(c.send_raw(req));
        EXPECT_EQ(c.read_response().raw, "RTSP/1.0 501 Not Implemented\r\nCSeq: " + std::to_string(++cseq) + "\r\n\r\n");
    }
    // A body that looks like a request is no request.
    const std::string body = "TEARDOWN " + u + " RTSP/1.0\r\nCSeq: 9\r\n\r\n";
    ASSERT_TRUE(c.send_raw("GET_PARAMETER " + u + " RTSP/1.0\r\nCSeq: 6\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body));
    Response r = c.read_response();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["cseq"], "6");
    ASSERT_TRUE(c.send_raw("OPTIONS " + u + " RTSP/1.0\r\nCSeq: 7\r\n\r\n"));
    r = c.read_response();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["cseq"], "7");
    EXPECT_EQ(server.transport()->conn_amount(), 1);
}

// A client that sends its request slowly (or half of it and then nothing) holds only itself:
// the others are answered meanwhile, and its own request is answered once it is whole.
TEST_F(Server, ASlowClientHoldsOnlyItself) {
    RtspClient slow, other;
    ASSERT_TRUE(slow.connect(server.port(), "127.0.0.21"));
    ASSERT_TRUE(other.connect(server.port(), "127.0.0.22"));
    const std::string req = "OPTIONS " + server.url() + " RTSP/1.0\r\nCSeq: 4\r\n\r\n";
    ASSERT_TRUE(slow.send_raw(req.substr(0, 20)));
    for (size_t i = 20; i < 24; ++i) {
        usleep(150000);
        ASSERT_TRUE(slow.send_raw(req.substr(i, 1)));
        // Well inside the 2 s a blocking read of the slow client's next byte would take.
        ASSERT_TRUE(other.send_raw("OPTIONS " + server.url() + " RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
        EXPECT_EQ(other.read_response(1000).status, 200) << "byte " << i;
    }
    ASSERT_TRUE(slow.send_raw(req.substr(24)));
    Response r = slow.read_response(1000);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["cseq"], "4");
}

}  // namespace

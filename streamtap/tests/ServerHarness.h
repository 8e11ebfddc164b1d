// An in-process server on a free port, with capture callbacks the test can watch or drive.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "RtpPeer.h"
#include "streamtap/RtspServerConfig.h"
#include "streamtap/RtspTransport.h"
#include "streamtap/rtsp_service.h"
#include "testing/BoardRoot.h"

namespace harness {

struct Counters {
    std::atomic<int> video_open{0}, video_close{0}, audio_open{0}, audio_close{0};
};
extern Counters counters;
// Called by the video-open and video-close callbacks when set.
extern std::function<void()> on_video_open;
extern std::function<void()> on_video_close;
extern std::function<void()> on_audio_open;
extern std::function<void()> on_audio_close;

// Counters start at zero with each server.
class Server {
public:
    Server();
    ~Server();
    int port() const { return mPort; }
    std::string url(const std::string& tail = "") const {
        return "rtsp://127.0.0.1:" + std::to_string(mPort) + "/vistrel" + tail;
    }
    RtspTransport* transport() { return g_pRtspService->transport; }
    bool ok() const { return mPort > 0; }
    int video_port = 0;
    int audio_port = 0;

private:
    testing_support::ScopedBoardRoot mRoot;
    int mPort = 0;
};

// Polls cond every 10 ms; false when it did not hold within timeout_ms.
bool eventually(const std::function<bool()>& cond, int timeout_ms = 5000);

}  // namespace harness

#include "streamtap/MediaSession.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "streamtap/Capture.h"
#include "streamtap/RtspServerConfig.h"

const char* h264_parameter_sets(int width) {
    switch (width) {
    case 480:
        return "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbB4KaEAAADAAQAAAMAoDxAi4A=,aMpDiA==; "
               "packetization-mode=1;";
    case 640:
        return "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbAoD2hAAADAAEAAAMAKA8QIuA=,aMpDiA==; "
               "packetization-mode=1;";
    default:
        return "profile-level-id=42401E; sprop-parameter-sets=Z0JAHqbBQfoQAAADABAAAAMCgPECLg==,aMpDiA==; "
               "packetization-mode=1;";
    }
}

namespace {

// Sets seen per capture size; one size at a time is captured.
std::mutex g_learned_lock;
int g_learned_w = 0;
int g_learned_h = 0;
std::string g_learned_sps;
std::string g_learned_pps;

std::string base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8 |
                           static_cast<uint8_t>(in[i + 2]);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
    }
    if (i + 1 == in.size()) {
        const unsigned v = static_cast<uint8_t>(in[i]) << 16;
        out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8;
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace

void h264_learn_parameter_set(const uint8_t* nal, size_t length) {
    if (nal == nullptr || length < 2) return;
    const int type = nal[0] & 0x1F;
    // A sequence set needs its profile and level bytes for the SDP.
    if ((type != 7 || length < 4) && type != 8) return;
    int w = 0;
    int h = 0;
    get_video_resolution(&w, &h);
    if (w == 0 || h == 0) return;
    std::lock_guard<std::mutex> g(g_learned_lock);
    if (w != g_learned_w || h != g_learned_h) {
        g_learned_sps.clear();
        g_learned_pps.clear();
        g_learned_w = w;
        g_learned_h = h;
    }
    (type == 7 ? g_learned_sps : g_learned_pps).assign(reinterpret_cast<const char*>(nal), length);
}

std::string h264_fmtp(int width, int height) {
    {
        std::lock_guard<std::mutex> g(g_learned_lock);
        if (width != 0 && width == g_learned_w && height == g_learned_h && !g_learned_sps.empty() &&
            !g_learned_pps.empty()) {
            char level[8];
            snprintf(level, sizeof level, "%02X%02X%02X", static_cast<uint8_t>(g_learned_sps[1]),
                     static_cast<uint8_t>(g_learned_sps[2]), static_cast<uint8_t>(g_learned_sps[3]));
            return std::string("profile-level-id=") + level + "; sprop-parameter-sets=" + base64(g_learned_sps) +
                   "," + base64(g_learned_pps) + "; packetization-mode=1;";
        }
    }
    // The fixed sets only where their picture size is the stream's: wrong sets are worse than
    // none, since the stream repeats its own before each key picture.
    if ((width == 480 && height == 320) || (width == 640 && height == 480) || (width == 320 && height == 240)) {
        return h264_parameter_sets(width);
    }
    return "packetization-mode=1;";
}

bool h264_parameter_sets_known(int width, int height) {
    std::lock_guard<std::mutex> g(g_learned_lock);
    return width != 0 && width == g_learned_w && height == g_learned_h && !g_learned_sps.empty() &&
           !g_learned_pps.empty();
}

void h264_forget_parameter_sets() {
    std::lock_guard<std::mutex> g(g_learned_lock);
    g_learned_sps.clear();
    g_learned_pps.clear();
    g_learned_w = g_learned_h = 0;
}

std::string aac_config_text(int sample_rate, int channels) {
    static const int kRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                   16000, 12000, 11025, 8000,  0,     0,     0,     0};
    int k = 15;
    for (int i = 0; i < 16; ++i) {
        if (kRates[i] - 1000 <= sample_rate) {
            k = i;
            break;
        }
    }
    unsigned b0 = 0x10 | (k >> 1);
    unsigned b1 = (((k & 1) << 7) | (channels << 3)) & 0xFF;
    char buf[8];
    snprintf(buf, sizeof buf, "%02x%02x", b0 & 0xFF, b1);
    return buf;
}

std::string H264MediaSession::GetMediaSdp(int payload_type, int control) {
    RtspServerConfig* cfg = RtspServerConfig::instance();
    int w = 0;
    int h = 0;
    get_video_resolution(&w, &h);
    const std::string v = std::to_string(cfg->m_video_payload_type);
    std::string s = "m=video 0 RTP/AVP " + v + "\r\n";
    s += "a=rtpmap:" + v + " H264/" + std::to_string(cfg->m_video_clock.load()) + "\r\n";
    s += "a=fmtp:" + v + " " + h264_fmtp(w, h) + "\r\n";
    if (control) s += "a=control:trackID=" + std::to_string(payload_type - 95) + "\r\n";
    return s;
}

AacMediaSession::AacMediaSession(const std::string& name, int /*param*/) : MediaSession(name) {}

std::string AacMediaSession::GetMediaSdp(int payload_type, int control) {
    RtspServerConfig* cfg = RtspServerConfig::instance();
    const std::string a = std::to_string(cfg->m_audio_payload_type);
    char rtpmap[64];
    snprintf(rtpmap, sizeof rtpmap, "MPEG4-GENERIC/%u/%u", static_cast<unsigned>(m_sample_rate),
             static_cast<unsigned>(m_channels));
    char fmtp[256];
    snprintf(fmtp, sizeof fmtp,
             "streamtype=5; profile-level-id=1; mode=AAC-hbr; config=%s; SizeLength=13; IndexLength=3; "
             "IndexDeltaLength=3;",
             aac_config_text(m_sample_rate, m_channels).c_str());
    std::string s = "m=audio 0 RTP/AVP " + a + "\r\n";
    s += "a=rtpmap:" + a + " " + rtpmap + "\r\n";
    s += "a=fmtp:" + a + " " + fmtp + "\r\n";
    if (control) s += "a=control:trackID=" + std::to_string(payload_type - 95) + "\r\n";
    return s;
}

MediaPresentation::~MediaPresentation() {
    for (MediaSession* m : m_sessions) delete m;
    m_sessions.clear();
}

MediaSession* MediaPresentation::FindMediaSession(const char* name) {
    if (name == nullptr) return nullptr;
    for (MediaSession* m : m_sessions) {
        if (m->GetName() == name) return m;
    }
    return nullptr;
}

MediaSession* MediaPresentation::GetMediaSession(unsigned index) {
    return index < m_sessions.size() ? m_sessions[index] : nullptr;
}

int MediaPresentation::GetMediaSessionCount() { return static_cast<int>(m_sessions.size()); }

int MediaPresentation::AddMediaSession(MediaSession* session) {
    if (session == nullptr || FindMediaSession(session->GetName().c_str()) != nullptr) return 0;
    m_sessions.push_back(session);
    return 1;
}

MediaPresentation::MediaPresentation(const std::string& name)
    : m_name(name), m_origin_id(static_cast<unsigned long>(time(nullptr))) {}

std::string MediaPresentation::GetSdp(const std::string& client_ip, int control) {
    return GetSdp(client_ip, control, "0.0.0.0");
}

std::string MediaPresentation::GetSdp(const std::string& client_ip, int control, const std::string& origin_ip) {
    std::string s = "v=0\r\n";
    s += "o=- " + std::to_string(m_origin_id) + " 1 IN IP4 " + origin_ip + "\r\n";
    s += "s=" + m_name + "\r\n";
    s += "c=IN IP4 " + client_ip + "\r\n";
    s += "t=0 0\r\n";
    if (control) s += "a=control:*\r\n";
    for (size_t i = 0; i < m_sessions.size(); ++i) {
        s += m_sessions[i]->GetMediaSdp(96 + static_cast<int>(i), control);
    }
    return s;
}

PresentationList::~PresentationList() {
    for (MediaPresentation* p : m_presentations) delete p;
    m_presentations.clear();
}

int PresentationList::AddPresentation(MediaPresentation* p) {
    LockGuard g(m_list_lock);
    if (p == nullptr) return 0;
    for (MediaPresentation* q : m_presentations) {
        if (q->GetName() == p->GetName()) return 0;
    }
    m_presentations.push_back(p);
    return 1;
}

int PresentationList::RemovePresentation(const char* name) {
    LockGuard g(m_list_lock);
    if (name == nullptr) return 0;
    auto it = std::find_if(m_presentations.begin(), m_presentations.end(),
                           [&](MediaPresentation* p) { return p->GetName() == name; });
    if (it == m_presentations.end()) return 0;
    delete *it;
    m_presentations.erase(it);
    return 1;
}

MediaPresentation* PresentationList::FindPresentation(const char* name) {
    LockGuard g(m_list_lock);
    if (name == nullptr) return nullptr;
    for (MediaPresentation* p : m_presentations) {
        if (p->GetName() == name) return p;
    }
    return nullptr;
}

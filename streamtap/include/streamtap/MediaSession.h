// The presentation "vistrel" with its tracks, and the SDP that DESCRIBE returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "streamtap/Lock.h"

class MediaSession {
public:
    explicit MediaSession(const std::string& name) : m_name(name) {}
    virtual ~MediaSession() = default;
    virtual std::string GetMediaSdp(int payload_type, int control) = 0;
    virtual std::string GetName() const { return m_name; }

private:
    std::string m_name;
};

class H264MediaSession : public MediaSession {
public:
    explicit H264MediaSession(const std::string& name) : MediaSession(name) {}
    std::string GetMediaSdp(int payload_type, int control) override;
};

class AacMediaSession : public MediaSession {
public:
    AacMediaSession(const std::string& name, int param);
    std::string GetMediaSdp(int payload_type, int control) override;

    int m_channels = 2;
    int m_sample_rate = 48000;
};

// Four lower-case hex digits of the AAC LC AudioSpecificConfig.
std::string aac_config_text(int sample_rate, int channels);
// The fmtp parameter-set text chosen by capture width.
const char* h264_parameter_sets(int width);
// A sequence or picture parameter set (NAL without start code) the encoder sent while capturing
// at the current capture size; the SDP for that size then carries what is really sent.
void h264_learn_parameter_set(const uint8_t* nal, size_t length);
// The fmtp text for a capture size: the learned sets of that size; else the table's sets where
// they describe that size (480x320, 640x480, 320x240); else none (the stream carries its own).
std::string h264_fmtp(int width, int height);
// Whether the encoder's sets for this size are known; forgetting them waits for fresh ones.
bool h264_parameter_sets_known(int width, int height);
void h264_forget_parameter_sets();

class MediaPresentation {
public:
    explicit MediaPresentation(const std::string& name);
    virtual ~MediaPresentation();
    virtual MediaSession* FindMediaSession(const char* name);
    virtual MediaSession* GetMediaSession(unsigned index);
    virtual int GetMediaSessionCount();
    virtual int AddMediaSession(MediaSession* session);
    virtual std::string GetSdp(const std::string& client_ip, int control);
    // The same with the server's own address in the origin line.
    std::string GetSdp(const std::string& client_ip, int control, const std::string& origin_ip);
    virtual std::string GetName() const { return m_name; }
    unsigned long origin_id() const { return m_origin_id; }

    MediaPresentation(const MediaPresentation&) = delete;
    MediaPresentation& operator=(const MediaPresentation&) = delete;

private:
    std::string m_name;
    std::vector<MediaSession*> m_sessions;
    unsigned long m_origin_id;
};

class PresentationList {
public:
    PresentationList() = default;
    virtual ~PresentationList();
    virtual int AddPresentation(MediaPresentation* p);
    virtual int RemovePresentation(const char* name);
    virtual MediaPresentation* FindPresentation(const char* name);

    PresentationList(const PresentationList&) = delete;
    PresentationList& operator=(const PresentationList&) = delete;

private:
    Lock m_list_lock;
    std::vector<MediaPresentation*> m_presentations;
};

// The recorder encodes on its own thread: libx264 through libavcodec, each access unit to
// "streamtap.rtp" in one transaction (code 0: int32 n, n bytes, int32 0), paced at the frame rate.
#include "media/MediaRecorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <binder/IBinder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "MediaJournal.h"
#include "TestPicture.h"
#include "mediafeed/MediaFiles.h"

namespace android {

namespace {

constexpr int kSourceCamera = 1;
constexpr int kFormatRtp = 10;
constexpr int kEncoderH264 = 2;
constexpr int kDefaultRate = 25;
constexpr int kDefaultBitRate = 1024000;

bool parse_int(const std::string& s, long long lo, long long hi, long long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long long v = strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

struct MediaRecorder::Impl {
    std::shared_ptr<CameraState> camera;
    int source = -1, format = -1, encoder = -1;
    int width = 0, height = 0, rate = 0;
    int bitRate = kDefaultBitRate;
    int cameraId = -1;
    bool prepared = false;
    bool started = false;
    AVCodecContext* ctx = nullptr;
    std::atomic<bool> run{false};
    std::thread thread;
    int64_t encoded = 0;

    int effectiveRate() const { return rate > 0 ? rate : kDefaultRate; }

    void closeEncoder() {
        if (ctx != nullptr) avcodec_free_context(&ctx);
        prepared = false;
    }

    status_t openEncoder() {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr) return NAME_NOT_FOUND;
        ctx = avcodec_alloc_context3(codec);
        if (ctx == nullptr) return NO_MEMORY;
        const int fps = effectiveRate();
        ctx->width = width;
        ctx->height = height;
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->time_base = AVRational{1, fps};
        ctx->framerate = AVRational{fps, 1};
        ctx->gop_size = fps;  // one key picture a second
        ctx->keyint_min = fps;
        ctx->max_b_frames = 0;
        ctx->bit_rate = bitRate;
        ctx->rc_max_rate = bitRate;
        ctx->rc_buffer_size = bitRate;
        ctx->thread_count = 1;
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "profile", "baseline", 0);
        av_opt_set(ctx->priv_data, "x264-params", "repeat-headers=1:slices=1:sliced-threads=0", 0);
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return UNKNOWN_ERROR;
        }
        return NO_ERROR;
    }

    sp<IBinder> findService() {
        while (run.load()) {
            sp<IServiceManager> sm = defaultServiceManager();
            sp<IBinder> b = sm != nullptr ? sm->checkService(String16("streamtap.rtp")) : nullptr;
            if (b != nullptr) return b;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }

    void send(const sp<IBinder>& service, const AVPacket* pkt) {
        const mediafeed::Bytes stream(pkt->data, pkt->data + pkt->size);
        for (const mediafeed::Bytes& unit : mediafeed::annexb_access_units(stream)) {
            Parcel data, reply;
            data.writeInt32(static_cast<int32_t>(unit.size()));
            data.write(unit.data(), unit.size());
            data.writeInt32(0);
            service->transact(0, data, &reply);
        }
    }

    void loop(bool panel) {
        sp<IBinder> service = findService();
        if (service == nullptr) return;
        mediahost::TestPicture picture(width, height, panel);
        AVFrame* frame = av_frame_alloc();
        AVPacket* pkt = av_packet_alloc();
        if (frame == nullptr || pkt == nullptr) {
            av_frame_free(&frame);
            av_packet_free(&pkt);
            return;
        }
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            av_frame_free(&frame);
            av_packet_free(&pkt);
            return;
        }
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::nanoseconds(1000000000LL / effectiveRate());
        auto next = clock::now();
        for (int64_t n = 0; run.load(); ++n) {
            if (av_frame_make_writable(frame) < 0) break;
            picture.render(n, frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1],
                           frame->data[2], frame->linesize[2]);
            frame->pts = n;
            if (avcodec_send_frame(ctx, frame) < 0) break;
            while (avcodec_receive_packet(ctx, pkt) == 0) {
                send(service, pkt);
                ++encoded;
                av_packet_unref(pkt);
            }
            next += period;
            // After a stall the pace starts again from now instead of catching up in a burst.
            if (next < clock::now() - std::chrono::milliseconds(200)) next = clock::now();
            std::this_thread::sleep_until(next);
        }
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }

    void stopThread() {
        run.store(false);
        if (thread.joinable()) thread.join();
        if (started) mediahost::journal("recorder encoded %lld", static_cast<long long>(encoded));
        started = false;
    }
};

MediaRecorder::MediaRecorder() : mImpl(new Impl) { mediahost::journal("recorder new"); }

MediaRecorder::~MediaRecorder() {
    mImpl->stopThread();
    mImpl->closeEncoder();
}

status_t MediaRecorder::setCamera(const sp<ICamera>& camera, const sp<ICameraRecordingProxy>& proxy) {
    if (camera == nullptr || proxy == nullptr || camera->state() != proxy->state()) {
        mediahost::journal("recorder setCamera refused");
        return BAD_VALUE;
    }
    mImpl->camera = camera->state();
    mediahost::journal("recorder setCamera %d", mImpl->camera->id);
    return NO_ERROR;
}

status_t MediaRecorder::setVideoSource(int vs) {
    mediahost::journal("recorder setVideoSource %d", vs);
    if (vs != kSourceCamera) return BAD_VALUE;
    mImpl->source = vs;
    return NO_ERROR;
}

status_t MediaRecorder::setOutputFormat(int of) {
    mediahost::journal("recorder setOutputFormat %d", of);
    if (of != kFormatRtp) return BAD_VALUE;
    mImpl->format = of;
    return NO_ERROR;
}

status_t MediaRecorder::setVideoEncoder(int ve) {
    mediahost::journal("recorder setVideoEncoder %d", ve);
    if (ve != kEncoderH264) return BAD_VALUE;
    mImpl->encoder = ve;
    return NO_ERROR;
}

status_t MediaRecorder::setVideoSize(int width, int height) {
    mediahost::journal("recorder setVideoSize %d %d", width, height);
    // 4:2:0 needs even sizes; the capture's largest is 1920x1080.
    if (width <= 0 || height <= 0 || width > 1920 || height > 1088 || (width | height) & 1) return BAD_VALUE;
    mImpl->width = width;
    mImpl->height = height;
    return NO_ERROR;
}

status_t MediaRecorder::setVideoFrameRate(int frames_per_second) {
    mediahost::journal("recorder setVideoFrameRate %d", frames_per_second);
    if (frames_per_second > 120) return BAD_VALUE;
    mImpl->rate = frames_per_second;
    return NO_ERROR;
}

status_t MediaRecorder::setParameters(const String8& params) {
    mediahost::journal("recorder setParameters %s", params.c_str());
    const std::string text(params.c_str(), params.size());
    if (text.empty()) return NO_ERROR;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return BAD_VALUE;
    const std::string key = text.substr(0, eq);
    long long v = 0;
    if (key == "video-param-encoding-bitrate") {
        if (!parse_int(text.substr(eq + 1), 1000, 100000000, &v)) return BAD_VALUE;
        mImpl->bitRate = static_cast<int>(v);
        return NO_ERROR;
    }
    if (key == "video-param-camera-id") {
        if (!parse_int(text.substr(eq + 1), 0, 7, &v)) return BAD_VALUE;
        mImpl->cameraId = static_cast<int>(v);
        return NO_ERROR;
    }
    return BAD_VALUE;
}

status_t MediaRecorder::prepare() {
    Impl& m = *mImpl;
    status_t r = NO_ERROR;
    if (m.started || m.camera == nullptr || m.source < 0 || m.format < 0 || m.encoder < 0 || m.width == 0) {
        r = INVALID_OPERATION;
    } else {
        m.closeEncoder();
        r = m.openEncoder();
        m.prepared = r == NO_ERROR;
    }
    mediahost::journal("recorder prepare %d", static_cast<int>(r));
    return r;
}

status_t MediaRecorder::start() {
    Impl& m = *mImpl;
    status_t r = NO_ERROR;
    bool panel = false;
    if (!m.prepared || m.started) {
        r = INVALID_OPERATION;
    } else {
        std::lock_guard<std::mutex> g(m.camera->lock);
        if (!m.camera->connected || !m.camera->unlocked) r = INVALID_OPERATION;
        else if (!camerahost::may_record(m.camera->id, m.camera->params)) r = PERMISSION_DENIED;
        panel = m.camera->params.getInt(CameraParameters::KEY_TRAVELING_MODE) == 1;
    }
    if (r == NO_ERROR) {
        m.run.store(true);
        m.encoded = 0;
        try {
            m.thread = std::thread([&m, panel] { m.loop(panel); });
            m.started = true;
        } catch (const std::system_error&) {
            m.run.store(false);
            r = NO_MEMORY;
        }
    }
    mediahost::journal("recorder start %d", static_cast<int>(r));
    return r;
}

status_t MediaRecorder::stop() {
    const bool was = mImpl->started;
    mImpl->stopThread();
    mediahost::journal("recorder stop");
    return was ? NO_ERROR : INVALID_OPERATION;
}

status_t MediaRecorder::release() {
    mImpl->stopThread();
    mImpl->closeEncoder();
    mImpl->camera.reset();
    mediahost::journal("recorder release");
    return NO_ERROR;
}

}  // namespace android

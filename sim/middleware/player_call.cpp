// Calls one PlayerImpl operation from the command line and prints what comes back, for people
// trying the simulated board:  player-call switchDtvRoute 1;  player-call getVideoInfo
//   player-call --listen SECONDS   prints each event for that long:
//                                  event <code> <operation> <int32 values...>
// Arguments: numbers, true/false, strings as they are, memory images as hex, arrays as
// comma-separated values. The pass-through operations send the token alone and print the
// status and the reply's int32 values.
#include <binder/IPCThreadState.h>
#include <binder/ProcessState.h>
#include <playerimpl/PlayerImpl.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CallArgs.h"

using namespace android;

namespace callargs {

template <class T>
struct Arg<In64<T>> : Arg<In<T>> {};
template <class T>
struct Arg<StubOut<T>> : Arg<Out<T>> {};

// "1,2,3,4"
template <class T, size_t N>
struct Arg<InArray<T, N>> {
    T v[N] = {};
    static constexpr bool takes = true;
    bool parse(const char* s) {
        std::string text(s);
        size_t at = 0;
        for (size_t k = 0; k < N; ++k) {
            const size_t comma = text.find(',', at);
            const bool last = k + 1 == N;
            if (last != (comma == std::string::npos)) return false;
            if (!parseValue(text.substr(at, last ? std::string::npos : comma - at).c_str(), v[k])) return false;
            at = comma + 1;
        }
        return true;
    }
    T* arg() { return v; }
    void show(std::string&, size_t) {}
};

template <class T>
struct Arg<RawInPtr<T>> {
    T v{};
    static constexpr bool takes = true;
    bool parse(const char* s) {
        Arg<InBytes<0>> bytes;
        if (!bytes.parse(s) || bytes.given != sizeof(T)) return false;
        std::memcpy(&v, bytes.v.data(), sizeof(T));
        return true;
    }
    T* arg() { return &v; }
    void show(std::string&, size_t) {}
};

template <class T>
struct Arg<RawOutPtr<T>> {
    T v{};
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    T* arg() { return &v; }
    void show(std::string& s, size_t) { s += " " + hex(reinterpret_cast<const uint8_t*>(&v), sizeof(T)); }
};

template <size_t N>
struct Arg<RawBytesOut<N>> {
    std::vector<uint8_t> v = std::vector<uint8_t>(N);
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    uint8_t* arg() { return v.data(); }
    void show(std::string& s, size_t) { s += " " + hex(v.data(), N); }
};

// Sized by the caller's count, once it is known.
template <class T, size_t S>
struct Arg<OutSized<T, S>> {
    std::vector<T> v;
    static constexpr bool takes = false;
    static constexpr size_t sizeIdx = S;
    bool parse(const char*) { return true; }
    bool fits(size_t size) {
        if (size > kMaxBuffer) return false;
        v.assign(size, T{});
        return true;
    }
    T* arg() { return v.data(); }
    void show(std::string& s, size_t) {
        for (const T& e : v) s += " " + std::to_string(e);
    }
};

template <>
struct Arg<AudioInfoOut> {
    DtvAudioInfo v;
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    DtvAudioInfo& arg() { return v; }
    void show(std::string& s, size_t) {
        s += " " + std::to_string(v.audLangNum) + " " + std::to_string(v.currentAudioIndex) + " " +
             std::to_string(v.currentChannelMode);
        for (int k = 0; k < v.audLangNum; ++k) {
            s += " ";
            describe(s, v.audInfo[k]);
        }
    }
};

template <>
struct Arg<EasOut> {
    MwAtscEasInfo v;
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    MwAtscEasInfo* arg() { return &v; }
    void show(std::string& s, size_t) {
        s += " " + std::to_string(v.u8VerNum) + " " + std::to_string(v.u16EAS_EventID) + " " +
             std::to_string(v.u8AlertPriority) + " \"" +
             std::string(reinterpret_cast<const char*>(v.au8AlertText), strnlen(reinterpret_cast<const char*>(v.au8AlertText), sizeof v.au8AlertText)) +
             "\"";
    }
};

// A pass-through operation: the token alone goes out.
template <class R>
struct Runner<Shape<R, PassRequest, PassReply>> {
    template <class F>
    static int run(int argc, char**, F&& f) {
        if (argc != 0) return 2;
        Parcel request, reply;
        request.writeInterfaceToken(IPlayerImpl::descriptor);
        std::string out;
        if constexpr (std::is_void_v<typename R::Type>) {
            f(request, &reply);
            out = "done";
        } else {
            describe(out, f(request, &reply));
        }
        reply.setDataPosition(0);
        while (reply.dataAvail() >= 4) out += " " + std::to_string(reply.readInt32());
        std::printf("%s\n", out.c_str());
        return 0;
    }
};

}  // namespace callargs

using namespace callargs;

namespace {

void line(const std::string& s) {
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}

std::string words(const Parcel& p) {
    std::string s;
    while (p.dataAvail() >= 4) s += " " + std::to_string(p.readInt32());
    return s;
}

// Prints every event it hears, one line each.
class PrintingListener : public PlayerImplListener {
public:
    void notify(int32_t nEvt, const Parcel& obj) override {
        line("event 0 notify " + std::to_string(nEvt) + words(obj));
    }
    void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) override {
        line("event 1 notifyCB " + std::to_string(nEvt) + " " + std::to_string(ext1) + " " + std::to_string(ext2) +
             (obj != nullptr ? words(*obj) : std::string()));
    }
    void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) override {
        line("death PostEvent_VornServiceDeadth " + std::to_string(ext1) + " " + std::to_string(ext2));
    }
#define PRINT_PAIR(code, op) \
    void op(int32_t ext1, int32_t ext2) override { line("event " #code " " #op " " + std::to_string(ext1) + " " + std::to_string(ext2)); }
#define PRINT_VALUE PRINT_PAIR
#define PRINT_NOTED PRINT_PAIR
#define PRINT_RECORD(code, op) \
    void op(const Parcel& obj) override { line("event " #code " " #op + words(obj)); }
#define PRINT_RECORD2 PRINT_RECORD
#define PRINT_EVENT(code, constant, op, payload) PRINT_##payload(code, op)
    PLAYER_EVENTS(PRINT_EVENT)
#undef PRINT_EVENT
};

int listen(const char* seconds) {
    char* end = nullptr;
    const long n = std::strtol(seconds, &end, 10);
    if (end == seconds || *end != '\0' || n < 0 || n > 86400) {
        std::fprintf(stderr, "player-call: --listen wants a number of seconds\n");
        return 2;
    }
    ProcessState::self()->startThreadPool();
    sp<PlayerImpl> player = PlayerImpl::connect();
    if (player == nullptr) {
        std::fprintf(stderr, "player-call: cannot connect to halvo.PlayerImpl\n");
        return 1;
    }
    player->setListener(new PrintingListener());
    sleep(static_cast<unsigned>(n));
    player->setListener(nullptr);
    player->disconnect();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: player-call OPERATION [ARGUMENTS...] | player-call --listen SECONDS\n");
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--listen") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: player-call --listen SECONDS\n");
            return 2;
        }
        return listen(argv[2]);
    }
    int tried = 0;
    sp<PlayerImpl> player;
#define CALL_FORWARD(code, fn)                                                                    \
    if (name == #fn) {                                                                            \
        ++tried;                                                                                  \
        if (player == nullptr) player = PlayerImpl::connect();                                   \
        if (player == nullptr) {                                                                  \
            std::fprintf(stderr, "player-call: cannot connect to halvo.PlayerImpl\n");          \
            return 1;                                                                             \
        }                                                                                         \
        const int rc = run<PLAYER_SHAPE(code)>(argc - 2, argv + 2, [&](auto&&... a) {            \
            return player->fn(a...);                                                              \
        });                                                                                       \
        if (rc != 2) {                                                                            \
            player->disconnect();                                                                 \
            return rc;                                                                            \
        }                                                                                         \
    }
#define CALL_TEXT CALL_FORWARD
#define CALL_EDID CALL_FORWARD
#define CALL_OWN(code, fn)
#define CALL_ROW(code, constant, fn, shape, params, args, none, flags, facade) CALL_##facade(code, fn)
    PLAYER_METHODS(CALL_ROW)
    std::fprintf(stderr, tried > 0 ? "player-call: wrong arguments for %s\n" : "player-call: no operation %s\n",
                 name.c_str());
    return 2;
}

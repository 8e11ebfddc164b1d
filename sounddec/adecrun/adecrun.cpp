// adecrun TYPE FILE OUT.pcm [--chunk N]: decodes FILE through libsounddec (loaded with dlopen from
// the library folder beside this program) and writes the raw PCM it hands out.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chipdrv/Sim.h"
#include "sounddec/HvAdec.h"

namespace {

// Indexed by the HVADEC_CODEC_ values, so the order must follow that enum. Those start at 1, which
// leaves entry 0 null.
const char* const kNames[] = {nullptr, "MPEG", "MP3", "AAC", "AC3", "DTS", "AMR-NB", "AMR-WB", "COOK", "VORBIS",
                              "XPCM", "WMA", "DRA", "FLAC", "TRUEHD_BYPASS", "DTSLBR", "DTS_HD_BYPASS", "DTS_HD",
                              "AC3P"};

// Accepts a codec number or a name in any letter case, and returns 0 for anything else. Both "4"
// and "ac3" give 4; "19" gives 0; "4x" is not wholly a number, is then compared with the names,
// and gives 0.
int parseType(const char* arg) {
    char* end = nullptr;
    long v = strtol(arg, &end, 10);
    if (end != arg && *end == '\0') return v >= 1 && v <= 18 ? static_cast<int>(v) : 0;
    for (int i = 1; i <= 18; ++i)
        if (strcasecmp(arg, kNames[i]) == 0) return i;
    return 0;
}

// Builds the path from the running program's own location, so the current directory does not
// matter: /a/bin/adecrun leads to /a/bin/../lib/libsounddec.so. If the link cannot be read, the
// bare name is left to the loader's search.
std::string libraryPath() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "libsounddec.so";
    self[n] = '\0';
    std::string dir(self);
    dir.erase(dir.rfind('/'));
    return dir + "/../lib/libsounddec.so";
}

// Function pointers filled in from the loaded library. Taking each type with decltype ties it to
// the header's declaration without creating a link-time reference to the function.
struct Api {
    decltype(&HvAdecOpen) open;
    decltype(&HvAdecClose) close;
    decltype(&HvAdecInit) init;
    decltype(&HvAdecSetPlayControl) play;
    decltype(&HvAdecESallocCopy) write;
    decltype(&HvAdecReady) ready;
    decltype(&HvAdecPcmGet) get;
    decltype(&HvAdecGetSampleRate) rate;
    decltype(&HvAdecGetDecID) decId;
};

template <typename F>
bool bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (f == nullptr) fprintf(stderr, "adecrun: %s missing\n", name);
    return f != nullptr;
}

int usage(FILE* to, int status) {
    fprintf(to,
            "usage: adecrun TYPE FILE OUT.pcm [--chunk N]\n"
            "Decodes FILE (an elementary stream of TYPE, 1-18 or its name, e.g. AC3) through libsounddec\n"
            "and the audio DSP, writes the PCM it hands out to OUT.pcm (16-bit, interleaved), and prints\n"
            "\"rate R channels C bytes N\". --chunk: bytes per ES write (default 4096).\n"
            "Exit status: 0 decoded, 1 nothing decoded or an error, 2 bad arguments.\n");
    return status;
}
int usage() { return usage(stderr, 2); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) return usage(stdout, 0);
    if (argc != 4 && argc != 6) return usage();
    int type = parseType(argv[1]);
    if (type == 0) return usage();
    size_t chunk = 4096;
    if (argc == 6) {
        char* end = nullptr;
        long v = strtol(argv[5], &end, 10);
        // The end check refuses trailing characters such as "12x". The limit of 1 MiB also keeps
        // every read size within the 32-bit size that the write call takes.
        if (strcmp(argv[4], "--chunk") != 0 || *end != '\0' || v < 1 || v > (1 << 20)) return usage();
        chunk = static_cast<size_t>(v);
    }
    void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        fprintf(stderr, "adecrun: %s\n", dlerror());
        return 1;
    }
    Api a{};
    if (!bind(lib, "HvAdecOpen", a.open) || !bind(lib, "HvAdecClose", a.close) || !bind(lib, "HvAdecInit", a.init) ||
        !bind(lib, "HvAdecSetPlayControl", a.play) || !bind(lib, "HvAdecESallocCopy", a.write) ||
        !bind(lib, "HvAdecReady", a.ready) || !bind(lib, "HvAdecPcmGet", a.get) ||
        !bind(lib, "HvAdecGetSampleRate", a.rate) || !bind(lib, "HvAdecGetDecID", a.decId))
        return 1;
    FILE* in = fopen(argv[2], "rb");
    if (in == nullptr) {
        perror(argv[2]);
        return 1;
    }
    FILE* out = fopen(argv[3], "wb");
    if (out == nullptr) {
        perror(argv[3]);
        return 1;
    }
    // PCM leaves in blocks of up to 16 KiB: gathered here, it goes out in few large writes.
    static char outBuffer[1 << 20];
    // Must come before any other operation on the stream, and the buffer must last until the
    // stream is closed, which its static storage ensures.
    setvbuf(out, outBuffer, _IOFBF, sizeof outBuffer);
    HvAdecHandle* h = nullptr;
    int r = a.open(type, &h);
    if (r != HVADEC_OK) {
        fprintf(stderr, "adecrun: HvAdecOpen(%d) = %d\n", type, r);
        return 1;
    }
    a.init(h);
    a.play(h, HVADEC_PLAY);

    std::vector<uint8_t> pcm;
    uint64_t bytes = 0;
    int rate = -1;
    bool failed = false;
    // Takes every block the decoder has ready; false when none was.
    auto drain = [&]() {
        bool any = false;
        HvAdecPcmInfo info;
        while (a.ready(h, &info) == HVADEC_OK) {
            // Sized from the block just reported, because HvAdecPcmGet is given only a destination
            // pointer and the block's description.
            pcm.resize(info.u32Length);
            if (a.get(h, &info, pcm.data()) != HVADEC_OK) {
                fprintf(stderr, "adecrun: PCM block refused\n");
                // The lambda returns false both here and when no block was ready, so callers look
                // at this flag to tell an error from an empty round.
                failed = true;
                return false;
            }
            if (fwrite(pcm.data(), 1, pcm.size(), out) != pcm.size()) {
                perror("adecrun: writing the PCM");
                failed = true;
                return false;
            }
            bytes += pcm.size();
            if (rate < 0) rate = a.rate(h);
            any = true;
        }
        return any;
    };
    std::vector<uint8_t> buf(chunk);
    size_t n;
    while (!failed && (n = fread(buf.data(), 1, buf.size(), in)) > 0) {
        // Counts consecutive refused writes during which no PCM came out either. Any block taken
        // sets it back to 0, and the 1001st fruitless round gives up.
        int idle = 0;
        // A result of 0 means that nothing was taken, so the same chunk is offered again in full;
        // any other result moves on to the next chunk.
        while (a.write(h, buf.data(), static_cast<uint32_t>(n)) == 0) {
            // A full ring empties only as PCM is taken; a decoder that takes nothing ends the run.
            if (drain()) idle = 0;
            else if (failed || ++idle > 1000) {
                fprintf(stderr, "adecrun: the decoder takes no more data\n");
                failed = true;
                break;
            }
        }
        drain();
    }
    // After the last input, blocks may still be waiting, so draining repeats until a round yields
    // none.
    while (!failed && drain()) {
    }
    rate = a.rate(h);
    // The interface has no channel query (a component knows it from its container): the host
    // tool asks the DSP stand-in what it decoded.
    int channels = static_cast<int>(chipdrv::sim::slot(a.decId(h)).channels);
    // The decoder ID was needed for the channel count above, so stopping and closing come only
    // after that query.
    a.play(h, HVADEC_PLAY_STOP);
    a.close(h);
    fclose(in);
    // Up to 1 MiB may still be in the stream's buffer, so a full disk may only show when closing
    // flushes it.
    if (fclose(out) != 0) failed = true;
    printf("rate %d channels %d bytes %llu\n", rate, channels, static_cast<unsigned long long>(bytes));
    // A run without errors that produced no PCM still counts as a failure, with its own message.
    // If an error was already reported, only the exit status follows.
    if (!failed && bytes == 0) {
        fprintf(stderr, "adecrun: nothing decoded: %s is no %s stream the decoder could read\n", argv[2],
                kNames[type]);
        return 1;
    }
    return failed ? 1 : 0;
}

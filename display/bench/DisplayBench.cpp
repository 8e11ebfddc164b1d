// The rasteriser under gr_fill and gr_blit beside pixman's OVER composite, same sizes, one run;
// prints our time over pixman's for each pair.
#include <benchmark/benchmark.h>
#include <pixelflinger/pixelflinger.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1920, kH = 1080, kPicW = 400, kPicH = 100;

// Widens 8 bits to 16.16 fixed point so that 255 becomes exactly 1.0: 0xFFFF + 1 = 0x10000. 200
// gives 51400 + 1 = 51401.
GGLfixed fx(uint8_t c) { return ((c << 8) | c) + 1; }

// The surfaces keep pointers into the two vectors, so the vectors are declared, and thus built,
// first and must not be resized afterwards.
struct Flinger {
    std::vector<uint8_t> dst = std::vector<uint8_t>(kW * kH * 4, 0x40);
    std::vector<uint8_t> pic = std::vector<uint8_t>(kPicW * kPicH * 4, 0x90);
    // The stride here counts pixels, whereas pixman's below counts bytes.
    GGLSurface d{sizeof(GGLSurface), kW, kH, kW, dst.data(), GGL_PIXEL_FORMAT_RGBA_8888, {0, 0, 0}, nullptr};
    GGLSurface s{sizeof(GGLSurface), kPicW, kPicH, kPicW, pic.data(), GGL_PIXEL_FORMAT_RGBX_8888, {0, 0, 0}, nullptr};
    GGLContext* c = nullptr;
    Flinger() {
        gglInit(&c);
        c->colorBuffer(c, &d);
        c->activeTexture(c, 0);
        c->enable(c, GGL_BLEND);
        c->blendFunc(c, GGL_SRC_ALPHA, GGL_ONE_MINUS_SRC_ALPHA);
    }
    ~Flinger() { gglUninit(c); }
};

void GrFill(benchmark::State& state) {
    Flinger f;
    // Alpha 254 is just short of opaque, so the destination still takes part in the blend.
    GGLfixed color[4] = {fx(200), fx(100), fx(50), fx(254)};
    for (auto _ : state) {
        // Setting the colour and the texture state inside the loop makes it part of the timed
        // work.
        f.c->color4xv(f.c, color);
        f.c->disable(f.c, GGL_TEXTURE_2D);
        f.c->recti(f.c, 0, 0, kW, kH);
        benchmark::DoNotOptimize(f.dst.data());
    }
}

void GrBlit(benchmark::State& state) {
    Flinger f;
    for (auto _ : state) {
        f.c->bindTexture(f.c, &f.s);
        f.c->texEnvi(f.c, GGL_TEXTURE_ENV, GGL_TEXTURE_ENV_MODE, GGL_REPLACE);
        f.c->enable(f.c, GGL_TEXTURE_2D);
        // The texture coordinate is an offset to the window position: at x = 760 it gives 760 -
        // 760 = 0, the picture's first column.
        f.c->texCoord2i(f.c, -760, -460);
        f.c->recti(f.c, 760, 460, 760 + kPicW, 460 + kPicH);
        benchmark::DoNotOptimize(f.dst.data());
    }
}

// On a little-endian machine these pixel formats have the same byte order in memory as the
// surfaces above. The images use the vectors' memory without owning it; the destructor body drops
// them before the vectors go.
struct Pixman {
    std::vector<uint32_t> dst = std::vector<uint32_t>(kW * kH, 0x40404040);
    std::vector<uint32_t> pic = std::vector<uint32_t>(kPicW * kPicH, 0x90909090);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8b8g8r8, kW, kH, dst.data(), kW * 4);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8b8g8r8, kPicW, kPicH, pic.data(), kPicW * 4);
    ~Pixman() {
        pixman_image_unref(d);
        pixman_image_unref(s);
    }
};

void PixmanFill(benchmark::State& state) {
    Pixman p;
    // Premultiplied 16-bit components of (200, 100, 50) at alpha 254.
    pixman_color_t color{static_cast<uint16_t>(200 * 254 * 257 / 255), static_cast<uint16_t>(100 * 254 * 257 / 255),
                         static_cast<uint16_t>(50 * 254 * 257 / 255), 254 * 257};
    // OVER expects premultiplied colour: red is 200 * 254 * 257 / 255 = 51198 beside an alpha of
    // 65278.
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, p.d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(p.dst.data());
    }
    pixman_image_unref(solid);
}

void PixmanBlit(benchmark::State& state) {
    Pixman p;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, p.s, nullptr, p.d, 0, 0, 0, 0, 760, 460, kPicW, kPicH);
        benchmark::DoNotOptimize(p.dst.data());
    }
}

BENCHMARK(GrFill);
BENCHMARK(PixmanFill);
BENCHMARK(GrBlit);
BENCHMARK(PixmanBlit);

// Each pair's ratio from medians: of the repetitions (--benchmark_repetitions, whose names gain
// _mean, _median, ...), or of the one run.
class Ratios : public benchmark::ConsoleReporter {
public:
    // Can be called several times, so samples add up by plain benchmark name, without the suffix
    // of a repetition or aggregate. Passing the runs on keeps the usual console table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration) samples[name].push_back(r.GetAdjustedRealTime());
            else if (r.aggregate_name == "median") medians[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The library's own median wins over the collected samples. An even count averages the middle
    // two: 1, 2, 3, 4 gives 2.5. With no samples the result is 0, as when a filter left the
    // benchmark out, and main then skips the pair instead of dividing by zero.
    double median(const std::string& name) {
        auto m = medians.find(name);
        if (m != medians.end()) return m->second;
        std::vector<double>& v = samples[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> samples;
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Ratios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* pair : {"Fill", "Blit"}) {
        double ours = reporter.median("Gr" + std::string(pair)), ref = reporter.median("Pixman" + std::string(pair));
        if (ours > 0 && ref > 0) printf("%s: ours / pixman = %.2f (medians; goal <= 1.5)\n", pair, ours / ref);
    }
    benchmark::Shutdown();
    return 0;
}

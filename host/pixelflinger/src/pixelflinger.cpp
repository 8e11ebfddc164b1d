/*
 * Draws clipped rectangles into a 32-bit surface, either in one colour or copied 1:1 from a
 * texture, with optional source-alpha blending. The context is a table of function pointers: the
 * setters record surfaces, flags, factors, colour and texture origin in a State, and nothing is
 * drawn until recti reads them. recti clips to the colour surface and passes the rest to fillRect
 * or blitRect. Surfaces are copied as descriptors, so the caller's pixels must stay valid while
 * they are bound.
 */
#include "pixelflinger/pixelflinger.h"

#include <algorithm>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct State {
    GGLSurface color{};
    GGLSurface texture{};
    bool blend = false;
    bool texturing = false;
    // With these defaults, enabling GGL_BLEND alone changes nothing; see sourceAlpha().
    GGLenum srcFactor = GGL_ONE, dstFactor = GGL_ZERO;
    GGLfixed rgba[4] = {0x10000, 0x10000, 0x10000, 0x10000};
    GGLint originS = 0, originT = 0;
};

State& st(GGLContext* c) { return *static_cast<State*>(c->state); }

// 16.16 to a byte: 0x8000 gives 128, and 1.0 (0x10000) gives 256, which is capped to 255.
uint8_t toByte(GGLfixed v) {
    if (v <= 0) return 0;
    return static_cast<uint8_t>(std::min<GGLfixed>(v >> 8, 255));
}

// Byte alpha as 16.16, the way minui turns a colour byte into fixed point (255 -> 1.0).
uint32_t alpha16(uint32_t a) { return ((a << 8) | a) + 1; }

// This is the one factor pair that blends; with any other, pixels are written unblended.
bool sourceAlpha(const State& s) {
    return s.blend && s.srcFactor == GGL_SRC_ALPHA && s.dstFactor == GGL_ONE_MINUS_SRC_ALPHA;
}

// out = (s*a + d*(65536 - a) + 32768) >> 16 on each byte of a pixel.
inline void blendPixel(uint8_t* d, const uint8_t* s, uint32_t a) {
    // `a` must be 0 to 65536 or this wraps. The largest sum, 255 * 65536 + 32768, fits in 32 bits.
    // For alpha 128, a is 32897, and 255 over 200 gives 228.
    uint32_t na = 65536 - a;
    for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>((s[i] * a + d[i] * na + 32768) >> 16);
}

void colorBuffer(GGLContext* c, const GGLSurface* s) { st(c).color = s ? *s : GGLSurface{}; }
void bindTexture(GGLContext* c, const GGLSurface* s) { st(c).texture = s ? *s : GGLSurface{}; }
void activeTexture(GGLContext*, GGLuint) {}
void enable(GGLContext* c, GGLenum n) {
    if (n == GGL_BLEND) st(c).blend = true;
    if (n == GGL_TEXTURE_2D) st(c).texturing = true;
}
void disable(GGLContext* c, GGLenum n) {
    if (n == GGL_BLEND) st(c).blend = false;
    if (n == GGL_TEXTURE_2D) st(c).texturing = false;
}
void blendFunc(GGLContext* c, GGLenum src, GGLenum dst) {
    st(c).srcFactor = src;
    st(c).dstFactor = dst;
}
void color4xv(GGLContext* c, const GGLfixed* rgba) { std::memcpy(st(c).rgba, rgba, sizeof(st(c).rgba)); }
// Accepted and ignored, like texGeni below: blitRect copies texels 1:1 whatever is set here.
void texEnvi(GGLContext*, GGLenum, GGLenum, GGLint) {}
void texGeni(GGLContext*, GGLenum, GGLenum, GGLint) {}
void texCoord2i(GGLContext* c, GGLint s, GGLint t) {
    st(c).originS = s;
    st(c).originT = t;
}

// A surface cleared by binding null has no data and fails here, so drawing with it does nothing.
bool usable(const GGLSurface& s) {
    return s.data && (s.format == GGL_PIXEL_FORMAT_RGBA_8888 || s.format == GGL_PIXEL_FORMAT_RGBX_8888) &&
           s.stride >= static_cast<GGLint>(s.width);
}

// Expects a rectangle already clipped by recti; nothing is checked here.
void fillRect(State& s, GGLint l, GGLint t, GGLint r, GGLint b) {
    const GGLSurface& d = s.color;
    uint8_t px[4] = {toByte(s.rgba[0]), toByte(s.rgba[1]), toByte(s.rgba[2]), toByte(s.rgba[3])};
    uint32_t a = std::min<uint32_t>(s.rgba[3] < 0 ? 0 : s.rgba[3], 65536);
    // At full alpha the blend would give exactly the source colour, so the plain fill is used.
    bool blend = sourceAlpha(s) && a < 65536;
    uint32_t value;
    // memcpy keeps the bytes in memory order, so the fill is right on either endianness.
    std::memcpy(&value, px, 4);
    uint32_t na = 65536 - a;
    // The source half of blendPixel's formula, rounding included, is the same for every pixel and
    // is worked out once.
    uint32_t sa[4] = {px[0] * a + 32768, px[1] * a + 32768, px[2] * a + 32768, px[3] * a + 32768};
    for (GGLint y = t; y < b; ++y) {
        uint8_t* row = d.data + (static_cast<size_t>(y) * d.stride + l) * 4;
        if (!blend) {
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            std::fill(p, p + (r - l), value);
            continue;
        }
        for (GGLint x = l; x < r; ++x, row += 4) {
            row[0] = static_cast<uint8_t>((sa[0] + row[0] * na) >> 16);
            row[1] = static_cast<uint8_t>((sa[1] + row[1] * na) >> 16);
            row[2] = static_cast<uint8_t>((sa[2] + row[2] * na) >> 16);
            row[3] = static_cast<uint8_t>((sa[3] + row[3] * na) >> 16);
        }
    }
}

// Copies n RGBX pixels, making each one's fourth byte 255.
void opaqueRow(uint8_t* out, const uint8_t* in, GGLint n) {
    GGLint x = 0;
#ifdef __SSE2__
    // SSE2 implies little-endian x86, where the top byte of each 32-bit lane is the fourth in
    // memory.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Blocks of 16, then of 4, then single pixels: n = 23 goes as 16 + 4 + 3. The loads and stores
    // are unaligned, so a row may start at any pixel.
    for (; x + 16 <= n; x += 16) {
        const __m128i* i = reinterpret_cast<const __m128i*>(in + x * 4);
        __m128i* o = reinterpret_cast<__m128i*>(out + x * 4);
        __m128i a = _mm_loadu_si128(i), b = _mm_loadu_si128(i + 1), c = _mm_loadu_si128(i + 2),
                d = _mm_loadu_si128(i + 3);
        _mm_storeu_si128(o, _mm_or_si128(a, alpha));
        _mm_storeu_si128(o + 1, _mm_or_si128(b, alpha));
        _mm_storeu_si128(o + 2, _mm_or_si128(c, alpha));
        _mm_storeu_si128(o + 3, _mm_or_si128(d, alpha));
    }
    for (; x + 4 <= n; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_or_si128(v, alpha));
    }
#endif
    for (; x < n; ++x) {
        std::memcpy(out + x * 4, in + x * 4, 3);
        out[x * 4 + 3] = 255;
    }
}

void blitRect(State& s, GGLint l, GGLint t, GGLint r, GGLint b) {
    const GGLSurface& d = s.color;
    const GGLSurface& src = s.texture;
    if (!usable(src)) return;
    // Clip to the source: texel (x + originS, y + originT) must lie inside it.
    l = std::max<GGLint>(l, -s.originS);
    t = std::max<GGLint>(t, -s.originT);
    // Taken in 64 bits so that an unsigned width less a negative origin cannot overflow. A texture
    // 10 wide with originS = -20 covers x from 20 up to, not including, 30.
    r = std::min<int64_t>(r, static_cast<int64_t>(src.width) - s.originS);
    b = std::min<int64_t>(b, static_cast<int64_t>(src.height) - s.originT);
    if (l >= r || t >= b) return;
    bool opaque = src.format == GGL_PIXEL_FORMAT_RGBX_8888 || !sourceAlpha(s);
    for (GGLint y = t; y < b; ++y) {
        uint8_t* out = d.data + (static_cast<size_t>(y) * d.stride + l) * 4;
        const uint8_t* in = src.data + (static_cast<size_t>(y + s.originT) * src.stride + l + s.originS) * 4;
        if (opaque) {
            if (src.format == GGL_PIXEL_FORMAT_RGBX_8888) {
                // X becomes an opaque alpha byte (the fourth byte in memory).
                opaqueRow(out, in, r - l);
            } else {
                // Without blending, an RGBA source keeps its own alpha bytes.
                std::memcpy(out, in, static_cast<size_t>(r - l) * 4);
            }
            continue;
        }
        for (GGLint x = l; x < r; ++x, out += 4, in += 4) {
            // Alpha 255 maps to 65536, for which blending equals a copy. Alpha 0 maps to 1, which
            // rounds back to the destination unchanged.
            if (in[3] == 255) std::memcpy(out, in, 4);
            else blendPixel(out, in, alpha16(in[3]));
        }
    }
}

void recti(GGLContext* c, GGLint l, GGLint t, GGLint r, GGLint b) {
    State& s = st(c);
    const GGLSurface& d = s.color;
    if (!usable(d)) return;
    l = std::max<GGLint>(l, 0);
    t = std::max<GGLint>(t, 0);
    // Compared in 64 bits because the surface's width is unsigned and `r` is signed.
    r = std::min<int64_t>(r, d.width);
    b = std::min<int64_t>(b, d.height);
    if (l >= r || t >= b) return;
    if (s.texturing) blitRect(s, l, t, r, b);
    else fillRect(s, l, t, r, b);
}

}  // namespace

extern "C" int gglInit(GGLContext** context) {
    if (!context) return -1;
    auto* c = new (std::nothrow) GGLContext{};
    auto* s = new (std::nothrow) State{};
    // Either allocation may have failed alone; deleting the null one is harmless.
    if (!c || !s) {
        delete c;
        delete s;
        *context = nullptr;
        return -1;
    }
    c->colorBuffer = colorBuffer;
    c->bindTexture = bindTexture;
    c->activeTexture = activeTexture;
    c->enable = enable;
    c->disable = disable;
    c->blendFunc = blendFunc;
    c->color4xv = color4xv;
    c->texEnvi = texEnvi;
    c->texGeni = texGeni;
    c->texCoord2i = texCoord2i;
    c->recti = recti;
    c->state = s;
    *context = c;
    return 0;
}

// Frees the context and its State but not the pixels of bound surfaces, which belong to the
// caller. The context must come from gglInit.
extern "C" int gglUninit(GGLContext* context) {
    if (!context) return -1;
    delete static_cast<State*>(context->state);
    delete context;
    return 0;
}

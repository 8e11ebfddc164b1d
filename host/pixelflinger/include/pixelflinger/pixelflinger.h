// The software rasteriser calls that minui makes: fills and 1:1 texture blits into 32-bit
// surfaces, with source-alpha blending.
#ifndef HOST_PIXELFLINGER_H
#define HOST_PIXELFLINGER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t GGLint;
typedef uint32_t GGLuint;
typedef int32_t GGLsizei;
typedef uint32_t GGLenum;
typedef int32_t GGLfixed;  // 16.16
typedef uint8_t GGLubyte;

enum {
    GGL_PIXEL_FORMAT_NONE = 0,
    GGL_PIXEL_FORMAT_RGBA_8888 = 1,  // bytes R, G, B, A
    GGL_PIXEL_FORMAT_RGBX_8888 = 2,  // bytes R, G, B, X (opaque)
};

enum {
    GGL_TEXTURE_2D = 0x0DE1,
    GGL_BLEND = 0x0BE2,
    GGL_SRC_ALPHA = 0x0302,
    GGL_ONE_MINUS_SRC_ALPHA = 0x0303,
    GGL_ONE = 1,
    GGL_ZERO = 0,
    GGL_TEXTURE_ENV = 0x2300,
    GGL_TEXTURE_ENV_MODE = 0x2200,
    GGL_REPLACE = 0x1E01,
    GGL_S = 0x2000,
    GGL_T = 0x2001,
    GGL_TEXTURE_GEN_MODE = 0x2500,
    GGL_ONE_TO_ONE = 0x80000002,
};

typedef struct {
    GGLsizei version;  // sizeof(GGLSurface)
    GGLuint width;
    GGLuint height;
    GGLint stride;  // in pixels
    GGLubyte* data;
    GGLubyte format;
    GGLubyte rfu[3];
    void* reserved;
} GGLSurface;

typedef struct GGLContext GGLContext;
struct GGLContext {
    void (*colorBuffer)(GGLContext* c, const GGLSurface* surface);
    void (*bindTexture)(GGLContext* c, const GGLSurface* surface);
    void (*activeTexture)(GGLContext* c, GGLuint tmu);
    void (*enable)(GGLContext* c, GGLenum name);
    void (*disable)(GGLContext* c, GGLenum name);
    void (*blendFunc)(GGLContext* c, GGLenum src, GGLenum dst);
    void (*color4xv)(GGLContext* c, const GGLfixed* rgba);
    void (*texEnvi)(GGLContext* c, GGLenum target, GGLenum pname, GGLint param);
    void (*texGeni)(GGLContext* c, GGLenum coord, GGLenum pname, GGLint param);
    void (*texCoord2i)(GGLContext* c, GGLint s, GGLint t);
    // Fills [l, r) x [t, b) with the colour, or with the texture when texturing is on.
    void (*recti)(GGLContext* c, GGLint l, GGLint t, GGLint r, GGLint b);
    void* state;
};

// 0 and *context set, or -1.
int gglInit(GGLContext** context);
int gglUninit(GGLContext* context);

#ifdef __cplusplus
}
#endif

#endif

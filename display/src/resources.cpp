#include <pixelflinger/pixelflinger.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "common/BoardPath.h"
#include "display/minui.h"

namespace {

constexpr png_uint_32 kMaxSide = 16384;
// Deflate's largest expansion: 258 bytes from 2 bits.
constexpr uint64_t kMaxInflate = 1032;

struct Decode {
    FILE* fp = nullptr;
    GGLSurface* surface = nullptr;
    png_bytep* rows = nullptr;
    uint64_t fileSize = UINT64_MAX / kMaxInflate;  // not a regular file: no bound
    int result = 0;
};

// All changes after setjmp go through `d`, so nothing local is clobbered by libpng's longjmp.
void decode(png_structp png, png_infop info, Decode* d) {
    if (setjmp(png_jmpbuf(png))) {
        d->result = -6;
        return;
    }
    png_init_io(png, d->fp);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    int channels = png_get_channels(png, info);
    bool gray = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (depth == 16) {
        png_set_strip_16(png);
        if (gray) png_set_gray_to_rgb(png);
    } else if (depth < 8) {
        png_set_packing(png);
        if (type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
        if (gray) png_set_gray_to_rgb(png);
    } else if (gray) {
        png_set_gray_to_rgb(png);
    }
    bool accepted = depth == 8 && ((channels == 3 && type == PNG_COLOR_TYPE_RGB) ||
                                   (channels == 4 && type == PNG_COLOR_TYPE_RGB_ALPHA) ||
                                   (channels == 1 && type == PNG_COLOR_TYPE_PALETTE));
    if (!accepted) {
        d->result = -7;
        return;
    }
    // Size in size_t with the overflow and the side checked before anything is allocated.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        d->result = -8;
        return;
    }
    size_t pixels = static_cast<size_t>(width) * height;
    // A file too short to hold the picture's rows is truncated: refused before its surface is
    // allocated (a header of a few bytes could otherwise ask for 1 GiB).
    if (d->fileSize * kMaxInflate < static_cast<uint64_t>(pixels) * channels) {
        d->result = -6;
        return;
    }
    size_t bytes = sizeof(GGLSurface) + pixels * 4;
    d->surface = static_cast<GGLSurface*>(malloc(bytes));
    d->rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!d->surface || !d->rows) {
        d->result = -8;
        return;
    }
    GGLSurface* s = d->surface;
    s->version = sizeof(GGLSurface);
    s->width = width;
    s->height = height;
    s->stride = static_cast<GGLint>(width);
    s->data = reinterpret_cast<GGLubyte*>(s + 1);
    s->format = GGL_PIXEL_FORMAT_RGBX_8888;
    s->rfu[0] = s->rfu[1] = s->rfu[2] = 0;
    s->reserved = nullptr;
    bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // A transparency chunk becomes alpha, for RGB pictures as for palette ones.
    if (trns) png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = s->data + static_cast<size_t>(y) * width * 4;
    png_read_image(png, d->rows);
    png_read_end(png, nullptr);
    if (channels == 4) {
        for (size_t i = 0; i < pixels; ++i) s->data[i * 4 + 3] = 255;
    } else if (!trns) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = d->rows[y];
            for (png_uint_32 x = width; x-- > 0;) {
                row[x * 4 + 3] = 255;
                row[x * 4 + 2] = row[x * 3 + 2];
                row[x * 4 + 1] = row[x * 3 + 1];
                row[x * 4 + 0] = row[x * 3 + 0];
            }
        }
    }
    d->result = 0;
}

}  // namespace

extern "C" int res_create_surface_zelk(const char* name, gr_surface* pSurface) {
    if (!pSurface) return -1;
    *pSurface = nullptr;
    if (!name) return -1;
    char path[255];
    snprintf(path, sizeof(path), "%s", name);
    Decode d;
    d.fp = fopen(board::path(path).c_str(), "rb");
    if (!d.fp) return -1;
    struct stat st;
    if (fstat(fileno(d.fp), &st) == 0 && S_ISREG(st.st_mode)) d.fileSize = static_cast<uint64_t>(st.st_size);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        fclose(d.fp);
        return -4;
    }
    // Only the pixels, the palette and tRNS are used: the other chunks are skipped unread, since
    // libpng allocates a text chunk's stated length (up to 2 GiB from a file of a few bytes).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fclose(d.fp);
        return -5;
    }
    decode(png, info, &d);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(d.fp);
    free(d.rows);
    if (d.result != 0) {
        free(d.surface);
        return d.result;
    }
    *pSurface = d.surface;
    return 0;
}

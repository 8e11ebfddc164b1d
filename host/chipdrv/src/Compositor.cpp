// What the panel shows: the enabled windows in plane order, each stretched as its plane says,
// over black, with each pixel's own alpha; written to "/tmp/panel.png" after every change.
#include <png.h>
#include <zlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core.h"
#include "Display.h"
#include "common/BoardPath.h"

namespace chipdrv::display {
namespace {

// The hardware reads memory that the CPU may be writing at the same time; that is the hardware's
// view, not a data race of this process' code.
__attribute__((no_sanitize("thread"))) void readPixel(const uint8_t* p, uint8_t out[4], uint32_t fmt) {
    if (fmt == E_GOP_COLOR_ARGB8888) {
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
    } else {
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
    }
}

// libpng reports errors by longjmp: nothing here is changed after the setjmp.
bool encode(png_structp png, png_infop info, FILE* f, int width, int height, const std::vector<uint8_t>& rgb) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    // Speed over size: the picture is rewritten after every flip.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    png_write_end(png, info);
    return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp." + std::to_string(getpid());
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encode(png, info, f, width, height, rgb);
    png_destroy_write_struct(&png, &info);
    ok = fclose(f) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
    unlink(tmp.c_str());
    return false;
}

int x0(int ox) { return ox < 0 ? -ox : 0; }

}  // namespace

void compose(State& s) {
    int pw, ph;
    panelSize(&pw, &ph);
    std::vector<uint8_t> out(static_cast<size_t>(pw) * ph * 3, 0);
    const uint8_t* mem = physicalBase();
    for (size_t gop = 0; gop < s.planes.size(); ++gop) {
        const Plane& p = s.planes[gop];
        for (const Window& w : s.windows) {
            if (w.gop != static_cast<int>(gop) || !w.enabled) continue;
            int sw = w.info.u16DispHPixelEnd - w.info.u16DispHPixelStart;
            int sh = w.info.u16DispVPixelEnd - w.info.u16DispVPixelStart;
            int pitch = w.info.u16RBlkHRblkSize;
            uint32_t fmt = w.info.clrType;
            if (sw <= 0 || sh <= 0 || pitch < sw * 4 || (fmt != E_GOP_COLOR_ARGB8888 && fmt != E_GOP_COLOR_ABGR8888)) continue;
            uint64_t base = w.info.u32DRAMRBlkStart;
            if (base + static_cast<uint64_t>(pitch) * sh > kPhysicalSpace) continue;
            // Shown size: the scaled size when the plane scales, else 1:1.
            int dw = p.hSrc && p.hDst ? sw * p.hDst / p.hSrc : sw;
            int dh = p.vSrc && p.vDst ? sh * p.vDst / p.vSrc : sh;
            int ox = p.stretchX + w.info.u16WinX, oy = p.stretchY + w.info.u16WinY;
            std::vector<int> column(static_cast<size_t>(dw));
            for (int x = 0; x < dw; ++x) {
                int sx = static_cast<int>(static_cast<int64_t>(x) * sw / dw);
                column[x] = p.hMirror ? sw - 1 - sx : sx;
            }
            for (int y = 0; y < dh && oy + y < ph; ++y) {
                if (oy + y < 0) continue;
                int sy = static_cast<int>(static_cast<int64_t>(y) * sh / dh);
                if (p.vMirror) sy = sh - 1 - sy;
                const uint8_t* row = mem + base + static_cast<uint64_t>(sy) * pitch;
                uint8_t* dst = out.data() + (static_cast<size_t>(oy + y) * pw) * 3;
                for (int x = x0(ox); x < dw && ox + x < pw; ++x) {
                    uint8_t px[4];
                    readPixel(row + column[x] * 4, px, fmt);
                    uint8_t* d = dst + (ox + x) * 3;
                    uint32_t a = px[3];
                    if (a == 255) {
                        d[0] = px[0], d[1] = px[1], d[2] = px[2];
                    } else if (a != 0) {
                        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((px[c] * a + d[c] * (255 - a) + 127) / 255);
                    }
                }
            }
        }
    }
    ++s.compositions;
    if (!writePng(board::path("/tmp/panel.png"), pw, ph, out)) note("panel picture not written");
}

}  // namespace chipdrv::display

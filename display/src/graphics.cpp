/*
 * Draws through a pixelflinger context into an off-screen surface and copies finished frames to
 * the framebuffer. gr_init() must run first: it opens and maps the device, allocates the surface
 * and binds it to the context. gr_color(), gr_fill() and gr_blit() then change memory alone, until
 * gr_flip_at() copies the frame and selects its page. The screen records vi and fi, filled while
 * opening, set the size of the surface and of each copy. The state is global and has no lock, so
 * calls must not overlap.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <pixelflinger/pixelflinger.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "display/fbdev.h"
#include "display/minui.h"

namespace {

// Null before gr_init() and after gr_exit(); the drawing calls test it and do nothing then.
GGLContext* gr_context = nullptr;
GGLSurface gr_framebuffer[2];
GGLSurface gr_mem_surface;
int gr_fb_fd = -1;
unsigned gr_pages = 0;  // pages the frame memory holds (1 or 2 used)
fb_var_screeninfo vi;
fb_fix_screeninfo fi;

// Returns the open descriptor, which the caller must close, or -1 after closing it here. The fixed
// record is read after the mode is put, because a mode change can alter line_length.
int get_framebuffer(GGLSurface* fb) {
    int fd = fbdev_open("/dev/graphics/fb0", O_RDWR);
    if (fd < 0) {
        perror("cannot open fb0");
        return -1;
    }
    if (fbdev_ioctl(fd, FBIOGET_VSCREENINFO, &vi) < 0) {
        perror("failed to get fb0 vinfo");
        fbdev_close(fd);
        return -1;
    }
    vi.bits_per_pixel = 32;
    vi.red = {8, 8, 0};
    vi.green = {16, 8, 0};
    vi.blue = {24, 8, 0};
    vi.transp = {0, 8, 0};
    if (fbdev_ioctl(fd, FBIOPUT_VSCREENINFO, &vi) < 0) {
        perror("failed to put fb0 vinfo");
        fbdev_close(fd);
        return -1;
    }
    if (fbdev_ioctl(fd, FBIOGET_FSCREENINFO, &fi) < 0) {
        perror("failed to get fb finfo");
        fbdev_close(fd);
        return -1;
    }
    void* bits = fbdev_mmap(nullptr, fi.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (bits == MAP_FAILED || bits == nullptr) {
        // A null mapping may arrive with errno still 0, and perror() would then report success.
        errno = errno ? errno : ENOMEM;
        perror("failed to mmap framebuffer");
        fbdev_close(fd);
        return -1;
    }
    // Uses the line length, not xres * 4, so row padding is counted: 7680 bytes by 1080 rows is
    // 8294400.
    size_t page = static_cast<size_t>(vi.yres) * fi.line_length;
    // A second page only when the memory really holds one.
    gr_pages = vi.yres && vi.yres_virtual >= 2 * vi.yres ? 2 : 1;
    for (unsigned i = 0; i < 2; ++i) {
        fb[i].version = sizeof(GGLSurface);
        fb[i].width = vi.xres;
        fb[i].height = vi.yres;
        fb[i].stride = static_cast<GGLint>(fi.line_length / 4);
        // With one page both surfaces point at page 0, so index 1 never reaches past the frame
        // memory.
        fb[i].data = static_cast<GGLubyte*>(bits) + (i < gr_pages ? i * page : 0);
        fb[i].format = GGL_PIXEL_FORMAT_RGBA_8888;
    }
    memset(bits, 0, page * gr_pages);
    return fd;
}

// Has the same line length and height as a framebuffer page, which lets gr_flip_at() copy a frame
// in one memcpy(). The caller must check data for null.
void get_memory_surface(GGLSurface* ms) {
    ms->version = sizeof(*ms);
    ms->width = vi.xres;
    ms->height = vi.yres;
    ms->stride = static_cast<GGLint>(fi.line_length / 4);
    ms->data = static_cast<GGLubyte*>(malloc(static_cast<size_t>(fi.line_length) * vi.yres));
    ms->format = GGL_PIXEL_FORMAT_RGBA_8888;
}

}  // namespace

extern "C" void set_active_framebuffer(unsigned n) {
    if (n > 1) return;
    vi.yres_virtual = vi.yres * 4;
    // Page 1 of a 1080-row screen starts at row 1080.
    vi.yoffset = n * vi.yres;
    vi.bits_per_pixel = 32;
    if (fbdev_ioctl(gr_fb_fd, FBIOPUT_VSCREENINFO, &vi) < 0) perror("active fb swap failed");
}

extern "C" void gr_flip_at(void) {
    if (!gr_mem_surface.data || gr_fb_fd < 0) return;
    unsigned target = gr_pages >= 2 ? 1 : 0;
    // The copy comes before the page is selected. With two pages the target is page 1 on every
    // flip; with one it is page 0.
    memcpy(gr_framebuffer[target].data, gr_mem_surface.data, static_cast<size_t>(fi.line_length) * vi.yres);
    set_active_framebuffer(target);
}

extern "C" void gr_fb_blank(bool blank) {
    int ret = ioctl(gr_fb_fd, FBIOBLANK, blank ? FB_BLANK_POWERDOWN : FB_BLANK_UNBLANK);
    if (ret < 0) perror("ioctl(): blank");
}

extern "C" int gr_init(void) {
    // The context is created first; on a later failure gr_exit() releases whatever exists by then.
    gglInit(&gr_context);
    fbdev_init();
    gr_fb_fd = get_framebuffer(gr_framebuffer);
    if (gr_fb_fd < 0) {
        gr_exit();
        return -1;
    }
    get_memory_surface(&gr_mem_surface);
    if (!gr_mem_surface.data) {
        perror("no memory surface");
        gr_exit();
        return -1;
    }
    fprintf(stdout, "framebuffer: fd %d (%d x %d)\n", gr_fb_fd, gr_framebuffer[0].width, gr_framebuffer[0].height);
    fflush(stdout);
    set_active_framebuffer(0);
    GGLContext* gl = gr_context;
    // Drawing is directed at the memory surface, so nothing appears until gr_flip_at().
    gl->colorBuffer(gl, &gr_mem_surface);
    gl->activeTexture(gl, 0);
    gl->enable(gl, GGL_BLEND);
    gl->blendFunc(gl, GGL_SRC_ALPHA, GGL_ONE_MINUS_SRC_ALPHA);
    gr_fb_blank(true);
    gr_fb_blank(false);
    return 0;
}

// Each handle is reset after release, so this works after a partial gr_init() and when called
// twice.
extern "C" void gr_exit(void) {
    if (gr_fb_fd >= 0) fbdev_close(gr_fb_fd);
    gr_fb_fd = -1;
    free(gr_mem_surface.data);
    gr_mem_surface.data = nullptr;
    if (gr_context) gglUninit(gr_context);
    gr_context = nullptr;
}

extern "C" int gr_fb_width(void) { return static_cast<int>(gr_framebuffer[0].width); }
extern "C" int gr_fb_height(void) { return static_cast<int>(gr_framebuffer[0].height); }

extern "C" unsigned int gr_get_width(gr_surface surface) {
    return surface ? static_cast<GGLSurface*>(surface)->width : 0;
}
extern "C" unsigned int gr_get_height(gr_surface surface) {
    return surface ? static_cast<GGLSurface*>(surface)->height : 0;
}

extern "C" void gr_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    if (!gr_context) return;
    // Widens 8 bits to 16.16 fixed point: 255 becomes 65535 + 1 = 65536, exactly 1.0.
    GGLint color[4] = {((r << 8) | r) + 1, ((g << 8) | g) + 1, ((b << 8) | b) + 1, ((a << 8) | a) + 1};
    gr_context->color4xv(gr_context, color);
}

extern "C" void gr_fill(int x, int y, int w, int h) {
    if (!gr_context) return;
    // gr_blit() leaves texturing on; without this the fill would use the last texture instead of
    // the colour.
    gr_context->disable(gr_context, GGL_TEXTURE_2D);
    gr_context->recti(gr_context, x, y, w, h);
}

extern "C" void gr_blit(gr_surface source, int sx, int sy, int w, int h, int dx, int dy) {
    if (!gr_context || !source) return;
    GGLContext* gl = gr_context;
    gl->bindTexture(gl, static_cast<GGLSurface*>(source));
    // Replace mode takes the picture's own colours and ignores gr_color().
    gl->texEnvi(gl, GGL_TEXTURE_ENV, GGL_TEXTURE_ENV_MODE, GGL_REPLACE);
    gl->texGeni(gl, GGL_S, GGL_TEXTURE_GEN_MODE, static_cast<GGLint>(GGL_ONE_TO_ONE));
    gl->texGeni(gl, GGL_T, GGL_TEXTURE_GEN_MODE, static_cast<GGLint>(GGL_ONE_TO_ONE));
    gl->enable(gl, GGL_TEXTURE_2D);
    // One-to-one mapping adds the screen position to this offset: with sx 0 and dx 100 it is -100,
    // so screen column 100 reads source column 0.
    gl->texCoord2i(gl, sx - dx, sy - dy);
    gl->recti(gl, dx, dy, dx + w, dy + h);
}

// Recovery-style drawing layer: a memory surface flipped onto the emulated framebuffer, PNG
// pictures and input events.
#pragma once

#include <poll.h>
#include <stdbool.h>
#include <linux/input.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* gr_surface;

int gr_init(void);
void gr_exit(void);
int gr_fb_width(void);
int gr_fb_height(void);
unsigned int gr_get_width(gr_surface surface);
unsigned int gr_get_height(gr_surface surface);
void gr_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void gr_fill(int x, int y, int w, int h);
void gr_blit(gr_surface source, int sx, int sy, int w, int h, int dx, int dy);
void gr_flip_at(void);
void gr_fb_blank(bool blank);
void set_active_framebuffer(unsigned n);

// 0, or -1 open, -4 decoder, -5 info record, -6 decoding, -7 format, -8 memory. Free with free().
int res_create_surface_zelk(const char* name, gr_surface* pSurface);

typedef int (*ev_callback)(int fd, short revents, void* data);
int ev_init(ev_callback input_cb, void* data);
int ev_wait(int timeout);
void ev_dispatch(void);
int ev_get_input(int fd, short revents, struct input_event* ev);

#ifdef __cplusplus
}
#endif

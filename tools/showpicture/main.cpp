// showpicture [--at X Y] FILE.png: shows a picture on the panel (default centred, 30 px up).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "display/minui.h"

// Reads the options, loads the PNG into a surface, then opens the display, paints it black, draws
// the picture and flips. Loading comes before gr_init(), so an unreadable file fails without
// touching the display. A wrong call exits with 2, a load or display failure with 1.
static bool number(const char* text, int* out) {
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // Empty text, trailing characters ("12px") and values beyond 65536 either way are refused, and
    // *out is then left alone.
    if (end == text || *end || v < -65536 || v > 65536) return false;
    *out = static_cast<int>(v);
    return true;
}

static int usage(FILE* to, int status) {
    fprintf(to, "usage: showpicture [--at X Y] [--] FILE.png\n"
                "  shows the picture on the panel (centred, 30 px up, unless --at gives its corner)\n");
    return status;
}

int main(int argc, char** argv) {
    bool at = false;
    int x = 0, y = 0;
    int arg = 1;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) return usage(stdout, 0);
    // "--" lets a file name that starts with '-' through; any other option is a mistake.
    if (argc == 3 && strcmp(argv[1], "--") == 0) {
        arg = 2;
    } else if (argc == 5 && strcmp(argv[1], "--at") == 0) {
        if (!number(argv[2], &x) || !number(argv[3], &y)) return usage(stderr, 2);
        at = true;
        arg = 4;
    } else if (argc != 2 || argv[1][0] == '-') {
        return usage(stderr, 2);
    }
    gr_surface picture = nullptr;
    int rc = res_create_surface_zelk(argv[arg], &picture);
    if (rc != 0) {
        fprintf(stderr, "showpicture: %s: cannot load (%d)\n", argv[arg], rc);
        return 1;
    }
    if (gr_init() != 0) {
        fprintf(stderr, "showpicture: display not available\n");
        free(picture);
        return 1;
    }
    int w = static_cast<int>(gr_get_width(picture)), h = static_cast<int>(gr_get_height(picture));
    if (!at) {
        x = (gr_fb_width() - w) / 2;
        // For a 400x200 picture on a 1920x1080 screen this gives x = 760 and y = 440 - 30 = 410.
        y = (gr_fb_height() - h) / 2 - 30;
    }
    gr_color(0, 0, 0, 255);
    gr_fill(0, 0, gr_fb_width(), gr_fb_height());
    gr_blit(picture, 0, 0, w, h, x, y);
    gr_flip_at();
    gr_exit();
    free(picture);
    return 0;
}

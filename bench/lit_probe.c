/* lit_probe: for bench/compare_with_hacks.sh. "lit_probe clear" paints the
 * root window black; "lit_probe wait MILLIS" polls the whole screen (root
 * window with everything shown on it) until a pixel is not black and prints
 * the milliseconds that took, or -1 after MILLIS. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int Lit(Display* display, Window root, int width, int height) {
    /* Bands of rows keep each request small; any non-black pixel counts. */
    const int band = 64;
    for (int y = 0; y < height; y += band) {
        int rows = height - y < band ? height - y : band;
        XImage* image = XGetImage(display, root, 0, y, (unsigned)width, (unsigned)rows, AllPlanes, ZPixmap);
        if (!image) continue;
        int lit = 0;
        for (int r = 0; r < rows && !lit; ++r)
            for (int x = 0; x < width; ++x)
                if ((XGetPixel(image, x, r) & 0xFFFFFF) != 0) {
                    lit = 1;
                    break;
                }
        XDestroyImage(image);
        if (lit) return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: lit_probe clear | wait MILLIS\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "lit_probe: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    int width = DisplayWidth(display, DefaultScreen(display));
    int height = DisplayHeight(display, DefaultScreen(display));
    if (strcmp(argv[1], "clear") == 0) {
        XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
        XClearWindow(display, root);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    double limit = argc > 2 ? atof(argv[2]) : 30000;
    double start = Now();
    for (;;) {
        if (Lit(display, root, width, height)) {
            printf("%.0f\n", Now() - start);
            break;
        }
        if (Now() - start > limit) {
            printf("-1\n");
            break;
        }
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(display);
    return 0;
}

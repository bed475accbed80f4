/* Holds the keyboard and the pointer of the display, as an open menu or another
   locker does: grabs both on the root window, prints "held" once it has them,
   then one line for each key that reaches it (its keysym's name), and lets go
   after SECONDS (0 or none: only when ended). With --probe it only tells
   whether another client holds the keyboard: prints "grabbed" or "free".
   Usage: grab_holder [SECONDS | --probe] */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    const int probe = argc > 1 && strcmp(argv[1], "--probe") == 0;
    const double seconds = argc > 1 && !probe ? atof(argv[1]) : 0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "grab_holder: cannot open the display\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    if (probe) {
        const int status = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XCloseDisplay(display);
        printf("%s\n", status == GrabSuccess ? "free" : "grabbed");
        return 0;
    }
    if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess ||
        XGrabPointer(display, root, False, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime) != GrabSuccess) {
        fprintf(stderr, "grab_holder: cannot grab the keyboard and the pointer\n");
        return 2;
    }
    printf("held\n");
    fflush(stdout);
    const double end = Now() + seconds;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != KeyPress) continue;
            const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
            printf("%s\n", name ? name : "?");
            fflush(stdout);
        }
        if (seconds > 0 && Now() >= end) break;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    printf("let go\n");
    fflush(stdout);
    /* Stays connected until ended, as a menu that has closed does. */
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

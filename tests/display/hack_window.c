/* A window for the display-hack tests, standing for a screen-saver daemon's:
   hack_window WIDTH HEIGHT X Y [grab] prints the new window's id (0x...) on
   standard output, then keeps the window until it is killed. With "grab" it selects the window's key and button events, as a
   daemon does, so that only one client may have them; with "inputonly" it
   makes an input-only window, which nobody can draw in.
   hack_window resize ID WIDTH HEIGHT and hack_window destroy ID change or
   destroy a window made by another one. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <X11/Xlib.h>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "hack_window: cannot open the display\n");
        return 2;
    }
    if (argc == 5 && strcmp(argv[1], "resize") == 0) {
        XResizeWindow(display, (Window)strtoul(argv[2], NULL, 0), (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]));
        XSync(display, False);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "destroy") == 0) {
        XDestroyWindow(display, (Window)strtoul(argv[2], NULL, 0));
        XSync(display, False);
        return 0;
    }
    if (argc < 5) {
        fprintf(stderr, "usage: hack_window WIDTH HEIGHT X Y [grab | inputonly] | resize ID W H | destroy ID\n");
        return 2;
    }
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.override_redirect = True;
    const int inputOnly = argc > 5 && strcmp(argv[5], "inputonly") == 0;
    Window window =
        XCreateWindow(display, RootWindow(display, screen), atoi(argv[3]), atoi(argv[4]), (unsigned)atoi(argv[1]),
                      (unsigned)atoi(argv[2]), 0, inputOnly ? 0 : CopyFromParent, inputOnly ? InputOnly : InputOutput,
                      CopyFromParent, inputOnly ? CWOverrideRedirect : CWBackPixel | CWOverrideRedirect, &attributes);
    if (argc > 5 && strcmp(argv[5], "grab") == 0)
        XSelectInput(display, window,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
    XMapRaised(display, window);
    XSync(display, False);
    printf("0x%lx\n", (unsigned long)window);
    fflush(stdout);
    /* The window lives as long as this process. */
    for (;;) pause();
}

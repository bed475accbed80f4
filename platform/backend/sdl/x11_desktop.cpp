// Asking the X server for its root window's size.
#include "backend/sdl/x11_desktop.h"

#ifdef PLATFORM_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

bool X11RootSize(int& width, int& height) {
#ifdef PLATFORM_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace platform::sdl

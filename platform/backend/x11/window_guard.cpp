// The guard's thread: a poll on its own connection and on the pipe of Stop.
#include "backend/x11/window_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace platform::x11 {

bool WindowGuard::Start(const std::string& displayName, unsigned long window, int x, int y, int width, int height) {
    Stop();
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    if (pipe2(m_wake, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    m_window = window;
    SetGeometry(x, y, width, height);
    // Another client may select the structure and visibility of a window too.
    XSelectInput(display, window, StructureNotifyMask | VisibilityChangeMask);
    XFlush(display);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void WindowGuard::Stop() {
    if (!m_thread.joinable()) return;
    m_stop = true;
    const char byte = 0;
    (void)!write(m_wake[1], &byte, 1);
    m_thread.join();
    XCloseDisplay(static_cast<Display*>(m_display));
    close(m_wake[0]);
    close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
    m_display = nullptr;
}

void WindowGuard::SetGeometry(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void WindowGuard::Run() {
    Display* display = static_cast<Display*>(m_display);
    const Window window = m_window;
    while (!m_stop) {
        while (!m_stop && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case ConfigureNotify: {
                const XConfigureEvent& c = event.xconfigure;
                if (c.window == window && (c.x != m_x || c.y != m_y || c.width != m_width || c.height != m_height))
                    XMoveResizeWindow(display, window, m_x, m_y, static_cast<unsigned>(m_width),
                                      static_cast<unsigned>(m_height));
                break;
            }
            case UnmapNotify:
                if (event.xunmap.window == window) XMapRaised(display, window);
                break;
            case VisibilityNotify:
                if (event.xvisibility.window == window && event.xvisibility.state != VisibilityUnobscured)
                    XRaiseWindow(display, window);
                break;
            default: break;
            }
            XFlush(display);
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        poll(fds, 2, -1);
    }
}

}  // namespace platform::x11

// Holding the desktop.
#include "backend/x11/desktop_hold.h"

#include <poll.h>

#include <chrono>

#include <X11/Xlib.h>

namespace platform::x11 {
namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// How often a refused grab is tried again: at start, and while the saver runs.
constexpr int GrabRetryMillis = 50;
constexpr auto KeepRetryInterval = std::chrono::milliseconds(250);

// Why the keyboard was not had for `seconds`.
std::string GrabRefusal(int status, int seconds) {
    const std::string during = " for " + std::to_string(seconds) + " seconds";
    switch (status) {
    case AlreadyGrabbed:
        return "another program held the keyboard" + during + " (an open menu, or another screen locker)";
    case GrabFrozen: return "another program kept the keyboard frozen" + during;
    default: return "the X server refused to give the keyboard" + during;
    }
}

}  // namespace

std::string DesktopHold::TakeKeyboardFirst(Display* display, Window root, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = GrabSuccess;
    for (;;) {
        status = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (status == GrabSuccess) break;
        if (std::chrono::steady_clock::now() >= deadline) return GrabRefusal(status, seconds);
        poll(nullptr, 0, GrabRetryMillis);
    }
    // The pointer follows in Start, once the window is shown: a grab taken
    // before would keep from it the crossing that tells where the pointer
    // first was.
    return "";
}

void DesktopHold::Start(Display* display, Window window) {
    Stop();
    m_display = display;
    m_window = window;
    m_keyboard = m_pointer = false;
    m_mapped = true;
    // Whoever had the keyboard's focus gets it back at the end (a dialog left
    // open under the saver is usable again at once).
    Window focus = 0;
    int revert = RevertToPointerRoot;
    XGetInputFocus(display, &focus, &revert);
    m_previousFocus = focus;
    m_previousRevert = revert;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    m_x = attributes.x;
    m_y = attributes.y;
    m_width = attributes.width;
    m_height = attributes.height;
    XSelectInput(display, window, attributes.your_event_mask | VisibilityChangeMask | StructureNotifyMask);
    XRaiseWindow(display, window);
    TryGrabs();
}

void DesktopHold::Stop() {
    if (m_display) {
        if (m_keyboard) XUngrabKeyboard(m_display, CurrentTime);
        if (m_pointer) XUngrabPointer(m_display, CurrentTime);
        if (m_focusTaken) RestoreFocus();
        XFlush(m_display);
    }
    m_display = nullptr;
    m_keyboard = m_pointer = false;
    m_previousFocus = 0;
    m_focusTaken = false;
}

void DesktopHold::RestoreFocus() {
    // The window that had the focus may be gone or hidden by now, and no focus
    // at all (None) would leave the keyboard dead: the pointer's window then.
    // Asking about a window that is gone is an error: passed over here, also
    // where the connection's own handler (SDL's) would end the program.
    XSync(m_display, False);
    int (*previousHandler)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
    Window focus = m_previousFocus;
    int revert = m_previousRevert;
    XWindowAttributes attributes{};
    if (focus == None || focus == m_window ||
        (focus != PointerRoot &&
         (!XGetWindowAttributes(m_display, focus, &attributes) || attributes.map_state != IsViewable))) {
        focus = PointerRoot;
        revert = RevertToPointerRoot;
    }
    XSetInputFocus(m_display, focus, revert, CurrentTime);
    XSync(m_display, False);
    XSetErrorHandler(previousHandler);
}

void DesktopHold::Keep() {
    if (!m_display || (m_keyboard && m_pointer && m_mapped)) return;
    // A grab is a round trip to the server: not on every turn of the loop.
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextTry) return;
    m_nextTry = now + KeepRetryInterval;
    TryGrabs();
}

void DesktopHold::TryGrabs() {
    if (!m_display) return;
    if (!m_mapped) {
        XMapRaised(m_display, m_window);
        XFlush(m_display);
        return;  // the grabs follow once the window is mapped again
    }
    if (!m_keyboard) {
        m_keyboard = XGrabKeyboard(m_display, m_window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (m_keyboard) {
            XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
            m_focusTaken = true;
        }
    }
    if (!m_pointer) {
        const unsigned mask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
        m_pointer = XGrabPointer(m_display, m_window, True, mask, GrabModeAsync, GrabModeAsync, m_window, 0,
                                 CurrentTime) == GrabSuccess;
    }
    if (!m_keyboard || !m_pointer) XFlush(m_display);
}

void DesktopHold::HandleEvent(const XEvent& event) {
    if (!m_display) return;
    switch (event.type) {
    case VisibilityNotify:
        if (event.xvisibility.window == m_window && event.xvisibility.state != VisibilityUnobscured) {
            XRaiseWindow(m_display, m_window);
            XFlush(m_display);
        }
        break;
    case ConfigureNotify:
        // Another client moved or resized the window (an override-redirect
        // window is not the window manager's to place): back over the desktop.
        if (event.xconfigure.window == m_window &&
            (event.xconfigure.x != m_x || event.xconfigure.y != m_y || event.xconfigure.width != m_width ||
             event.xconfigure.height != m_height)) {
            XMoveResizeWindow(m_display, m_window, m_x, m_y, static_cast<unsigned>(m_width),
                              static_cast<unsigned>(m_height));
            XRaiseWindow(m_display, m_window);
            XFlush(m_display);
        }
        break;
    case UnmapNotify:
        if (event.xunmap.window == m_window) {
            // An unviewable window loses its grabs.
            m_mapped = false;
            m_keyboard = false;
            m_pointer = false;
            TryGrabs();
        }
        break;
    case MapNotify:
        if (event.xmap.window == m_window) {
            m_mapped = true;
            XRaiseWindow(m_display, m_window);
            TryGrabs();
        }
        break;
    default: break;
    }
}

}  // namespace platform::x11

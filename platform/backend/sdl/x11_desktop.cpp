// The X server's side of the desktop window.
#include "backend/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

#ifdef PLATFORM_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

namespace {

#ifdef PLATFORM_HAVE_X11
struct X11State {
    void (*lost)(){nullptr};
};
X11State x11State;

int OnIoError(Display*) {
    if (x11State.lost) x11State.lost();
    _exit(1);  // Xlib ends the process when the handler returns; without clean-up
}

bool InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

// The row buffer: 64 KB, 8 rows of a 1920-pixel window (a full present of a
// 1080-line desktop is 135 requests, a few milliseconds).
constexpr size_t RowBufferBytes = 64 * 1024;

#ifdef PLATFORM_HAVE_X11
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
#endif

}  // namespace

int X11ConnectionNumber(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (InfoOf(window, info)) return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

bool X11FocusWindow(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!InfoOf(window, info)) return false;
    XWindowAttributes attributes;
    // Only a window that is mapped can take the focus.
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) ||
        attributes.map_state != IsViewable)
        return false;
    XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToParent, CurrentTime);
    XFlush(info.info.x11.display);
    return true;
#else
    (void)window;
    return false;
#endif
}

std::string X11DisplayName(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (InfoOf(window, info)) {
        const char* name = DisplayString(info.info.x11.display);
        return name ? name : "";
    }
#else
    (void)window;
#endif
    return "";
}

void OnX11ConnectionLost(void (*lost)()) {
#ifdef PLATFORM_HAVE_X11
    x11State.lost = lost;
    XSetIOErrorHandler(OnIoError);
#else
    (void)lost;
#endif
}

struct X11Presenter::Connection {
    DeviceFormat format;
    std::vector<uint8_t> rows;
#ifdef PLATFORM_HAVE_X11
    Display* display{nullptr};
    Window window{0};
    Visual* visual{nullptr};
    int depth{0};
    GC gc{nullptr};
    int windowWidth{0};
    int windowHeight{0};
#endif
};

X11Presenter::X11Presenter() = default;
X11Presenter::~X11Presenter() { Close(); }

bool X11Presenter::Open(SDL_Window* window) {
    Close();
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!InfoOf(window, info)) return false;
    Display* display = info.info.x11.display;
    Window xwindow = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return false;
    Visual* visual = attributes.visual;
    // SDL gives a DirectColor window an identity colour ramp, so that its pixels
    // mean what a TrueColor window's do.
    bool direct = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!direct || (attributes.depth != 24 && attributes.depth != 32)) return false;
    // The pixels of that depth must be 32 bits wide, with 8-bit channels.
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    int bitsPerPixel = 0;
    for (int i = 0; i < formats; ++i)
        if (list[i].depth == attributes.depth) bitsPerPixel = list[i].bits_per_pixel;
    if (list) XFree(list);
    if (bitsPerPixel != 32 || visual->red_mask >> ShiftOf(visual->red_mask) != 0xFF ||
        visual->green_mask >> ShiftOf(visual->green_mask) != 0xFF ||
        visual->blue_mask >> ShiftOf(visual->blue_mask) != 0xFF)
        return false;

    auto connection = std::make_unique<Connection>();
    connection->display = display;
    connection->window = xwindow;
    connection->visual = visual;
    connection->depth = attributes.depth;
    connection->windowWidth = attributes.width;
    connection->windowHeight = attributes.height;
    connection->gc = XCreateGC(display, xwindow, 0, nullptr);
    if (!connection->gc) return false;
    DeviceFormat& f = connection->format;
    f.bytesPerPixel = 4;
    f.redShift = static_cast<uint8_t>(ShiftOf(visual->red_mask));
    f.greenShift = static_cast<uint8_t>(ShiftOf(visual->green_mask));
    f.blueShift = static_cast<uint8_t>(ShiftOf(visual->blue_mask));
    f.opaque = attributes.depth == 32 ? 0xFFFFFFFFu & ~(visual->red_mask | visual->green_mask | visual->blue_mask) : 0;
    m_connection = std::move(connection);
    // Black from the start (the module draws only once its calibration is
    // done), and black wherever the server uncovers the window.
    XSetWindowBackground(display, xwindow, BlackPixel(display, DefaultScreen(display)));
    Clear();
    XFlush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

void X11Presenter::Close() {
#ifdef PLATFORM_HAVE_X11
    // The display is SDL's; only the graphics context is ours.
    if (m_connection && m_connection->gc) XFreeGC(m_connection->display, m_connection->gc);
#endif
    m_connection.reset();
}

bool X11Presenter::IsOpen() const { return m_connection != nullptr; }

const DeviceFormat& X11Presenter::Format() const { return m_connection->format; }

DevicePixels X11Presenter::Rows(int left, int top, int width, int rows) {
    DevicePixels pixels;
    if (!m_connection || width < 1 || rows < 1) return pixels;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int fit = static_cast<int>(std::max<size_t>(1, RowBufferBytes / rowBytes));
    rows = std::min(rows, fit);
    std::vector<uint8_t>& buffer = m_connection->rows;
    if (buffer.size() < rowBytes * static_cast<size_t>(rows)) buffer.resize(rowBytes * static_cast<size_t>(rows));
    pixels.pixels = buffer.data();
    pixels.pitch = static_cast<int>(rowBytes);
    pixels.width = width;
    pixels.height = rows;
    pixels.left = left;
    pixels.top = top;
    return pixels;
}

void X11Presenter::Put(const DevicePixels& pixels) {
#ifdef PLATFORM_HAVE_X11
    if (!m_connection || !pixels.pixels) return;
    Connection& c = *m_connection;
    XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.pixels), static_cast<unsigned>(pixels.width),
                                 static_cast<unsigned>(pixels.height), 32, pixels.pitch);
    if (!image) return;
    XPutImage(c.display, c.window, c.gc, image, 0, 0, pixels.left, pixels.top, static_cast<unsigned>(pixels.width),
              static_cast<unsigned>(pixels.height));
    image->data = nullptr;  // the buffer is ours, not the image's
    XDestroyImage(image);
#else
    (void)pixels;
#endif
}

void X11Presenter::Clear() {
#ifdef PLATFORM_HAVE_X11
    if (!m_connection) return;
    Connection& c = *m_connection;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(c.display, c.window, &attributes)) {
        c.windowWidth = attributes.width;
        c.windowHeight = attributes.height;
    }
    XSetForeground(c.display, c.gc, BlackPixel(c.display, DefaultScreen(c.display)));
    XFillRectangle(c.display, c.window, c.gc, 0, 0, static_cast<unsigned>(c.windowWidth),
                   static_cast<unsigned>(c.windowHeight));
#endif
}

void X11Presenter::Flush() {
#ifdef PLATFORM_HAVE_X11
    if (m_connection) XFlush(m_connection->display);
#endif
}

void X11Presenter::Sync() {
#ifdef PLATFORM_HAVE_X11
    if (m_connection) XSync(m_connection->display, False);
#endif
}

struct X11DesktopHold::State {
#ifdef PLATFORM_HAVE_X11
    Display* display{nullptr};
    Window window{0};
#endif
    bool keyboard{false};
    bool pointer{false};
    bool mapped{true};
};

X11DesktopHold::X11DesktopHold() = default;
X11DesktopHold::~X11DesktopHold() { Stop(); }

bool X11DesktopHold::Start(SDL_Window* window) {
    Stop();
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!InfoOf(window, info)) return false;
    auto state = std::make_unique<State>();
    state->display = info.info.x11.display;
    state->window = info.info.x11.window;
    // Visibility and structure changes of the window come back through SDL as
    // SDL_SYSWMEVENT.
    XWindowAttributes attributes{};
    XGetWindowAttributes(state->display, state->window, &attributes);
    XSelectInput(state->display, state->window,
                 attributes.your_event_mask | VisibilityChangeMask | StructureNotifyMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_state = std::move(state);
    XRaiseWindow(m_state->display, m_state->window);
    Keep();
    return true;
#else
    (void)window;
    return false;
#endif
}

void X11DesktopHold::Stop() {
#ifdef PLATFORM_HAVE_X11
    if (m_state) {
        if (m_state->keyboard) XUngrabKeyboard(m_state->display, CurrentTime);
        if (m_state->pointer) XUngrabPointer(m_state->display, CurrentTime);
        XFlush(m_state->display);
    }
#endif
    m_state.reset();
}

void X11DesktopHold::Keep() {
#ifdef PLATFORM_HAVE_X11
    if (!m_state) return;
    State& s = *m_state;
    if (!s.mapped) {
        XMapRaised(s.display, s.window);
        XFlush(s.display);
        return;  // the grabs follow once the window is mapped again
    }
    if (!s.keyboard) {
        s.keyboard = XGrabKeyboard(s.display, s.window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                     GrabSuccess;
        if (s.keyboard) XSetInputFocus(s.display, s.window, RevertToParent, CurrentTime);
    }
    if (!s.pointer) {
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                              LeaveWindowMask;
        s.pointer = XGrabPointer(s.display, s.window, True, mask, GrabModeAsync, GrabModeAsync, s.window, 0,
                                 CurrentTime) == GrabSuccess;
    }
    if (!s.keyboard || !s.pointer) XFlush(s.display);
#endif
}

void X11DesktopHold::HandleEvent(const void* sysWmMessage) {
#ifdef PLATFORM_HAVE_X11
    if (!m_state || !sysWmMessage) return;
    const auto* message = static_cast<const SDL_SysWMmsg*>(sysWmMessage);
    if (message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    State& s = *m_state;
    switch (event.type) {
    case VisibilityNotify:
        if (event.xvisibility.window == s.window && event.xvisibility.state != VisibilityUnobscured) {
            XRaiseWindow(s.display, s.window);
            XFlush(s.display);
        }
        break;
    case UnmapNotify:
        if (event.xunmap.window == s.window) {
            // An unviewable window loses its grabs.
            s.mapped = false;
            s.keyboard = false;
            s.pointer = false;
            Keep();
        }
        break;
    case MapNotify:
        if (event.xmap.window == s.window) {
            s.mapped = true;
            XRaiseWindow(s.display, s.window);
            Keep();
        }
        break;
    default:
        break;
    }
#else
    (void)sysWmMessage;
#endif
}

bool X11DesktopHold::HoldsKeyboard() const { return m_state && m_state->keyboard; }
bool X11DesktopHold::HoldsPointer() const { return m_state && m_state->pointer; }

}  // namespace platform::sdl

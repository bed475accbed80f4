// The X server's side of the desktop window.
#include "backend/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#ifdef PLATFORM_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "backend/x11/desktop_hold.h"
#include "backend/x11/row_presenter.h"
#endif

namespace platform::sdl {

// Reaches the X connection under an SDL window for what SDL's own calls do not cover here. InfoOf
// fetches SDL's display and window, and the window functions, the presenter and the desktop hold
// build on it, so they share SDL's connection. The presenter and the hold pass their work to the
// x11 classes and add the check that the window is on X11. On another video driver, or in a build
// without X11, the calls report failure or do nothing. X11RootSize alone opens its own connection
// and so needs no SDL window.
bool X11RootSize(int& width, int& height) {
#ifdef PLATFORM_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    // On failure the caller's width and height stay untouched.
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
// Global because Xlib passes its I/O error handler nothing but the display.
X11State x11State;

// Calls the registered function first; should that return, _exit skips the exit handlers and
// static destructors, which might still use the dead connection.
int OnIoError(Display*) {
    if (x11State.lost) x11State.lost();
    _exit(1);  // Xlib ends the process when the handler returns; without clean-up
}

// SDL checks the version field, so it has to be filled in before the query. The x11 members of the
// result may be read only after this returned true, as they share a union with other systems'
// data.
bool InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

// The descriptor stays Xlib's: callers may wait on it but must not close it.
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
    // Setting the focus to a window that is not viewable is an X error, and Xlib's default handler
    // ends the program on it; hence the check above. If the window later becomes unviewable, the
    // focus goes to its parent.
    XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToParent, CurrentTime);
    // Xlib buffers requests; without the flush the change could wait until something else is sent.
    XFlush(info.info.x11.display);
    return true;
#else
    (void)window;
    return false;
#endif
}

void X11Bell(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!window || !InfoOf(window, info)) return;
    // 0 rings at the keyboard's base volume; it does not mean silent.
    XBell(info.info.x11.display, 0);
    XFlush(info.info.x11.display);
#else
    (void)window;
#endif
}

std::string X11DisplayName(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (InfoOf(window, info)) {
        // The string belongs to Xlib; the return copies it.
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
    // Stored before the handler is installed, so the handler finds it. Xlib has one such handler
    // for the whole process, and a later call here replaces the function.
    x11State.lost = lost;
    XSetIOErrorHandler(OnIoError);
#else
    (void)lost;
#endif
}

struct X11Presenter::Connection {
#ifdef PLATFORM_HAVE_X11
    x11::RowPresenter rows;
#endif
    // Format returns a reference, so a build without X11 needs an object to refer to.
    desktop::DeviceFormat none;
};

// Created once and never replaced, so the methods below use it without a null check.
X11Presenter::X11Presenter() : m_connection(std::make_unique<Connection>()) {}
X11Presenter::~X11Presenter() { Close(); }

bool X11Presenter::Open(SDL_Window* window) {
    // Opening again first lets go of the former window. The display and window remain SDL's and
    // must outlast the open presenter.
    Close();
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    return InfoOf(window, info) && m_connection->rows.Open(info.info.x11.display, info.info.x11.window);
#else
    (void)window;
    return false;
#endif
}

#ifdef PLATFORM_HAVE_X11
void X11Presenter::Close() { m_connection->rows.Close(); }
bool X11Presenter::IsOpen() const { return m_connection->rows.IsOpen(); }
const DeviceFormat& X11Presenter::Format() const { return m_connection->rows.Format(); }
// The buffer handed out here is drawn by the caller and then sent with Put.
DevicePixels X11Presenter::Rows(int left, int top, int width, int rows) {
    return m_connection->rows.Rows(left, top, width, rows);
}
void X11Presenter::Put(const DevicePixels& pixels) { m_connection->rows.Put(pixels); }
void X11Presenter::Send(const ScreenPixels& screen, const std::vector<RECT>& parts, int scale,
                        const PaletteMap& palette, bool clearFirst) {
    m_connection->rows.Send(screen, parts, scale, palette, clearFirst);
}
void X11Presenter::Clear() { m_connection->rows.Clear(); }
void X11Presenter::Flush() { m_connection->rows.Flush(); }
void X11Presenter::Sync() { m_connection->rows.Sync(); }
#else
void X11Presenter::Close() {}
bool X11Presenter::IsOpen() const { return false; }
const DeviceFormat& X11Presenter::Format() const { return m_connection->none; }
DevicePixels X11Presenter::Rows(int, int, int, int) { return DevicePixels{}; }
void X11Presenter::Put(const DevicePixels&) {}
void X11Presenter::Send(const ScreenPixels&, const std::vector<RECT>&, int, const PaletteMap&, bool) {}
void X11Presenter::Clear() {}
void X11Presenter::Flush() {}
void X11Presenter::Sync() {}
#endif

struct X11DesktopHold::State {
#ifdef PLATFORM_HAVE_X11
    x11::DesktopHold hold;
#endif
};

X11DesktopHold::X11DesktopHold() = default;
// Defined here because destroying the state needs its full type, which the header only declares.
X11DesktopHold::~X11DesktopHold() { Stop(); }

std::string X11DesktopHold::TakeKeyboardFirst(SDL_Window* window, int seconds) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!InfoOf(window, info)) return "";
    Display* display = info.info.x11.display;
    // "" also comes back above for a window that is not on X11, so it does not prove that the
    // keyboard is held.
    return x11::DesktopHold::TakeKeyboardFirst(display, DefaultRootWindow(display), seconds);
#else
    (void)window;
    (void)seconds;
    return "";
#endif
}

bool X11DesktopHold::Start(SDL_Window* window) {
    // Ends an earlier hold before anything can fail, so a false result leaves no state, which the
    // other methods test for.
    Stop();
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    if (!InfoOf(window, info)) return false;
    m_state = std::make_unique<State>();
    // Visibility and structure changes of the window come back through SDL as
    // SDL_SYSWMEVENT.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Started after the event type is enabled: SDL drops these events by default, and changes
    // caused by the start would be lost.
    m_state->hold.Start(info.info.x11.display, info.info.x11.window);
    return true;
#else
    (void)window;
    return false;
#endif
}

// Does nothing when no hold was started, so it may be called repeatedly.
void X11DesktopHold::Stop() { m_state.reset(); }

void X11DesktopHold::Keep() {
#ifdef PLATFORM_HAVE_X11
    if (m_state) m_state->hold.Keep();
#endif
}

void X11DesktopHold::HandleEvent(const void* sysWmMessage) {
#ifdef PLATFORM_HAVE_X11
    if (!m_state || !sysWmMessage) return;
    const auto* message = static_cast<const SDL_SysWMmsg*>(sysWmMessage);
    // The message is a union as well; its X event is valid only for this subsystem.
    if (message->subsystem == SDL_SYSWM_X11) m_state->hold.HandleEvent(message->msg.x11.event);
#else
    (void)sysWmMessage;
#endif
}

#ifdef PLATFORM_HAVE_X11
// False before Start and after Stop, when there is no state.
bool X11DesktopHold::HoldsKeyboard() const { return m_state && m_state->hold.HoldsKeyboard(); }
bool X11DesktopHold::HoldsPointer() const { return m_state && m_state->hold.HoldsPointer(); }
#else
bool X11DesktopHold::HoldsKeyboard() const { return false; }
bool X11DesktopHold::HoldsPointer() const { return false; }
#endif

}  // namespace platform::sdl

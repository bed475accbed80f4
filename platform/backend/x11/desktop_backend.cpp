// The X11 desktop backend: the saver's window over the whole desktop, on Xlib
// alone. What it takes from the server is one window, one graphics context,
// an empty cursor and a 256 KB row buffer (shared memory where it can); the grabs and the re-raising are
// x11::DesktopHold's, the drawing x11::RowPresenter's. All of it runs on the
// program's one thread and one connection: while the module holds the thread
// (the delay calibration, a delay's sleep), the watched clock hands the hold
// what happens to the window, and leaves input queued for the next message.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "backend/desktop/deferred_clock.h"
#include "backend/desktop/quit_events.h"
#include "backend/desktop/screen_update.h"
#include "backend/desktop/watchdog.h"
#include "backend/x11/desktop_hold.h"
#include "backend/x11/empty_cursor.h"
#include "backend/x11/monitors.h"
#include "backend/x11/row_presenter.h"
#include "backend/x11/selection.h"
#include "backend/x11/x11_backend.h"
#include "backend/x11/x11_keys.h"
#include "platform/application.h"

// After the platform's headers: X makes TrueColor, None and Bool macros.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// The server gone, or the connection killed by another client: the message
// and exit code 1 at once. Xlib would end the process anyway, and any clean-up
// on the dead connection would spin.
int OnConnectionLost(Display*) { desktop::Watchdog::EndForLostConnection(); }

// Errors about our own requests (a grab on a window being unmapped, a warp) are
// not fatal; Xlib's default handler would end the program.
int OnXError(Display*, XErrorEvent*) { return 0; }

// What another client does to the window (moves, resizes, unmaps, covers it):
// the events that the hold answers, taken out of the queue in any order.
Bool IsWindowChange(Display*, XEvent* event, XPointer window) {
    switch (event->type) {
    case ConfigureNotify:
    case UnmapNotify:
    case MapNotify:
    case VisibilityNotify: return event->xany.window == reinterpret_cast<Window>(window);
    default: return False;
    }
}

class X11DesktopBackend final : public Backend {
public:
    ~X11DesktopBackend() override { Close(); }

    bool Open(const X11DesktopOptions& options, std::string& error);
    bool KeyboardRefused() const { return m_keyboardRefused; }

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_deferred; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override;
    POINT WarpCursor(POINT to) override;
    // The owner of a selection has half a second to answer.
    std::optional<std::string> ReadSelection(Selection which) override {
        return x11::ReadSelectionText(m_display, m_window, which == Selection::Clipboard ? "CLIPBOARD" : "PRIMARY",
                                      500);
    }
    void Beep() override {
        XBell(m_display, 0);
        XFlush(m_display);
    }

private:
    void Close();
    bool OpenStage(std::string& error);
    void FollowMonitors();
    void MakeOtherMonitorWindows();
    void PlaceStage();
    void FollowPointer(int windowX, int windowY);
    void Translate(XEvent& x);
    void TendWindow(bool readable);
    POINT ScreenPoint(int windowX, int windowY) const;
    void Name(const std::string& title);

    desktop::Watchdog m_watchdog;
    // Watched: a lost connection ends the process during the calibration too.
    desktop::WatchedClock m_clock{m_watchdog};
    // The pacing's sleeps, slept for real only before pixels go out or merged
    // with the wait for the next message (the sleep itself is then watched).
    desktop::DeferredClock m_deferred{m_clock};
    ScreenSpec m_screen;
    int m_scale{1};
    Display* m_display{nullptr};
    Window m_window{0};  // over the whole root window, black: it holds the desktop
    // The screen is shown on one monitor, in a window of its own (m_stage,
    // centred on the monitor and cut to it by m_frame, which covers the monitor
    // exactly) inside m_window; every other monitor has a black window of its
    // own for the program to fill. The screen goes to the monitor with the
    // pointer, so that what it shows (a password prompt) is where the user is.
    std::vector<x11::MonitorRect> m_monitors;
    size_t m_stageMonitor{0};
    Window m_frame{0};
    Window m_stage{0};
    int m_stageX{0}, m_stageY{0};  // the screen's origin in m_window
    std::vector<Window> m_otherWindows;
    std::function<void(const std::vector<MonitorWindow>&)> m_otherMonitors;
    Cursor m_emptyCursor{0};
    Atom m_protocols{0};
    Atom m_deleteWindow{0};
    x11::DesktopHold m_hold;
    x11::RowPresenter m_rows;
    std::deque<InputEvent> m_pending;
    bool m_keysDown[256]{};  // by key code, to tell auto-repeat from a new press
    desktop::QuitEvents m_quit;
    bool m_keyboardRefused{false};
    desktop::ScreenUpdate m_update;  // what the window shows, to send only what changed
    ScreenPixels m_lastScreen;       // the platform's screen, valid while it runs
};

bool X11DesktopBackend::Open(const X11DesktopOptions& options, std::string& error) {
    const char* variable = std::getenv("DISPLAY");
    const std::string name = variable ? variable : "";
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        error = "cannot open the X display \"" + name + "\"";
        return false;
    }
    XSetErrorHandler(OnXError);
    const int screen = DefaultScreen(m_display);
    const Window root = RootWindow(m_display, screen);
    // The root window spans every monitor; the screen is the size of the one
    // with the pointer, so that each monitor shows a whole scene.
    const int width = DisplayWidth(m_display, screen);
    const int height = DisplayHeight(m_display, screen);
    m_monitors = x11::ReadMonitors(m_display);
    Window rootReturn = 0, childReturn = 0;
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, root, &rootReturn, &childReturn, &pointerX, &pointerY, &windowX, &windowY, &mask);
    m_stageMonitor = x11::MonitorAt(m_monitors, pointerX, pointerY);
    const x11::MonitorRect& stage = m_monitors[m_stageMonitor];
    m_otherMonitors = options.otherMonitors;
    m_scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(stage.height);
    m_screen.width = static_cast<int16_t>(std::min(stage.width / m_scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(stage.height / m_scale, 32767));
    m_screen.mode = options.display.mode;
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop of the display \"" + name + "\" is smaller than one enlarged pixel";
        return false;
    }

    // An empty cursor: the saver shows none until the platform asks for one.
    m_emptyCursor = x11_create_empty_cursor(m_display, root);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(m_display, screen);
    attributes.border_pixel = 0;
    attributes.cursor = m_emptyCursor;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | ExposureMask;
    m_window = XCreateWindow(m_display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWCursor | CWEventMask, &attributes);
    if (!m_window) {
        error = "cannot open a window on the display \"" + name + "\"";
        return false;
    }
    Name(options.title);
    // The desktop's close request comes as WM_DELETE_WINDOW, as to any window.
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m_display, m_window, &m_deleteWindow, 1);
    // A compositor need not redraw the desktop under a window that covers it.
    const long bypass = 1;
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&bypass), 1);
    if (!OpenStage(error)) {
        error = "the display \"" + name + "\" " + error;
        return false;
    }
    // Cleared black, with a black background: a black screen needs no pixels.
    m_update.AssumeBlackWindow(true);
    if (options.keyboardFirstSeconds > 0) {
        const std::string why = x11::DesktopHold::TakeKeyboardFirst(m_display, root, options.keyboardFirstSeconds);
        if (!why.empty()) {
            error = "cannot lock the screen of the display \"" + name + "\": " + why + "; nothing was shown";
            m_keyboardRefused = true;
            return false;
        }
    }
    XMapRaised(m_display, m_window);
    // An override-redirect window is mapped as soon as the server reads the
    // request: viewable from here on, so that the grabs can take.
    XSync(m_display, False);
    m_hold.Start(m_display, m_window);
    x11::WatchMonitors(m_display);
    MakeOtherMonitorWindows();
    // A held key repeats as presses alone, not as release and press.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);

    m_quit.Start();
    const std::string program = CurrentApplication().name.empty() ? "display" : CurrentApplication().name;
    const std::string lost = program + ": lost the connection to the display \"" + name +
                             "\" (its window was closed by another program, or the server ended)\n";
    XSetIOErrorHandler(OnConnectionLost);
    m_watchdog.Start(ConnectionNumber(m_display), lost, [this](bool readable) { TendWindow(readable); });
    return true;
}

void X11DesktopBackend::TendWindow(bool readable) {
    // Nothing read and nothing to read: no look at the socket (each is a few
    // system calls, at every sleep of the pacing).
    if (!readable && XEventsQueued(m_display, QueuedAlready) == 0) return;
    // XCheckIfEvent reads what the socket holds without waiting (no round
    // trip) and takes out only the window's changes: input stays queued, in
    // its order, for PollInput.
    XEvent x{};
    while (XCheckIfEvent(m_display, &x, IsWindowChange, reinterpret_cast<XPointer>(m_window))) m_hold.HandleEvent(x);
}

bool X11DesktopBackend::OpenStage(std::string& error) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(m_display, DefaultScreen(m_display));
    // Input is not selected here: it goes on to m_window, in its coordinates.
    m_frame = XCreateWindow(m_display, m_window, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel, &attributes);
    attributes.event_mask = ExposureMask;
    m_stage = m_frame ? XCreateWindow(m_display, m_frame, 0, 0, static_cast<unsigned>(m_screen.width * m_scale),
                                      static_cast<unsigned>(m_screen.height * m_scale), 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixel | CWEventMask, &attributes)
                      : 0;
    if (!m_stage) {
        error = "gives no window for the screen";
        return false;
    }
    PlaceStage();
    XMapWindow(m_display, m_stage);
    XMapWindow(m_display, m_frame);
    if (!m_rows.Open(m_display, m_stage)) {
        error = "has no visual of 32-bit true-colour pixels";
        return false;
    }
    return true;
}

void X11DesktopBackend::MakeOtherMonitorWindows() {
    for (Window w : m_otherWindows) XDestroyWindow(m_display, w);
    m_otherWindows.clear();
    std::vector<MonitorWindow> others;
    for (size_t i = 0; i < m_monitors.size(); ++i) {
        if (i == m_stageMonitor) continue;
        const x11::MonitorRect& m = m_monitors[i];
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(m_display, DefaultScreen(m_display));
        const Window w = XCreateWindow(m_display, m_window, m.x, m.y, static_cast<unsigned>(m.width),
                                       static_cast<unsigned>(m.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel, &attributes);
        if (!w) continue;
        XMapWindow(m_display, w);
        m_otherWindows.push_back(w);
        others.push_back({static_cast<uint64_t>(w), m.width, m.height});
    }
    XSync(m_display, False);
    if (m_otherMonitors) m_otherMonitors(others);
}

void X11DesktopBackend::PlaceStage() {
    // Centred on its monitor; a screen larger than the monitor loses its edges
    // there (what it centres, a prompt, stays in sight).
    const x11::MonitorRect& m = m_monitors[m_stageMonitor];
    const int offsetX = (m.width - m_screen.width * m_scale) / 2;
    const int offsetY = (m.height - m_screen.height * m_scale) / 2;
    m_stageX = m.x + offsetX;
    m_stageY = m.y + offsetY;
    XMoveResizeWindow(m_display, m_frame, m.x, m.y, static_cast<unsigned>(m.width), static_cast<unsigned>(m.height));
    XMoveWindow(m_display, m_stage, offsetX, offsetY);
}

void X11DesktopBackend::FollowPointer(int windowX, int windowY) {
    // Input from another monitor brings the screen there; the monitor it left
    // gets a window of its own, as every other monitor has.
    const size_t monitor = x11::MonitorAt(m_monitors, windowX, windowY);
    if (monitor == m_stageMonitor) return;
    m_stageMonitor = monitor;
    PlaceStage();
    MakeOtherMonitorWindows();
    m_update.Forget();
    if (m_lastScreen.bits) Present(m_lastScreen, RECT{0, 0, 0, 0});
}

void X11DesktopBackend::FollowMonitors() {
    // The screen keeps its size; it moves to the monitor that now holds its
    // middle (or the nearest one), and the other monitors get windows anew.
    const x11::MonitorRect old = m_monitors[m_stageMonitor];
    std::vector<x11::MonitorRect> monitors = x11::ReadMonitors(m_display);
    int width = 0, height = 0;
    x11::RootSize(m_display, width, height);
    XWindowAttributes now{};
    XGetWindowAttributes(m_display, m_window, &now);
    // A change notice that changes nothing (some servers send them as they
    // start, or for a mode of an output that no monitor shows).
    if (monitors == m_monitors && now.width == width && now.height == height) return;
    m_monitors = std::move(monitors);
    m_stageMonitor = x11::MonitorAt(m_monitors, old.x + old.width / 2, old.y + old.height / 2);
    XMoveResizeWindow(m_display, m_window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    m_hold.KeepGeometry(0, 0, width, height);
    PlaceStage();
    MakeOtherMonitorWindows();
    m_update.Forget();
    if (m_lastScreen.bits) Present(m_lastScreen, RECT{0, 0, 0, 0});
}

void X11DesktopBackend::Name(const std::string& title) {
    XStoreName(m_display, m_window, title.c_str());
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const std::string program = CurrentApplication().name.empty() ? "display" : CurrentApplication().name;
    std::vector<char> classes(program.begin(), program.end());
    classes.push_back('\0');
    classes.insert(classes.end(), title.begin(), title.end());
    classes.push_back('\0');
    XClassHint hint{classes.data(), classes.data() + program.size() + 1};
    XSetClassHint(m_display, m_window, &hint);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

void X11DesktopBackend::Close() {
    m_watchdog.Stop();
    if (m_display) {
        m_hold.Stop();
        m_rows.Close();
        // The monitors' windows go with it, and the programs drawing in them end.
        if (m_window) XDestroyWindow(m_display, m_window);
        if (m_emptyCursor) XFreeCursor(m_display, m_emptyCursor);
        XCloseDisplay(m_display);
    }
    m_display = nullptr;
    m_window = 0;
    m_frame = 0;
    m_stage = 0;
    m_otherWindows.clear();
    m_emptyCursor = 0;
    m_quit.Stop();
}

POINT X11DesktopBackend::ScreenPoint(int windowX, int windowY) const {
    // A point on the screen's monitor is where it lies on the screen; one on
    // any other monitor is where it lies on that monitor, so that the mouse
    // moved anywhere moves on the screen too (and wakes the saver).
    const size_t monitor = x11::MonitorAt(m_monitors, windowX, windowY);
    const x11::MonitorRect& m = m_monitors[monitor];
    const int originX = monitor == m_stageMonitor ? m_stageX : m.x;
    const int originY = monitor == m_stageMonitor ? m_stageY : m.y;
    // Floor division: a screen larger than its monitor starts left of it.
    const auto cell = [this](int d) { return d >= 0 ? d / m_scale : -((-d + m_scale - 1) / m_scale); };
    POINT p;
    p.x = static_cast<int16_t>(std::clamp(cell(windowX - originX), 0, m_screen.width - 1));
    p.y = static_cast<int16_t>(std::clamp(cell(windowY - originY), 0, m_screen.height - 1));
    return p;
}

void X11DesktopBackend::Translate(XEvent& x) {
    InputEvent event;
    switch (x.type) {
    case KeyPress:
    case KeyRelease: {
        const bool press = x.type == KeyPress;
        if (press) FollowPointer(x.xkey.x, x.xkey.y);
        const unsigned code = x.xkey.keycode & 0xFF;
        event.kind = press ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.vk = x11::VirtualKeyOfKeysym(XLookupKeysym(&x.xkey, 0));
        event.repeat = press && m_keysDown[code];
        m_keysDown[code] = press;
        if (event.vk != 0) m_pending.push_back(event);
        if (!press || (x.xkey.state & ControlMask)) return;
        // What the key types, under the modifiers held.
        char bytes[8];
        KeySym typed = 0;
        XLookupString(&x.xkey, bytes, sizeof bytes, &typed, nullptr);
        if (char ch = x11::AnsiOfKeysym(typed); ch != 0) {
            InputEvent text;
            text.kind = InputEvent::Kind::Text;
            text.ch = ch;
            m_pending.push_back(text);
        }
        return;
    }
    case MotionNotify:
    case EnterNotify: {
        const bool motion = x.type == MotionNotify;
        FollowPointer(motion ? x.xmotion.x : x.xcrossing.x, motion ? x.xmotion.y : x.xcrossing.y);
        const POINT p = ScreenPoint(motion ? x.xmotion.x : x.xcrossing.x, motion ? x.xmotion.y : x.xcrossing.y);
        event.kind = InputEvent::Kind::MouseMove;
        event.x = p.x;
        event.y = p.y;
        m_pending.push_back(event);
        return;
    }
    case ButtonPress:
    case ButtonRelease: {
        FollowPointer(x.xbutton.x, x.xbutton.y);
        const POINT p = ScreenPoint(x.xbutton.x, x.xbutton.y);
        event.x = p.x;
        event.y = p.y;
        const bool press = x.type == ButtonPress;
        switch (x.xbutton.button) {
        case Button1: event.button = 0; break;
        case Button2: event.button = 2; break;
        case Button3: event.button = 1; break;
        case Button4:
        case Button5:
            // The wheel: a press per notch, away from the user on button 4.
            if (!press) return;
            event.kind = InputEvent::Kind::Wheel;
            event.wheel = x.xbutton.button == Button4 ? 120 : -120;
            m_pending.push_back(event);
            return;
        default: return;
        }
        event.kind = press ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        m_pending.push_back(event);
        return;
    }
    case Expose:
        if (x.xexpose.count == 0 && m_lastScreen.bits) {
            m_update.Forget();
            Present(m_lastScreen, RECT{0, 0, 0, 0});
        }
        return;
    case ClientMessage:
        if (x.xclient.message_type == m_protocols && static_cast<Atom>(x.xclient.data.l[0]) == m_deleteWindow) {
            event.kind = InputEvent::Kind::CloseRequest;
            m_pending.push_back(event);
        }
        return;
    default: return;
    }
}

bool X11DesktopBackend::PollInput(InputEvent& event) {
    if (m_quit.Take(event)) return true;
    m_hold.Keep();
    while (m_pending.empty() && XPending(m_display) > 0) {
        XEvent x{};
        XNextEvent(m_display, &x);
        m_hold.HandleEvent(x);
        if (x11::IsMonitorChange(m_display, &x)) {
            FollowMonitors();
            continue;
        }
        Translate(x);
    }
    if (m_pending.empty()) return false;
    event = m_pending.front();
    m_pending.pop_front();
    return true;
}

bool X11DesktopBackend::WaitForInput(std::optional<uint64_t> deadline) {
    // A quit signal cuts the poll short; the slice bounds the wait for one
    // that comes between the check and the poll (the quit timer ends the
    // process in any case). Longer slices wake an idle saver less often.
    constexpr uint64_t sliceMillis = 250;
    // XPending flushes the requests and reads the socket; after a poll that
    // found it empty, only what was already read can be waiting.
    bool readable = true;
    for (;;) {
        if (m_quit.Pending() || !m_pending.empty()) return true;
        if ((readable ? XPending(m_display) : XEventsQueued(m_display, QueuedAlready)) > 0) return true;
        // The next timer comes once the sleeps of the last message are over,
        // one wait for both: the whole milliseconds to the timer counted from
        // the end of the sleeps (or from now), as a poll would wait them after
        // the sleeps, so that the ticks keep the pace they had when each sleep
        // was slept at once.
        const uint64_t now = m_clock.Nanoseconds();
        const uint64_t from = std::max(now, m_deferred.Until());
        uint64_t wait = sliceMillis * 1'000'000u;
        if (deadline) {
            const uint64_t fromMillis = from / 1'000'000u;
            const uint64_t until = fromMillis >= *deadline ? from : from + (*deadline - fromMillis) * 1'000'000u;
            if (now >= until) return true;
            wait = std::min<uint64_t>(wait, until - now);
        }
        const timespec timeout{static_cast<time_t>(wait / 1'000'000'000u), static_cast<long>(wait % 1'000'000'000u)};
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        readable = ::ppoll(&fd, 1, &timeout, nullptr) != 0;
    }
}

void X11DesktopBackend::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    m_lastScreen = screen;
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, m_rows.Format());
    if (parts.empty()) return;
    // What was drawn after a sleep shows when the sleep is over.
    m_deferred.CatchUp();
    m_rows.Send(screen, parts, m_scale, m_update.Palette(), m_update.First());
    m_update.Sent();
}

void X11DesktopBackend::ShowCursor(bool visible) {
    // None: the root window's cursor.
    XDefineCursor(m_display, m_window, visible ? 0 : m_emptyCursor);
    XFlush(m_display);
}

POINT X11DesktopBackend::WarpCursor(POINT to) {
    POINT clipped;
    clipped.x = static_cast<int16_t>(std::clamp<int>(to.x, 0, m_screen.width - 1));
    clipped.y = static_cast<int16_t>(std::clamp<int>(to.y, 0, m_screen.height - 1));
    XWarpPointer(m_display, 0, m_stage, 0, 0, 0, 0, clipped.x * m_scale + m_scale / 2,
                 clipped.y * m_scale + m_scale / 2);
    // The warp produces a motion event of its own; drop it so that the platform
    // does not see the move it made itself as the user's.
    XSync(m_display, False);
    XEvent motion;
    while (XCheckTypedWindowEvent(m_display, m_window, MotionNotify, &motion)) {
    }
    return clipped;
}

}  // namespace

std::unique_ptr<Backend> CreateX11DesktopBackend(const X11DesktopOptions& options, std::string& error,
                                                 bool* keyboardRefused) {
    auto backend = std::make_unique<X11DesktopBackend>();
    if (!backend->Open(options, error)) {
        if (keyboardRefused) *keyboardRefused = backend->KeyboardRefused();
        return nullptr;
    }
    return backend;
}

}  // namespace platform

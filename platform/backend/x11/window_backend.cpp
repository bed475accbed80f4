// The X11 window backend: shows the platform's screen in a window that another
// program owns, a buffer of rows at a time through a small shared-memory
// segment when the server is on this machine, else XPutImage (x11::ImageSender);
// changes of a screen shown enlarged go unenlarged and the server enlarges
// them, where it can (x11::ServerScaler). It selects only structure and exposure events on that
// window, so the owner keeps every key and mouse event; the platform gets no
// input at all and ends only when the window goes away or a signal arrives.
#include "backend/x11/x11_backend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "backend/desktop/changed_tiles.h"
#include "backend/desktop/deferred_clock.h"
#include "backend/x11/image_sender.h"
#include "backend/x11/server_scaler.h"
#include "backend/x11/window_picture.h"

namespace platform {
namespace {

// The owner of the window ends its programs with SIGTERM and expects them gone
// at once, also in the middle of a long drawing step. Nothing of this backend
// outlives the process: the server frees what the connection held, and the
// shared memory is marked for removal as soon as both sides have it.
void EndAtOnce(int) { _exit(0); }

// Errors that the server reports about our requests. A window that has gone
// makes every later request fail; the run then ends.
volatile bool windowGone = false;

int OnXError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) windowGone = true;
    return 0;
}

// The buffer of rows: 256 KB, 34 rows of a 1920-pixel window.
constexpr size_t SharedBytes = 256 * 1024;

int OnConnectionLost(Display*) {
    std::fprintf(stderr, "%s: the connection to the X server was lost\n", program_invocation_short_name);
    _exit(1);
}

class X11WindowBackend final : public Backend {
public:
    ~X11WindowBackend() override { Close(); }

    bool Open(const X11WindowOptions& options, std::string& error);

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_deferred; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    // The cursor belongs to the window's owner.
    void ShowCursor(bool) override {}
    POINT WarpCursor(POINT to) override { return to; }

private:
    void Close();
    // Sends the window's pixels inside `area`; the caller flushes, once for
    // all it shows.
    void Show(const RECT& area);
    // Whether the server enlarges the screen into the window as it is placed
    // now (x11::ServerScaler); ShowScaled then sends the screen pixels of
    // `area` unenlarged and has them enlarged there.
    bool ServerScales();
    void ShowScaled(const RECT& area);
    void HandleEvent(const XEvent& event);

    SystemClock m_clock;
    // The pacing's sleeps, slept for real only before pixels go out or merged
    // with the wait for the next message.
    desktop::DeferredClock m_deferred{m_clock};
    ScreenSpec m_screen;
    Display* m_display{nullptr};
    Window m_window{0};
    GC m_gc{nullptr};
    Visual* m_visual{nullptr};
    int m_depth{0};
    x11::PixelFormat m_format;
    std::unique_ptr<x11::WindowPicture> m_picture;
    x11::ImageSender m_sender;  // the pixels' way to the server
    x11::ServerScaler m_scaler;
    int m_triedScale{0};  // the scale that the scaler was last opened for
    // What the picture was last given, so that only what changed of a dirty
    // rectangle is drawn again; and the palette it was given with.
    desktop::ShownScreen m_shown;
    PaletteColor m_shownPalette[256]{};
    bool m_quit{false};
    bool m_quitSent{false};
};

bool X11WindowBackend::Open(const X11WindowOptions& options, std::string& error) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        const char* name = XDisplayName(nullptr);
        error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return false;
    }
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnConnectionLost);
    windowGone = false;
    m_window = options.root ? RootWindow(m_display, DefaultScreen(m_display)) : static_cast<Window>(options.window);

    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, m_window, &attributes) || windowGone) {
        char text[64];
        std::snprintf(text, sizeof text, "there is no window 0x%lx on this display",
                      static_cast<unsigned long>(m_window));
        error = text;
        return false;
    }
    if (attributes.c_class == InputOnly) {
        error = "the window is an input-only window, which nothing can be drawn in";
        return false;
    }
    m_visual = attributes.visual;
    m_depth = attributes.depth;
    int formats = 0;
    int bitsPerPixel = 0;
    if (XPixmapFormatValues* list = XListPixmapFormats(m_display, &formats)) {
        for (int i = 0; i < formats; ++i)
            if (list[i].depth == m_depth) bitsPerPixel = list[i].bits_per_pixel;
        XFree(list);
    }
    if (m_visual->c_class != TrueColor || (bitsPerPixel != 16 && bitsPerPixel != 32)) {
        error = "the window's visual is not a 16- or 32-bit TrueColor visual";
        return false;
    }
    m_format.bytesPerPixel = bitsPerPixel / 8;
    m_format.redMask = static_cast<uint32_t>(m_visual->red_mask);
    m_format.greenMask = static_cast<uint32_t>(m_visual->green_mask);
    m_format.blueMask = static_cast<uint32_t>(m_visual->blue_mask);
    if (m_depth == 32) m_format.opaqueBits = ~(m_format.redMask | m_format.greenMask | m_format.blueMask);

    const x11::Size window{attributes.width, attributes.height};
    const x11::Size screen = x11::ChooseScreenSize(window, options.display.scale, {MinScreenWidth, MinScreenHeight});
    m_screen.width = static_cast<int16_t>(screen.width);
    m_screen.height = static_cast<int16_t>(screen.height);
    m_screen.mode = options.display.mode;
    m_picture = std::make_unique<x11::WindowPicture>(screen, window, m_format);

    // Only the window's shape and exposure; its owner keeps the input.
    XSelectInput(m_display, m_window, StructureNotifyMask | ExposureMask);
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
    m_sender.Open(m_display, m_window, m_visual, m_depth, m_format.bytesPerPixel * 8, SharedBytes);
    Show(RECT{0, 0, static_cast<int16_t>(window.width), static_cast<int16_t>(window.height)});
    XFlush(m_display);

    std::signal(SIGTERM, EndAtOnce);
    std::signal(SIGINT, EndAtOnce);
    return true;
}

void X11WindowBackend::Close() {
    if (m_display) {
        m_scaler.Close();
        m_sender.Close();
        if (m_gc) XFreeGC(m_display, m_gc);
        XCloseDisplay(m_display);
    }
    m_display = nullptr;
    m_gc = nullptr;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void X11WindowBackend::Show(const RECT& area) {
    if (!m_sender.IsOpen() || area.right <= area.left || area.bottom <= area.top || windowGone) return;
    const int w = area.right - area.left;
    // The window's pixels, drawn into the sender's buffer as many rows as it
    // holds at a time, and sent from there.
    for (int y = area.top; y < area.bottom;) {
        desktop::DevicePixels rows = m_sender.Rows(area.left, y, w, area.bottom - y);
        if (!rows.pixels) return;
        m_picture->Draw(RECT{area.left, static_cast<int16_t>(y), area.right, static_cast<int16_t>(y + rows.height)},
                        rows.pixels, rows.pitch);
        m_sender.Put(m_gc, rows);
        y += rows.height;
    }
}

bool X11WindowBackend::ServerScales() {
    const int scale = m_picture->Where().scale;
    if (scale < 2) return false;
    if (m_scaler.IsOpen() && m_scaler.Scale() == scale) return true;
    if (m_triedScale == scale) return false;
    m_triedScale = scale;
    return m_scaler.Open(m_display, m_window, m_visual, m_depth, m_screen.width, m_screen.height, scale);
}

void X11WindowBackend::ShowScaled(const RECT& area) {
    if (!m_sender.IsOpen() || area.right <= area.left || area.bottom <= area.top || windowGone) return;
    const int w = area.right - area.left;
    for (int y = area.top; y < area.bottom;) {
        desktop::DevicePixels rows = m_sender.Rows(area.left, y, w, area.bottom - y);
        if (!rows.pixels) return;
        m_picture->DrawScreen(
            RECT{area.left, static_cast<int16_t>(y), area.right, static_cast<int16_t>(y + rows.height)}, rows.pixels,
            rows.pitch);
        m_sender.Put(m_gc, rows, m_scaler.Pixmap());
        y += rows.height;
    }
    const x11::Placement& p = m_picture->Where();
    m_scaler.Show(area, p.x, p.y);
}

void X11WindowBackend::HandleEvent(const XEvent& event) {
    switch (event.type) {
    case DestroyNotify:
        if (event.xdestroywindow.window == m_window) m_quit = true;
        break;
    case ConfigureNotify: {
        const x11::Size size{event.xconfigure.width, event.xconfigure.height};
        const x11::Size now = m_picture->WindowSize();
        if (event.xconfigure.window != m_window || (size.width == now.width && size.height == now.height)) break;
        m_picture->Resize(size);
        Show(RECT{0, 0, static_cast<int16_t>(size.width), static_cast<int16_t>(size.height)});
        XFlush(m_display);
        break;
    }
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        const x11::Size size = m_picture->WindowSize();
        RECT area;
        area.left = static_cast<int16_t>(std::clamp(e.x, 0, size.width));
        area.top = static_cast<int16_t>(std::clamp(e.y, 0, size.height));
        area.right = static_cast<int16_t>(std::clamp(e.x + e.width, 0, size.width));
        area.bottom = static_cast<int16_t>(std::clamp(e.y + e.height, 0, size.height));
        Show(area);
        XFlush(m_display);
        break;
    }
    default: break;
    }
}

bool X11WindowBackend::PollInput(InputEvent& event) {
    while (!m_quit && !windowGone && XPending(m_display) > 0) {
        XEvent x{};
        XNextEvent(m_display, &x);
        HandleEvent(x);
    }
    // The window has gone: the run ends, told once.
    if ((!m_quit && !windowGone) || m_quitSent) return false;
    m_quitSent = true;
    event = InputEvent{};
    event.kind = InputEvent::Kind::Quit;
    return true;
}

bool X11WindowBackend::WaitForInput(std::optional<uint64_t> deadline) {
    // XPending flushes the requests and reads the socket; after a poll that
    // found it empty, only what was already read can be waiting.
    bool readable = true;
    for (;;) {
        if ((m_quit || windowGone) && !m_quitSent) return true;
        if ((readable ? XPending(m_display) : XEventsQueued(m_display, QueuedAlready)) > 0) return true;
        // The next timer comes once the sleeps of the last message are over,
        // one wait for both: the whole milliseconds to the timer counted from
        // the end of the sleeps (or from now), as a poll would wait them after
        // the sleeps, so that the ticks keep the pace they had when each sleep
        // was slept at once.
        const uint64_t now = m_clock.Nanoseconds();
        const uint64_t from = std::max(now, m_deferred.Until());
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        if (!deadline) {
            readable = ::poll(&fd, 1, -1) != 0;
            continue;
        }
        const uint64_t fromMillis = from / 1'000'000u;
        const uint64_t until = fromMillis >= *deadline ? from : from + (*deadline - fromMillis) * 1'000'000u;
        if (now >= until) return true;
        const uint64_t wait = std::min<uint64_t>(until - now, 1'000'000'000u);
        const timespec timeout{static_cast<time_t>(wait / 1'000'000'000u), static_cast<long>(wait % 1'000'000'000u)};
        readable = ::ppoll(&fd, 1, &timeout, nullptr) != 0;
    }
}

void X11WindowBackend::Present(const ScreenPixels& screen, const RECT& dirty) {
    // A new palette recolours the whole picture; otherwise only the parts of
    // the dirty rectangle that changed are drawn and sent.
    const bool index = screen.mode == ColorMode::Colors16 || screen.mode == ColorMode::Colors256;
    if (index && screen.palette && std::memcmp(screen.palette, m_shownPalette, sizeof m_shownPalette) != 0) {
        std::memcpy(m_shownPalette, screen.palette, sizeof m_shownPalette);
        m_shown.Reset();
    }
    const std::vector<RECT> parts = m_shown.Changed(screen, dirty);
    // What was drawn after a sleep shows when the sleep is over.
    if (!parts.empty()) m_deferred.CatchUp();
    const bool scaled = !parts.empty() && ServerScales();
    for (const RECT& part : parts) {
        RECT copied{};
        const RECT changed = m_picture->Update(screen, part, &copied);
        if (scaled)
            ShowScaled(copied);
        else
            Show(changed);
    }
    if (!parts.empty()) XFlush(m_display);
}

}  // namespace

std::unique_ptr<Backend> CreateX11WindowBackend(const X11WindowOptions& options, std::string& error) {
    auto backend = std::make_unique<X11WindowBackend>();
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

}  // namespace platform

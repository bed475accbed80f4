// The Wayland backend: the connection, the saver's surfaces over the outputs
// or the configuration's toplevels, and the seat's input. The presentation is
// in output_surfaces and toplevel_windows, the input in seat_input.
#include "backend/wayland/wayland_backend.h"

#include <algorithm>
#include <deque>

#include <wayland-client.h>

#include "backend/desktop/quit_events.h"
#include "backend/desktop/watchdog.h"
#include "backend/wayland/connection.h"
#include "backend/wayland/data_selection.h"
#include "backend/wayland/output_surfaces.h"
#include "backend/wayland/seat_input.h"
#include "backend/wayland/toplevel_windows.h"
#include "platform/application.h"
#include "wlr-input-inhibitor-unstable-v1-client.h"

namespace platform {
namespace {

class WaylandBackend final : public Backend {
public:
    ~WaylandBackend() override { Close(); }

    struct Options : WaylandOptions {
        bool heldElsewhere{false};  // another client holds the input: do not ask
    };
    bool Open(const Options& options, std::string& error);
    WaylandCover Cover() const { return m_cover; }
    bool InputRefused() const { return m_inputRefused; }

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override {
        m_input.ShowCursor(visible);
        m_connection.Flush();
    }
    // No client may move the pointer on Wayland: it stays where the user left it.
    POINT WarpCursor(POINT) override { return m_input.Pointer(); }
    // The owner of a selection has half a second to answer, as on X.
    std::optional<std::string> ReadSelection(Selection which) override { return m_selections.Read(which, 500); }
    bool ShowsTopLevelWindows() const override { return !m_holdDesktop; }
    void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) override {
        if (!m_holdDesktop) m_windows.Update(windows);
    }

private:
    void Close();
    // The connection is gone or broken: the message and exit code 1, at once.
    [[noreturn]] void Lost();
    bool Pump(int timeoutMillis);

    SystemClock m_clock;
    ScreenSpec m_screen;
    bool m_holdDesktop{false};
    WaylandCover m_cover{WaylandCover::None};
    wayland::Connection m_connection;
    wayland::OutputSurfaces m_surfaces;
    wayland::ToplevelWindows m_windows;
    wayland::SeatInput m_input;
    wayland::DataSelection m_selections;
    zwlr_input_inhibitor_v1* m_inhibitor{nullptr};
    desktop::Watchdog m_watchdog;
    desktop::QuitEvents m_quit;
    bool m_inputRefused{false};
};

bool WaylandBackend::Open(const Options& options, std::string& error) {
    m_holdDesktop = options.holdDesktop;
    m_quit.Start();
    if (!m_connection.Open(error)) return false;
    const std::string& name = m_connection.Name();
    const wayland::DesktopRect desktop = m_connection.Desktop();
    if (desktop.width < 1 || desktop.height < 1) {
        error = "the Wayland display \"" + name + "\" reports no outputs";
        return false;
    }
    const int scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(desktop.height);
    m_screen.width = static_cast<int16_t>(std::min(desktop.width / scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(desktop.height / scale, 32767));
    m_screen.mode = options.display.mode;
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop of the Wayland display \"" + name + "\" is smaller than one enlarged pixel";
        return false;
    }
    const std::string program = CurrentApplication().name.empty() ? "display" : CurrentApplication().name;
    wayland::Globals& g = m_connection.Bound();
    if (m_holdDesktop) {
        const bool layers = g.layerShell != nullptr;
        // Every other client's keys and clicks held back: only one client can
        // hold them, so a screen locker that runs already refuses the saver.
        if (!options.heldElsewhere && layers && g.inputInhibit) {
            m_inhibitor = zwlr_input_inhibit_manager_v1_get_inhibitor(g.inputInhibit);
            if (!m_connection.Roundtrip()) {
                error = "another program (a screen locker?) holds the input of the Wayland display \"" + name + "\"";
                m_inputRefused = true;
                return false;
            }
        }
        if (!m_surfaces.Open(m_connection, options.title, program, desktop, scale, m_screen, layers, error))
            return false;
        m_cover = layers ? WaylandCover::LayerShell : WaylandCover::FullScreen;
    } else {
        if (!g.wmBase) {
            error = "the Wayland display \"" + name + "\" offers no xdg-shell for windows";
            return false;
        }
        m_windows.Open(m_connection, options.title, program, scale, m_screen);
    }
    m_input.Open(
        m_connection, m_clock,
        [this](wl_surface* surface, double x, double y, POINT& point) {
            return m_holdDesktop ? m_surfaces.ScreenPoint(surface, x, y, point)
                                 : m_windows.ScreenPoint(surface, x, y, point);
        },
        [this](wl_surface* surface, POINT point, uint32_t serial) {
            return !m_holdDesktop && m_windows.Press(surface, point, serial, m_input.Seat());
        });
    m_selections.Open(m_connection);
    // The configuration shows the desktop's arrow; the saver none.
    m_input.ShowCursor(!m_holdDesktop);
    if (!m_connection.Roundtrip()) {
        error = "the Wayland display \"" + name + "\" closed the connection: " + m_connection.Failure();
        return false;
    }
    const std::string lost =
        program + ": lost the connection to the Wayland display \"" + name + "\" (the compositor ended or closed it)\n";
    m_watchdog.Start(m_connection.Fd(), lost);
    return true;
}

void WaylandBackend::Close() {
    m_watchdog.Stop();
    m_selections.Close();
    m_input.Close();
    m_surfaces.Close();
    m_windows.Close();
    if (m_inhibitor) zwlr_input_inhibitor_v1_destroy(m_inhibitor);
    m_inhibitor = nullptr;
    m_connection.Close();
    m_quit.Stop();
}

void WaylandBackend::Lost() { m_watchdog.ConnectionLost(); }

bool WaylandBackend::Pump(int timeoutMillis) {
    if (!m_connection.Dispatch(timeoutMillis)) Lost();
    if (!m_holdDesktop) return true;
    // Outputs plugged in get a surface of their own; with every output gone
    // the saver waits, holding the input, for one to come back.
    m_surfaces.FollowOutputs();
    // Every surface closed by the compositor while outputs remain: nothing
    // shows the saver any more. (The removal of an output may come just after
    // its surface's close: the round trip lets it arrive first.)
    if (m_surfaces.AllClosed()) {
        if (!m_connection.Roundtrip()) Lost();
        m_surfaces.FollowOutputs();
        if (m_surfaces.AllClosed()) Lost();
    }
    return true;
}

bool WaylandBackend::PollInput(InputEvent& event) {
    if (m_quit.Take(event)) return true;
    if (!m_input.HasPending()) Pump(0);
    if (m_windows.NextRequest(event)) return true;
    return m_input.Next(event);
}

bool WaylandBackend::WaitForInput(std::optional<uint64_t> deadline) {
    // Sleeps in the poll of the connection. A quit signal cuts the poll
    // short; the slice bounds the wait for one that comes between the check
    // and the poll (the quit timer ends the process in any case), and longer
    // slices wake the saver less often between its ticks. A held key's next
    // repeat is a deadline of its own.
    constexpr uint64_t sliceMillis = 250;
    for (;;) {
        if (m_quit.Pending() || m_input.HasPending() || m_windows.HasRequests()) return true;
        const uint64_t now = m_clock.Milliseconds();
        std::optional<uint64_t> until = deadline;
        if (std::optional<uint64_t> repeat = m_input.NextRepeat(); repeat && (!until || *repeat < *until))
            until = repeat;
        if (until && now >= *until) return true;
        uint64_t wait = sliceMillis;
        if (until) wait = std::min<uint64_t>(wait, *until - now);
        Pump(static_cast<int>(wait));
    }
}

void WaylandBackend::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (m_holdDesktop)
        m_surfaces.Present(screen, dirty);
    else
        m_windows.Present(screen, dirty);
}

}  // namespace

std::unique_ptr<Backend> CreateWaylandBackend(const WaylandOptions& options, std::string& error, WaylandCover* cover,
                                              bool* inputRefused) {
    WaylandBackend::Options first;
    static_cast<WaylandOptions&>(first) = options;
    auto backend = std::make_unique<WaylandBackend>();
    if (!backend->Open(first, error)) {
        if (!backend->InputRefused()) return nullptr;
        if (options.inputRequired) {
            if (inputRefused) *inputRefused = true;
            return nullptr;
        }
        // The refusal ended the connection: a new one, without the input.
        backend.reset();
        WaylandBackend::Options again = first;
        again.heldElsewhere = true;
        error.clear();
        backend = std::make_unique<WaylandBackend>();
        if (!backend->Open(again, error)) return nullptr;
    }
    if (cover) *cover = backend->Cover();
    return backend;
}

}  // namespace platform

// The configuration's windows as toplevels.
#include "backend/wayland/toplevel_windows.h"

#include <algorithm>

#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {
namespace {

// Keeps one Wayland toplevel for each platform window and fills it with the part of the platform's
// screen that lies under that window. Update matches the toplevels to the window list. The
// compositor's configure then leads to Configure, which sizes the buffers, and from there to Draw.
// Present remembers the newest screen and passes its changes on to the configured windows.
// ScreenPoint and Press lead back from a surface to the screen and the caption. Close requests and
// moves wait in one queue until NextRequest takes them. Open comes first, since Update does
// nothing without a connection.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart or only touch would give edges in the wrong order; they become one
    // plain empty rectangle.
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

// Right and bottom edges are exclusive, so windows side by side do not count as overlapping: with
// one from 0 to 10 and the next from 10 to 20, 10 < 10 fails.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The windows are only read: a move is a request, and the new place counts here only among those
// already placed. With a window at {0,0,100,50} behind one at {50,20,150,70}, the front one tries
// x = 0, 8, ... 96, all overlapping, and is sent to (104, 0).
std::vector<InputEvent> MovesKeepingApart(const std::vector<TopLevelWindow>& windows, int screenWidth,
                                          int screenHeight) {
    constexpr int Step = 8;
    std::vector<InputEvent> moves;
    std::vector<RECT> placed;
    auto free = [&](const RECT& r) {
        return std::none_of(placed.begin(), placed.end(), [&](const RECT& other) { return Overlap(r, other); });
    };
    // The list is front first, so going backwards lets the rearmost window keep its place and the
    // later ones make way for it.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        RECT r = it->rect;
        const int width = r.right - r.left, height = r.bottom - r.top;
        // The free place is also what ends this loop: the inner break leaves only the row, and the
        // test of the new r stops the search. A window that was free from the start never enters
        // it.
        for (int y = 0; !free(r) && y + height <= screenHeight; y += Step) {
            for (int x = 0; x + width <= screenWidth; x += Step) {
                const RECT spot{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
                                static_cast<int16_t>(y + height)};
                if (!free(spot)) continue;
                InputEvent move;
                move.kind = InputEvent::Kind::WindowMoved;
                move.hwnd = it->hwnd;
                move.x = spot.left;
                move.y = spot.top;
                moves.push_back(move);
                r = spot;
                break;
            }
        }
        // No free place: the windows overlap, and the one behind shows the
        // other's pixels where they do.
        placed.push_back(r);
    }
    return moves;
}

// What belongs to one toplevel. The listeners and the release callback hold its plain address, so
// it lives on the heap behind a unique_ptr and must not be replaced while its Wayland objects
// exist.
struct ToplevelWindows::Shown {
    ToplevelWindows* owner{nullptr};
    TopLevelWindow window;
    wl_surface* surface{nullptr};
    xdg_surface* xdgSurface{nullptr};
    xdg_toplevel* toplevel{nullptr};
    // Stays null where the compositor has no decoration manager.
    zxdg_toplevel_decoration_v1* decoration{nullptr};
    SurfaceBuffers buffers;
    // Buffer pixels to one logical pixel of the surface, chosen when the toplevel is made and kept
    // for its life.
    int bufferScale{1};
    // False until the compositor's first configure: xdg-shell allows no buffer on the surface
    // before that.
    bool configured{false};
};

// Defined here and not in the header, because the map's unique_ptr needs the whole of Shown, which
// the header only declares.
ToplevelWindows::ToplevelWindows() = default;
ToplevelWindows::~ToplevelWindows() { Close(); }

void ToplevelWindows::Open(Connection& connection, const std::string& title, const std::string& appId, int scale,
                           const ScreenSpec& screen) {
    Close();
    m_connection = &connection;
    m_title = title;
    m_appId = appId;
    // ScreenPoint divides by the scale, so it must be at least 1.
    m_scale = std::max(1, scale);
    m_screen = screen;
    m_format = XrgbFormat();
}

// Needs the connection still open, for the destroy requests go through it. A second call finds no
// toplevels and changes nothing.
void ToplevelWindows::Close() {
    for (auto& [hwnd, shown] : m_shown) {
        // The callback holds this Shown's address, so it goes before the Shown does.
        shown->buffers.OnRelease(nullptr);
        // The protocols ask for this order: the decoration before its toplevel, the toplevel
        // before its xdg_surface, and the wl_surface last.
        if (shown->decoration) zxdg_toplevel_decoration_v1_destroy(shown->decoration);
        if (shown->toplevel) xdg_toplevel_destroy(shown->toplevel);
        if (shown->xdgSurface) xdg_surface_destroy(shown->xdgSurface);
        if (shown->surface) wl_surface_destroy(shown->surface);
    }
    m_shown.clear();
    m_front = 0;
    m_requests.clear();
    m_lastScreen = ScreenPixels{};
    m_update.ForgetFormat();
}

// Drops the toplevels whose windows are gone, then makes or changes the others, then asks for the
// moves. Windows are matched by their handle alone.
void ToplevelWindows::Update(const std::vector<TopLevelWindow>& windows) {
    if (!m_connection) return;
    Globals& g = m_connection->Bound();
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        const bool still =
            std::any_of(windows.begin(), windows.end(), [&](const TopLevelWindow& w) { return w.hwnd == it->first; });
        if (still) {
            ++it;
            continue;
        }
        Shown& gone = *it->second;
        gone.buffers.OnRelease(nullptr);
        if (gone.decoration) zxdg_toplevel_decoration_v1_destroy(gone.decoration);
        if (gone.toplevel) xdg_toplevel_destroy(gone.toplevel);
        if (gone.xdgSurface) xdg_surface_destroy(gone.xdgSurface);
        if (gone.surface) wl_surface_destroy(gone.surface);
        it = m_shown.erase(it);
    }
    // The listeners are static because libwayland keeps the pointer to them and does not copy
    // them.
    static const xdg_surface_listener surfaceListener = {
        [](void* data, xdg_surface* surface, uint32_t serial) {
            auto* shown = static_cast<Shown*>(data);
            // The acknowledgement must come before the commit that answers it, and Configure may
            // commit a picture.
            xdg_surface_ack_configure(surface, serial);
            shown->owner->Configure(*shown);
        },
    };
    static const xdg_toplevel_listener toplevelListener = {
        // configure: the size is the window's own, whatever the desktop offers.
        [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
        [](void* data, xdg_toplevel*) {
            // Closing is only asked for: the toplevel stays until an Update comes without its
            // window.
            auto* shown = static_cast<Shown*>(data);
            InputEvent event;
            event.kind = InputEvent::Kind::CloseRequest;
            event.hwnd = shown->window.hwnd;
            shown->owner->m_requests.push_back(event);
        },
        [](void*, xdg_toplevel*, int32_t, int32_t) {},
        [](void*, xdg_toplevel*, wl_array*) {},
    };
    // The scale of the first output: Wayland tells a client where its
    // toplevel is only through the outputs it enters.
    int outputScale = 1;
    for (const auto& output : m_connection->Outputs())
        if (!output->gone) {
            outputScale = output->scale;
            break;
        }
    // Still the front window of the last Update, as m_front changes only after the loop. It may
    // have been closed above, so it is looked up again before it serves as a parent.
    const HWND previousFront = m_front;
    for (const TopLevelWindow& w : windows) {
        // In logical pixels: 200 screen pixels at scale 2 ask for 400.
        const int width = std::max(1, (w.rect.right - w.rect.left) * m_scale);
        const int height = std::max(1, (w.rect.bottom - w.rect.top) * m_scale);
        // A handle not seen before gets an empty slot here, which tells a window to make from one
        // to change.
        auto& slot = m_shown[w.hwnd];
        if (!slot) {
            if (!g.wmBase) continue;
            slot = std::make_unique<Shown>();
            Shown& shown = *slot;
            shown.owner = this;
            shown.window = w;
            // Surfaces have a buffer scale only from version 3 of the compositor interface.
            shown.bufferScale = g.compositorVersion >= 3 ? outputScale : 1;
            shown.surface = wl_compositor_create_surface(g.compositor);
            shown.xdgSurface = xdg_wm_base_get_xdg_surface(g.wmBase, shown.surface);
            xdg_surface_add_listener(shown.xdgSurface, &surfaceListener, &shown);
            shown.toplevel = xdg_surface_get_toplevel(shown.xdgSurface);
            xdg_toplevel_add_listener(shown.toplevel, &toplevelListener, &shown);
            xdg_toplevel_set_title(shown.toplevel, (w.title.empty() ? m_title : w.title).c_str());
            xdg_toplevel_set_app_id(shown.toplevel, m_appId.c_str());
            // A fixed size: tiling compositors float such a window at that size.
            xdg_toplevel_set_min_size(shown.toplevel, width, height);
            xdg_toplevel_set_max_size(shown.toplevel, width, height);
            // A window opened over another one of ours belongs to it (a dialog
            // over the dialog that opened it).
            if (previousFront != 0 && m_shown.count(previousFront) && m_shown[previousFront]->toplevel &&
                previousFront != w.hwnd)
                xdg_toplevel_set_parent(shown.toplevel, m_shown[previousFront]->toplevel);
            // The platform draws the caption and the frame.
            if (g.decorations) {
                shown.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, shown.toplevel);
                zxdg_toplevel_decoration_v1_set_mode(shown.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
            }
            if (g.compositorVersion >= 3) wl_surface_set_buffer_scale(shown.surface, shown.bufferScale);
            Shown* raw = &shown;
            shown.buffers.OnRelease([this, raw] {
                if (raw->buffers.HasWork()) Draw(*raw);
            });
            // This first commit carries no buffer: it asks for the configure event, and the first
            // picture is drawn from there.
            wl_surface_commit(shown.surface);
            continue;
        }
        Shown& shown = *slot;
        // A reference into shown.window, so the comparisons must all be made before the new window
        // is stored over it.
        const RECT& old = shown.window.rect;
        const bool resized =
            old.right - old.left != w.rect.right - w.rect.left || old.bottom - old.top != w.rect.bottom - w.rect.top;
        const bool moved = old.left != w.rect.left || old.top != w.rect.top;
        if (shown.window.title != w.title)
            xdg_toplevel_set_title(shown.toplevel, (w.title.empty() ? m_title : w.title).c_str());
        shown.window = w;
        if (resized) {
            xdg_toplevel_set_min_size(shown.toplevel, width, height);
            xdg_toplevel_set_max_size(shown.toplevel, width, height);
            // A window still waiting for its first configure needs nothing more, since that event
            // will find the new size in shown.window.
            if (shown.configured) Configure(shown);
        } else if (moved) {
            // The window shows another part of the screen now.
            shown.buffers.Invalidate();
            Draw(shown);
        }
    }
    m_front = windows.empty() ? 0 : windows.front().hwnd;
    for (const InputEvent& move : MovesKeepingApart(windows, m_screen.width, m_screen.height))
        m_requests.push_back(move);
    // Requests gather in libwayland's buffer until they are flushed.
    m_connection->Flush();
}

// Runs on each configure event and on a change of size. A window of 300 by 200 at scale 2 and
// buffer scale 2 gets buffers of 1200 by 800, which the desktop shows as 600 by 400 logical
// pixels.
void ToplevelWindows::Configure(Shown& shown) {
    const RECT& r = shown.window.rect;
    const int deviceWidth = std::max(1, (r.right - r.left) * m_scale * shown.bufferScale);
    const int deviceHeight = std::max(1, (r.bottom - r.top) * m_scale * shown.bufferScale);
    shown.buffers.Resize(m_connection->Bound().shm, deviceWidth, deviceHeight);
    // Set before Draw, which would otherwise return at once.
    shown.configured = true;
    Draw(shown);
}

// Does nothing before the first configure, without buffers or before the first Present; whichever
// of these comes last leads here again.
void ToplevelWindows::Draw(Shown& shown) {
    if (!shown.configured || !shown.buffers.IsMade() || !m_lastScreen.bits) return;
    const int enlarge = m_scale * shown.bufferScale;
    const RECT& r = shown.window.rect;
    shown.buffers.Show(shown.surface, m_lastScreen, r, enlarge, r.left * enlarge, r.top * enlarge, m_update.Palette());
}

void ToplevelWindows::Present(const ScreenPixels& screen, const RECT& dirty) {
    // Window places and pointer limits are reckoned on the screen given to Open, so a picture of
    // another size is ignored.
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    // Kept so that a later configure, move or buffer release can draw without a new Present.
    m_lastScreen = screen;
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, m_format);
    m_update.Sent();
    for (auto& [hwnd, shown] : m_shown) {
        if (!shown->configured) continue;
        for (const RECT& part : parts) shown->buffers.Changed(Intersect(part, shown->window.rect));
        if (shown->buffers.HasWork()) Draw(*shown);
    }
    if (m_connection) m_connection->Flush();
}

bool ToplevelWindows::ScreenPoint(wl_surface* surface, double x, double y, POINT& point) const {
    for (const auto& [hwnd, shown] : m_shown) {
        if (shown->surface != surface) continue;
        // Pointer places are in the surface's logical pixels, so the buffer scale has no part in
        // this. With the window's left at 40 and scale 2, x = 25.7 becomes 25, then 12, and gives
        // 52.
        point.x = static_cast<int16_t>(
            std::clamp(shown->window.rect.left + static_cast<int>(x) / m_scale, 0, m_screen.width - 1));
        point.y = static_cast<int16_t>(
            std::clamp(shown->window.rect.top + static_cast<int>(y) / m_scale, 0, m_screen.height - 1));
        return true;
    }
    return false;
}

// The caption is measured from the window's corner, the point from the screen's: with the window
// at (40, 30), the point (52, 35) is tested as (12, 5).
bool ToplevelWindows::Press(wl_surface* surface, POINT point, uint32_t serial, wl_seat* seat) {
    if (!seat) return false;
    for (const auto& [hwnd, shown] : m_shown) {
        if (shown->surface != surface) continue;
        const RECT& c = shown->window.caption;
        const int x = point.x - shown->window.rect.left, y = point.y - shown->window.rect.top;
        if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return false;
        // The serial must be that of the button press, by which the compositor recognises the
        // user's action.
        xdg_toplevel_move(shown->toplevel, seat, serial);
        m_connection->Flush();
        return true;
    }
    return false;
}

// Leaves the event as it was when the queue is empty.
bool ToplevelWindows::NextRequest(InputEvent& event) {
    if (m_requests.empty()) return false;
    event = m_requests.front();
    m_requests.pop_front();
    return true;
}

}  // namespace platform::wayland

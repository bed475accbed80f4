// The saver's surfaces over the outputs.
#include "backend/wayland/output_surfaces.h"

#include <algorithm>

#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client.h"
#include "keyboard-shortcuts-inhibit-unstable-v1-client.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
    return r;
}

}  // namespace

struct OutputSurfaces::Cover {
    OutputSurfaces* owner{nullptr};
    Output* output{nullptr};
    wl_surface* surface{nullptr};
    zwlr_layer_surface_v1* layer{nullptr};
    xdg_surface* xdgSurface{nullptr};
    xdg_toplevel* toplevel{nullptr};
    zwp_idle_inhibitor_v1* idle{nullptr};
    zwp_keyboard_shortcuts_inhibitor_v1* shortcuts{nullptr};
    wp_viewport* viewport{nullptr};
    SurfaceBuffers buffers;
    TiledSurface tiles;                         // in place of the buffers where the surface shows whole screen pixels
    int32_t originX{0}, originY{0};             // the surface's top-left, logical, from the screen's origin
    int32_t width{0}, height{0};                // logical, as configured
    int32_t offeredWidth{0}, offeredHeight{0};  // a toplevel's configure, until its surface's
    int bufferScale{1};
    // The tiles hold the screen's own pixels and the compositor enlarges them
    // to the surface's size (its software renderer samples the nearest pixel,
    // so they stay crisp); else the buffers hold device pixels.
    bool screenSized{false};
    bool configured{false};
    bool closed{false};
};

OutputSurfaces::OutputSurfaces() = default;
OutputSurfaces::~OutputSurfaces() { Close(); }

bool OutputSurfaces::Open(Connection& connection, const std::string& title, const std::string& appId,
                          DesktopRect desktop, int scale, const ScreenSpec& screen, bool layers, std::string& error) {
    Close();
    m_connection = &connection;
    m_title = title;
    m_appId = appId;
    m_layers = layers;
    m_desktop = desktop;
    m_scale = std::max(1, scale);
    m_screen = screen;
    m_format = XrgbFormat();
    Globals& g = connection.Bound();
    if (layers ? !g.layerShell : !g.wmBase) {
        error = "the Wayland display \"" + connection.Name() + "\" offers neither the layer shell nor xdg-shell";
        return false;
    }
    // The wlroots compositors (the layer shell with the input inhibitor:
    // sway and its kin) enlarge a viewport's buffer with the nearest pixel
    // at whole scales, in the software renderer and, with sway's default
    // scale filter, in the GL one; the others may smooth it, so there the
    // buffers stay at the output's own size.
    m_compositorEnlarges = layers && g.inputInhibit && g.viewporter;
    for (const auto& output : connection.Outputs()) MakeCover(*output);
    if (m_covers.empty()) {
        error = "the Wayland display \"" + connection.Name() + "\" has no output to cover";
        return false;
    }
    if (!connection.Roundtrip()) {
        error =
            "the Wayland display \"" + connection.Name() + "\" refused the saver's surfaces: " + connection.Failure();
        return false;
    }
    connection.TakeOutputsChanged();
    return true;
}

void OutputSurfaces::MakeCover(Output& output) {
    static const zwlr_layer_surface_v1_listener layerListener = {
        [](void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
            auto* cover = static_cast<Cover*>(data);
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            cover->owner->Configure(*cover, static_cast<int>(width), static_cast<int>(height));
        },
        [](void* data, zwlr_layer_surface_v1*) { static_cast<Cover*>(data)->closed = true; },
    };
    static const xdg_surface_listener surfaceListener = {
        [](void* data, xdg_surface* surface, uint32_t serial) {
            auto* cover = static_cast<Cover*>(data);
            xdg_surface_ack_configure(surface, serial);
            cover->owner->Configure(*cover, cover->offeredWidth, cover->offeredHeight);
        },
    };
    static const xdg_toplevel_listener toplevelListener = {
        [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
            auto* cover = static_cast<Cover*>(data);
            cover->offeredWidth = width;
            cover->offeredHeight = height;
        },
        // close: the saver does not close on the desktop's request, as on X.
        [](void*, xdg_toplevel*) {}, [](void*, xdg_toplevel*, int32_t, int32_t) {},  // configure_bounds (v4)
        [](void*, xdg_toplevel*, wl_array*) {},                                      // wm_capabilities (v5)
    };
    if (output.gone || !output.described || output.LogicalWidth() < 1 || output.LogicalHeight() < 1) return;
    Globals& g = m_connection->Bound();
    auto cover = std::make_unique<Cover>();
    cover->owner = this;
    cover->output = &output;
    cover->originX = output.x - m_desktop.x;
    cover->originY = output.y - m_desktop.y;
    cover->width = output.LogicalWidth();
    cover->height = output.LogicalHeight();
    // An output that came after the start and lies beside the screen shows
    // the screen from its top-left corner, as the first output does: covered
    // all the same, and with the animals.
    const int screenRight = m_screen.width * m_scale, screenBottom = m_screen.height * m_scale;
    if (cover->originX >= screenRight || cover->originY >= screenBottom || cover->originX + cover->width <= 0 ||
        cover->originY + cover->height <= 0) {
        cover->originX = 0;
        cover->originY = 0;
    }
    cover->surface = wl_compositor_create_surface(g.compositor);
    if (!cover->surface) return;
    if (m_compositorEnlarges) cover->viewport = wp_viewporter_get_viewport(g.viewporter, cover->surface);
    if (m_layers) {
        cover->layer = zwlr_layer_shell_v1_get_layer_surface(g.layerShell, cover->surface, output.output,
                                                             ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, m_appId.c_str());
        zwlr_layer_surface_v1_add_listener(cover->layer, &layerListener, cover.get());
        zwlr_layer_surface_v1_set_size(cover->layer, 0, 0);
        zwlr_layer_surface_v1_set_anchor(cover->layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Over every panel, not moved aside for any.
        zwlr_layer_surface_v1_set_exclusive_zone(cover->layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(cover->layer,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        cover->xdgSurface = xdg_wm_base_get_xdg_surface(g.wmBase, cover->surface);
        xdg_surface_add_listener(cover->xdgSurface, &surfaceListener, cover.get());
        cover->toplevel = xdg_surface_get_toplevel(cover->xdgSurface);
        xdg_toplevel_add_listener(cover->toplevel, &toplevelListener, cover.get());
        xdg_toplevel_set_title(cover->toplevel, m_title.c_str());
        xdg_toplevel_set_app_id(cover->toplevel, m_appId.c_str());
        xdg_toplevel_set_fullscreen(cover->toplevel, output.output);
        // No idle blanking or locking by the desktop while the saver shows,
        // and the desktop's shortcuts (Alt+Tab) to the saver where the
        // desktop allows it.
        if (g.idleInhibit) cover->idle = zwp_idle_inhibit_manager_v1_create_inhibitor(g.idleInhibit, cover->surface);
        if (g.shortcutsInhibit && g.seat)
            cover->shortcuts =
                zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(g.shortcutsInhibit, cover->surface, g.seat);
    }
    Cover* raw = cover.get();
    cover->buffers.OnRelease([this, raw] {
        if (raw->buffers.HasWork()) Draw(*raw);
    });
    cover->tiles.OnRelease([this, raw] {
        if (raw->tiles.HasWork()) Draw(*raw);
    });
    // The first commit carries no buffer; the compositor answers it with a configure.
    wl_surface_commit(cover->surface);
    m_covers.push_back(std::move(cover));
}

void OutputSurfaces::FollowOutputs() {
    if (!m_connection || !m_connection->TakeOutputsChanged()) return;
    // A removed output's surface goes; one that came gets its own.
    for (auto it = m_covers.begin(); it != m_covers.end();) {
        if ((*it)->output->gone) {
            Destroy(**it);
            it = m_covers.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& output : m_connection->Outputs()) {
        const bool covered = std::any_of(m_covers.begin(), m_covers.end(),
                                         [&](const auto& cover) { return cover->output == output.get(); });
        if (!covered) MakeCover(*output);
    }
    m_connection->Flush();
}

void OutputSurfaces::Destroy(Cover& cover) {
    cover.buffers.OnRelease(nullptr);
    cover.tiles.OnRelease(nullptr);
    cover.tiles.Close();
    if (cover.shortcuts) zwp_keyboard_shortcuts_inhibitor_v1_destroy(cover.shortcuts);
    if (cover.idle) zwp_idle_inhibitor_v1_destroy(cover.idle);
    if (cover.viewport) wp_viewport_destroy(cover.viewport);
    if (cover.layer) zwlr_layer_surface_v1_destroy(cover.layer);
    if (cover.toplevel) xdg_toplevel_destroy(cover.toplevel);
    if (cover.xdgSurface) xdg_surface_destroy(cover.xdgSurface);
    if (cover.surface) wl_surface_destroy(cover.surface);
    cover.buffers.Destroy();
}

void OutputSurfaces::Close() {
    for (auto& cover : m_covers) Destroy(*cover);
    m_covers.clear();
    m_lastScreen = ScreenPixels{};
    m_update.ForgetFormat();
}

void OutputSurfaces::Configure(Cover& cover, int width, int height) {
    if (cover.closed) return;
    // 0: the surface chooses; the output's size.
    if (width > 0) cover.width = width;
    if (height > 0) cover.height = height;
    const Globals& g = m_connection->Bound();
    const int bufferScale = g.compositorVersion >= 3 ? cover.output->scale : 1;
    // Tiles of the screen's own pixels where the surface shows whole screen
    // pixels, each m_scale x m_scale logical pixels: only the lit ones hold
    // memory, at a quarter of the size or less.
    const RECT area = ScreenAreaOf(cover);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    bool screenSized = cover.viewport && g.subcompositor && areaWidth > 0 && areaHeight > 0 &&
                       cover.originX == area.left * m_scale && cover.originY == area.top * m_scale &&
                       cover.width == areaWidth * m_scale && cover.height == areaHeight * m_scale;
    if (screenSized && !cover.tiles.Fits(area, m_scale)) {
        cover.buffers.Destroy();
        screenSized = cover.tiles.Open(g, cover.surface, area, m_scale);
    }
    if (bufferScale != cover.bufferScale || screenSized != cover.screenSized) {
        cover.bufferScale = bufferScale;
        cover.screenSized = screenSized;
        cover.buffers.Invalidate();
        cover.tiles.Invalidate();
    }
    if (screenSized) {
        if (g.compositorVersion >= 3) wl_surface_set_buffer_scale(cover.surface, 1);
        wp_viewport_set_destination(cover.viewport, cover.width, cover.height);
    } else {
        cover.tiles.Close();
        if (cover.viewport) wp_viewport_set_destination(cover.viewport, -1, -1);
        if (g.compositorVersion >= 3) wl_surface_set_buffer_scale(cover.surface, bufferScale);
        cover.buffers.Resize(g.shm, cover.width * bufferScale, cover.height * bufferScale);
    }
    cover.configured = true;
    Draw(cover);
}

RECT OutputSurfaces::ScreenAreaOf(const Cover& cover) const {
    const int left = std::max(0, cover.originX / m_scale);
    const int top = std::max(0, cover.originY / m_scale);
    const int right = std::min<int>(m_screen.width, (cover.originX + cover.width + m_scale - 1) / m_scale);
    const int bottom = std::min<int>(m_screen.height, (cover.originY + cover.height + m_scale - 1) / m_scale);
    return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(std::max(left, right)),
                static_cast<int16_t>(std::max(top, bottom))};
}

void OutputSurfaces::Draw(Cover& cover) {
    if (!cover.configured || cover.closed) return;
    if (cover.screenSized) {
        cover.tiles.Show(m_lastScreen, m_update.Palette());
        return;
    }
    if (!cover.buffers.IsMade()) return;
    const RECT area = ScreenAreaOf(cover);
    const int k = cover.bufferScale;
    cover.buffers.Show(cover.surface, m_lastScreen, area, m_scale * k, cover.originX * k, cover.originY * k,
                       m_update.Palette());
}

void OutputSurfaces::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    m_lastScreen = screen;
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, m_format);
    m_update.Sent();
    for (auto& cover : m_covers) {
        if (!cover->configured || cover->closed) continue;
        const RECT area = ScreenAreaOf(*cover);
        if (cover->screenSized) {
            for (const RECT& part : parts) cover->tiles.Changed(part);
            if (cover->tiles.HasWork()) Draw(*cover);
            continue;
        }
        for (const RECT& part : parts) cover->buffers.Changed(Intersect(part, area));
        if (cover->buffers.HasWork()) Draw(*cover);
    }
    m_connection->Flush();
}

bool OutputSurfaces::ScreenPoint(wl_surface* surface, double x, double y, POINT& point) const {
    for (const auto& cover : m_covers) {
        if (cover->surface != surface) continue;
        const int desktopX = cover->originX + static_cast<int>(x);
        const int desktopY = cover->originY + static_cast<int>(y);
        point.x = static_cast<int16_t>(std::clamp(desktopX / m_scale, 0, m_screen.width - 1));
        point.y = static_cast<int16_t>(std::clamp(desktopY / m_scale, 0, m_screen.height - 1));
        return true;
    }
    return false;
}

bool OutputSurfaces::Waiting() const {
    return std::any_of(m_covers.begin(), m_covers.end(),
                       [](const auto& cover) { return cover->tiles.HasWork() || cover->buffers.HasWork(); });
}

bool OutputSurfaces::AllClosed() const {
    return !m_covers.empty() &&
           std::all_of(m_covers.begin(), m_covers.end(), [](const auto& cover) { return cover->closed; });
}

}  // namespace platform::wayland

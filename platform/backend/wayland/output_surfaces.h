// The saver's surfaces: one over each output, at the output's scale, each
// showing its part of the platform's screen enlarged by an integer scale. On a
// compositor with the wlroots layer shell each is an overlay layer surface
// with the keyboard to itself; elsewhere a full-screen toplevel on its output
// that keeps the session from idling.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/desktop/screen_update.h"
#include "backend/wayland/connection.h"
#include "backend/wayland/shm_buffer.h"
#include "backend/wayland/tiled_surface.h"
#include "platform/backend.h"

struct wl_surface;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct zwp_idle_inhibitor_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;

namespace platform::wayland {

class OutputSurfaces {
public:
    OutputSurfaces();
    OutputSurfaces(const OutputSurfaces&) = delete;
    OutputSurfaces& operator=(const OutputSurfaces&) = delete;
    ~OutputSurfaces();

    // A surface over every output of the connection; `desktop` is where the
    // screen's pixel (0, 0) lies, `scale` the enlargement in logical pixels.
    // With `layers` they are layer surfaces, else full-screen toplevels.
    // False with the reason when not one can be made.
    bool Open(Connection& connection, const std::string& title, const std::string& appId, DesktopRect desktop,
              int scale, const ScreenSpec& screen, bool layers, std::string& error);
    void Close();

    // Shows the screen's changes inside `dirty` on every output.
    void Present(const ScreenPixels& screen, const RECT& dirty);
    // The screen pixel under a point of one of these surfaces (surface
    // coordinates); false when the surface is not one of them.
    bool ScreenPoint(wl_surface* surface, double x, double y, POINT& point) const;
    // Surfaces for the outputs that came since, none for those removed.
    void FollowOutputs();
    // Every surface the compositor closed, with outputs still there.
    bool AllClosed() const;
    // Whether a surface waits for a buffer back to draw what changed.
    bool Waiting() const;

private:
    struct Cover;
    // A surface over `output` once the compositor has described it.
    void MakeCover(Output& output);
    void Destroy(Cover& cover);
    void Configure(Cover& cover, int width, int height);
    void Draw(Cover& cover);
    RECT ScreenAreaOf(const Cover& cover) const;

    Connection* m_connection{nullptr};
    std::string m_title;
    std::string m_appId;
    bool m_layers{false};
    DesktopRect m_desktop;
    int m_scale{1};
    ScreenSpec m_screen;
    std::vector<std::unique_ptr<Cover>> m_covers;
    desktop::ScreenUpdate m_update;  // what every surface shows, to draw only what changed
    desktop::DeviceFormat m_format;
    ScreenPixels m_lastScreen;         // the platform's screen, valid while it runs
    bool m_compositorEnlarges{false};  // screen-sized buffers, enlarged by the compositor
};

}  // namespace platform::wayland

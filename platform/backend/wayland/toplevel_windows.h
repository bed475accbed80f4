// The platform's top-level windows each as a toplevel of the desktop (the
// configuration mode): at their size in the output's scale, with the caption
// and frame the platform draws (the compositor is asked to draw none), the
// caption dragging the toplevel through the compositor's own move. Wayland
// tells a client nothing of where its toplevels are and lets it choose none:
// the compositor places them. The platform's places of its windows then only
// keep them apart, so that no window's pixels on the platform's screen lie
// under another's: a window opened over another one is moved to a free place.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/desktop/screen_update.h"
#include "backend/wayland/connection.h"
#include "backend/wayland/shm_buffer.h"
#include "platform/backend.h"

struct wl_seat;
struct wl_surface;

namespace platform::wayland {

// The moves (WindowMoved requests) that keep the windows (front first) apart
// on a screen of that size: from the back, each window that overlaps one
// behind it goes to the first free place, row by row in steps of a few
// pixels; one that fits nowhere stays.
std::vector<InputEvent> MovesKeepingApart(const std::vector<TopLevelWindow>& windows, int screenWidth,
                                          int screenHeight);

class ToplevelWindows {
public:
    ToplevelWindows();
    ToplevelWindows(const ToplevelWindows&) = delete;
    ToplevelWindows& operator=(const ToplevelWindows&) = delete;
    ~ToplevelWindows();

    // `scale`: the enlargement of the screen, in logical pixels.
    void Open(Connection& connection, const std::string& title, const std::string& appId, int scale,
              const ScreenSpec& screen);
    void Close();

    // Makes, resizes, retitles and closes toplevels to match.
    void Update(const std::vector<TopLevelWindow>& windows);
    // Shows the screen's changes inside `dirty` in the windows they fall in.
    void Present(const ScreenPixels& screen, const RECT& dirty);

    // The screen pixel under a point of one of these toplevels.
    bool ScreenPoint(wl_surface* surface, double x, double y, POINT& point) const;
    // A left button pressed on a caption starts the compositor's move of its
    // toplevel; true when it did.
    bool Press(wl_surface* surface, POINT point, uint32_t serial, wl_seat* seat);
    // The desktop's requests (close a window) and the moves that keep the
    // windows apart, oldest first.
    bool NextRequest(InputEvent& event);
    bool HasRequests() const { return !m_requests.empty(); }

private:
    struct Shown;
    void Configure(Shown& shown);
    void Draw(Shown& shown);

    Connection* m_connection{nullptr};
    std::string m_title;
    std::string m_appId;
    int m_scale{1};
    ScreenSpec m_screen;
    std::map<HWND, std::unique_ptr<Shown>> m_shown;
    HWND m_front{0};
    std::deque<InputEvent> m_requests;
    desktop::ScreenUpdate m_update;
    desktop::DeviceFormat m_format;
    ScreenPixels m_lastScreen;
};

}  // namespace platform::wayland

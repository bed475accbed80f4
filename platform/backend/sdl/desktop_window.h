// One borderless window above every other on the desktop, showing the platform's
// screen enlarged by an integer scale with sharp pixels. It draws into the
// X window directly through a small row buffer (x11_desktop), elsewhere into
// the window's own SDL surface; never through GL. Only the rectangles that
// changed are enlarged and sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "backend/desktop/screen_update.h"
#include "backend/sdl/x11_desktop.h"
#include "platform/backend.h"

namespace platform::sdl {

using desktop::DeviceFormat;
using desktop::DevicePixels;
using desktop::EnlargeArea;
using desktop::PaletteMap;

// The whole desktop: the union of SDL's displays, and the X root window where
// Xinerama joins several screens into one output.
SDL_Rect DesktopBounds();

class DesktopWindow {
public:
    DesktopWindow() = default;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    ~DesktopWindow() { Close(); }

    // Opens the window over `area` of the desktop, showing a screen of `screen`'s
    // size enlarged `scale` times; false with the reason in `error`. With
    // `holdDesktop` the window holds the desktop as a screen saver must (on X11:
    // out of the window manager's hands, keyboard and pointer grabbed, kept on
    // top; see X11DesktopHold).
    bool Open(const std::string& title, const SDL_Rect& area, int scale, const ScreenSpec& screen, bool holdDesktop,
              std::string& error);
    // With `holdDesktop`: the window shows only once it holds the keyboard,
    // tried for this many seconds (0: shown at once). Set before Open; after
    // an Open that failed for it, KeyboardRefused tells so.
    void SetKeyboardFirst(int seconds) { m_keyboardFirstSeconds = seconds; }
    bool KeyboardRefused() const { return m_keyboardRefused; }
    void Close();

    // Shows the screen's pixels inside `dirty` (the whole screen the first
    // time, after an exposure and after a change of the palette): of `dirty`,
    // only the tiles that differ from what the window shows.
    void Present(const ScreenPixels& screen, const RECT& dirty);
    // The window was uncovered or its surface replaced: shows the last screen
    // presented again, whole.
    void Exposed();

    // An SDL_SYSWMEVENT's message, for the hold on the desktop.
    void HandleSystemEvent(const void* message) { m_hold.HandleEvent(message); }
    // Retries a part of the hold on the desktop that was refused or lost.
    void KeepHold() { m_hold.Keep(); }

    // Waits until the display has drawn everything sent to it.
    void Finish() { m_x11.Sync(); }

    // A window position in the screen's pixels, clamped to the screen.
    POINT ScreenPoint(int windowX, int windowY) const;
    // Moves the pointer to the middle of a screen pixel (clamped to the screen);
    // returns the pixel.
    POINT WarpPointer(POINT to);

    SDL_Window* Handle() const { return m_window; }
    uint32_t Id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

private:
    // The window's SDL surface, and its format in m_format; nullptr when SDL
    // has none. Not used while the X presenter is open.
    SDL_Surface* Surface();
    void PresentThroughSurface(SDL_Surface* surface, const ScreenPixels& screen, const std::vector<RECT>& parts);

    ScreenSpec m_screen;
    int m_scale{1};
    SDL_Window* m_window{nullptr};
    SDL_Surface* m_surface{nullptr};  // SDL's, valid until the window changes size
    Uint32 m_surfaceFormat{SDL_PIXELFORMAT_UNKNOWN};
    DeviceFormat m_format;
    X11Presenter m_x11;
    X11DesktopHold m_hold;
    bool m_sdlGrabbed{false};  // SDL's own grabs taken (no X11 hold)
    int m_keyboardFirstSeconds{0};
    bool m_keyboardRefused{false};
    desktop::ScreenUpdate m_update;  // what the window shows, to send only what changed
    ScreenPixels m_lastScreen;       // the platform's screen, valid while it runs
};

}  // namespace platform::sdl

// One borderless window above every other on the desktop, showing the platform's
// screen (or a part of it) enlarged by an integer scale with sharp pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::sdl {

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
    // size enlarged `scale` times; false with the reason in `error`.
    bool Open(const std::string& title, const SDL_Rect& area, int scale, const ScreenSpec& screen,
              std::string& error);
    void Close();

    // Shows the screen's pixels inside `dirty` (the whole screen after an
    // exposure or a palette change).
    void Present(const ScreenPixels& screen, const RECT& dirty);
    // The window must be shown whole again (it was uncovered).
    void Exposed() { m_presentedOnce = false; }

    // A window position in the screen's pixels, clamped to the screen.
    POINT ScreenPoint(int windowX, int windowY) const;
    // Moves the pointer to the middle of a screen pixel (clamped to the screen);
    // returns the pixel.
    POINT WarpPointer(POINT to);

    SDL_Window* Handle() const { return m_window; }
    uint32_t Id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

private:
    void ConvertRows(const ScreenPixels& screen, const SDL_Rect& area);

    ScreenSpec m_screen;
    int m_scale{1};
    SDL_Window* m_window{nullptr};
    SDL_Renderer* m_renderer{nullptr};
    SDL_Texture* m_texture{nullptr};
    std::vector<uint32_t> m_rgb;  // the whole screen as ARGB, rows of m_screen.width
    PaletteColor m_lastPalette[256]{};
    bool m_presentedOnce{false};
};

}  // namespace platform::sdl

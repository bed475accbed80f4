// The platform's top-level windows each as a window of the desktop (the
// configuration mode): borderless SDL windows at the windows' places and sizes,
// enlarged by the scale, that show their part of the platform's screen. The
// platform draws the caption and frame; the caption drags the desktop window
// (SDL's hit test), and the move comes back to the platform as WindowMoved.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "platform/backend.h"

namespace platform::sdl {

using desktop::DeviceFormat;
using desktop::DevicePixels;
using desktop::EnlargeArea;
using desktop::PaletteMap;

class TopLevelWindows {
public:
    TopLevelWindows() = default;
    TopLevelWindows(const TopLevelWindows&) = delete;
    TopLevelWindows& operator=(const TopLevelWindows&) = delete;
    ~TopLevelWindows() { Close(); }

    // `origin`: where the platform's screen pixel (0, 0) lies on the desktop.
    void Open(const std::string& title, SDL_Point origin, int scale, const ScreenSpec& screen);
    void Close();

    // Makes, moves, sizes, retitles, restacks and closes desktop windows to match.
    void Update(const std::vector<TopLevelWindow>& windows);
    // Shows the screen's pixels inside `dirty` in every window they fall in.
    void Present(const ScreenPixels& screen, const RECT& dirty);

    // An SDL event of one of these windows as the platform's input; false when
    // it means nothing to the platform.
    bool Translate(const SDL_Event& sdl, InputEvent& event);

    // Moves the pointer to a screen pixel, in the window under it; returns it.
    POINT WarpPointer(POINT to);

private:
    struct Shown {
        TopLevelWindow window;
        SDL_Window* sdl{nullptr};
        SDL_Surface* surface{nullptr};
        Uint32 surfaceFormat{SDL_PIXELFORMAT_UNKNOWN};
        DeviceFormat format;
        PaletteMap palette;
        bool paletteMapped{false};
        bool presentedOnce{false};
        int scale{1};
    };

    Shown* ByWindowId(Uint32 id);
    SDL_Surface* SurfaceOf(Shown& shown);
    void PresentIn(Shown& shown, const ScreenPixels& screen, RECT area);
    static SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* point, void* data);

    std::string m_title;
    SDL_Point m_origin{};
    int m_scale{1};
    ScreenSpec m_screen;
    std::map<HWND, std::unique_ptr<Shown>> m_shown;
    std::vector<HWND> m_order;  // front first, as last restacked
    ScreenPixels m_lastScreen;
    PaletteColor m_lastPalette[256]{};
};

}  // namespace platform::sdl

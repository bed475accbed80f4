// The desktop window and its presentation.
#include "backend/sdl/desktop_window.h"

#include <algorithm>
#include <cstring>

#include "backend/sdl/x11_desktop.h"

namespace platform::sdl {

SDL_Rect DesktopBounds() {
    SDL_Rect desktop{};
    SDL_GetDisplayBounds(0, &desktop);
    int displays = SDL_GetNumVideoDisplays();
    for (int i = 1; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) SDL_UnionRect(&desktop, &bounds, &desktop);
    }
    // An X server whose screens are joined by Xinerama shows them as one output
    // while its root window spans them all; the root's size is then the desktop.
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect root{};
    if (driver && std::strcmp(driver, "x11") == 0 && X11RootSize(root.w, root.h))
        SDL_UnionRect(&desktop, &root, &desktop);
    return desktop;
}

bool DesktopWindow::Open(const std::string& title, const SDL_Rect& area, int scale, const ScreenSpec& screen,
                         std::string& error) {
    m_screen = screen;
    m_scale = scale;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                   SDL_WINDOW_INPUT_GRABBED | SDL_WINDOW_SHOWN;
    // One output that is the whole area: full screen on it. Several: one
    // borderless window across all of them.
    SDL_Rect first{};
    SDL_GetDisplayBounds(0, &first);
    if (SDL_RectEquals(&first, &area)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(title.c_str(), area.x, area.y, area.w, area.h, flags);
    if (!m_window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);

    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        error = SDL_GetError();
        return false;
    }
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  m_screen.width, m_screen.height);
    if (!m_texture) {
        error = SDL_GetError();
        return false;
    }
    m_rgb.assign(static_cast<size_t>(m_screen.width) * m_screen.height, 0xFF000000u);
    SDL_UpdateTexture(m_texture, nullptr, m_rgb.data(), m_screen.width * 4);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
    return true;
}

void DesktopWindow::Close() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) {
        SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
        SDL_DestroyWindow(m_window);
    }
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
}

POINT DesktopWindow::ScreenPoint(int windowX, int windowY) const {
    POINT p;
    p.x = static_cast<int16_t>(std::clamp(windowX / m_scale, 0, m_screen.width - 1));
    p.y = static_cast<int16_t>(std::clamp(windowY / m_scale, 0, m_screen.height - 1));
    return p;
}

void DesktopWindow::ConvertRows(const ScreenPixels& screen, const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        uint32_t* out = m_rgb.data() + static_cast<size_t>(y) * m_screen.width;
        for (int x = area.x; x < area.x + area.w; ++x) {
            uint32_t rgb;
            if (screen.mode == ColorMode::TrueColor) {
                std::memcpy(&rgb, row + x * 4, 4);
            } else {
                const PaletteColor& c = screen.palette[row[x]];
                rgb = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            }
            out[x] = 0xFF000000u | (rgb & 0x00FFFFFFu);
        }
    }
}

void DesktopWindow::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    SDL_Rect area{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
    // A change of the system palette recolours every pixel on a palette screen.
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        area = SDL_Rect{0, 0, m_screen.width, m_screen.height};
    }
    SDL_Rect whole{0, 0, m_screen.width, m_screen.height};
    if (!m_presentedOnce) area = whole;
    if (!SDL_IntersectRect(&area, &whole, &area)) return;
    ConvertRows(screen, area);
    SDL_UpdateTexture(m_texture, &area, m_rgb.data() + static_cast<size_t>(area.y) * m_screen.width + area.x,
                      m_screen.width * 4);
    SDL_Rect target{0, 0, m_screen.width * m_scale, m_screen.height * m_scale};
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
    m_presentedOnce = true;
}

POINT DesktopWindow::WarpPointer(POINT to) {
    POINT clipped;
    clipped.x = static_cast<int16_t>(std::clamp<int>(to.x, 0, m_screen.width - 1));
    clipped.y = static_cast<int16_t>(std::clamp<int>(to.y, 0, m_screen.height - 1));
    SDL_WarpMouseInWindow(m_window, clipped.x * m_scale + m_scale / 2, clipped.y * m_scale + m_scale / 2);
    return clipped;
}

}  // namespace platform::sdl

// The desktop window and its presentation.
#include "backend/sdl/desktop_window.h"

#include <algorithm>
#include <cstring>

#include "backend/sdl/x11_desktop.h"

namespace platform::sdl {

// Keeps one borderless window showing the platform's screen enlarged by a whole factor, drawn
// through the X presenter when that opens and through the window's SDL surface otherwise. Open
// picks the path and records the screen size and scale that Present and the pointer conversions
// rely on, so it has to come first. Present asks m_update which parts changed, sends them, and
// then reports them as sent. An exposure or a replaced surface makes m_update forget what the
// window shows, so the next picture goes out whole.
SDL_Rect DesktopBounds() {
    SDL_Rect desktop{};
    SDL_GetDisplayBounds(0, &desktop);
    int displays = SDL_GetNumVideoDisplays();
    // Display 0 already seeds the union, so the loop starts at 1. Two 1920 by 1080 displays at x 0
    // and x 1920 give 3840 by 1080.
    for (int i = 1; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) SDL_UnionRect(&desktop, &bounds, &desktop);
    }
    // An X server whose screens are joined by Xinerama shows them as one output
    // while its root window spans them all; the root's size is then the desktop.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Only the size is asked for; x and y stay 0, the root window's own origin.
    SDL_Rect root{};
    if (driver && std::strcmp(driver, "x11") == 0 && X11RootSize(root.w, root.h))
        SDL_UnionRect(&desktop, &root, &desktop);
    return desktop;
}

bool DesktopWindow::Open(const std::string& title, const SDL_Rect& area, int scale, const ScreenSpec& screen,
                         bool holdDesktop, std::string& error) {
    m_screen = screen;
    m_scale = scale;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_SHOWN;
    SDL_Rect first{};
    SDL_GetDisplayBounds(0, &first);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onX11 = driver && std::strcmp(driver, "x11") == 0;
    const bool keyboardFirst = holdDesktop && m_keyboardFirstSeconds > 0;
    if (keyboardFirst) flags = (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
    if (holdDesktop && onX11) {
        // Out of the window manager's hands: placed and stacked by us alone.
        SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    } else if (holdDesktop || SDL_RectEquals(&first, &area)) {
        // Elsewhere (Wayland) the saver's only way over the desktop is full
        // screen; so is one output that is the whole area.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_window = SDL_CreateWindow(title.c_str(), area.x, area.y, area.w, area.h, flags);
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0");
    if (!m_window) {
        error = SDL_GetError();
        return false;
    }
    // Something to draw in before anything is held: a window that cannot be
    // drawn in is destroyed as it is, never grabbed or shown. The X presenter
    // clears the window black and gives it a black background.
    m_update.AssumeBlackWindow(false);
    if (m_x11.Open(m_window)) {
        m_format = m_x11.Format();
        m_update.AssumeBlackWindow(true);
    } else if (SDL_Surface* surface = Surface()) {
        // Black from the start: the module draws only once its calibration is done.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(m_window);
    } else {
        error = std::string("no surface to draw in: ") + SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        m_surface = nullptr;
        return false;
    }
    if (keyboardFirst) {
        const std::string why = X11DesktopHold::TakeKeyboardFirst(m_window, m_keyboardFirstSeconds);
        if (!why.empty()) {
            error = why + "; nothing was shown";
            m_keyboardRefused = true;
            return false;
        }
        SDL_ShowWindow(m_window);
    }
    // Where SDL's display is not X11, SDL's own grabs are all there is.
    if (holdDesktop && !m_hold.Start(m_window)) {
        SDL_SetWindowGrab(m_window, SDL_TRUE);
        SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
        m_sdlGrabbed = true;
    }
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);
    return true;
}

void DesktopWindow::Close() {
    m_x11.Close();
    m_hold.Stop();
    if (m_window) {
        if (m_sdlGrabbed) {
            SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
            SDL_SetWindowGrab(m_window, SDL_FALSE);
        }
        SDL_DestroyWindow(m_window);
    }
    m_sdlGrabbed = false;
    m_window = nullptr;
    m_surface = nullptr;
    m_surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
    m_lastScreen = ScreenPixels{};
    m_update.ForgetFormat();
}

// Asks SDL for the surface on every call, because SDL may have replaced it. A new pointer only
// forgets the picture; a new pixel format also refills m_format and forgets the mapped colours.
SDL_Surface* DesktopWindow::Surface() {
    SDL_Surface* surface = m_window ? SDL_GetWindowSurface(m_window) : nullptr;
    if (!surface) return nullptr;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel < 2 || f->BytesPerPixel > 4) {
        // Set as SDL's error so that Open can report it through SDL_GetError like a failure of SDL
        // itself.
        SDL_SetError("the window's pixels have %d bytes", f->BytesPerPixel);
        return nullptr;
    }
    if (surface != m_surface) {
        // SDL makes a new surface when the window's size changes: draw it whole.
        m_surface = surface;
        m_update.Forget();
    }
    if (f->format != m_surfaceFormat) {
        // A new format (the first surface, or one SDL made anew): everything is
        // mapped and drawn again.
        m_surfaceFormat = f->format;
        // SDL drops a channel's loss in low bits and then moves it left by its shift: in RGB565,
        // red 200 with loss 3 and shift 11 becomes 25 << 11 = 51200.
        m_format.bytesPerPixel = f->BytesPerPixel;
        m_format.redShift = f->Rshift;
        m_format.greenShift = f->Gshift;
        m_format.blueShift = f->Bshift;
        m_format.redLoss = f->Rloss;
        m_format.greenLoss = f->Gloss;
        m_format.blueLoss = f->Bloss;
        m_format.opaque = f->Amask;
        m_update.ForgetFormat();
    }
    return surface;
}

// At scale 3 on a screen 640 wide, window x 1000 gives 333, and 2000 gives 666, clamped to 639.
// The screen must be at least 1 by 1 for the clamp's bounds to be in order.
POINT DesktopWindow::ScreenPoint(int windowX, int windowY) const {
    POINT p;
    p.x = static_cast<int16_t>(std::clamp(windowX / m_scale, 0, m_screen.width - 1));
    p.y = static_cast<int16_t>(std::clamp(windowY / m_scale, 0, m_screen.height - 1));
    return p;
}

void DesktopWindow::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    SDL_Surface* surface = nullptr;
    if (!m_x11.IsOpen() && !(surface = Surface())) return;
    m_lastScreen = screen;
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, m_format);
    if (parts.empty()) return;
    if (m_x11.IsOpen())
        m_x11.Send(screen, parts, m_scale, m_update.Palette(), m_update.First());
    else
        PresentThroughSurface(surface, screen, parts);
    m_update.Sent();
}

void DesktopWindow::PresentThroughSurface(SDL_Surface* surface, const ScreenPixels& screen,
                                          const std::vector<RECT>& parts) {
    // The enlarged screen may not fill the window: 1366 columns at scale 4 hold 341 pixels, or
    // 1364 columns, and the 2 left over stay black.
    if (m_update.First()) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    DevicePixels target{static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h, 0, 0};
    std::vector<SDL_Rect> changed;
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    for (const RECT& part : parts) {
        EnlargeArea(screen, part, m_scale, m_format, m_update.Palette(), target);
        SDL_Rect rect{part.left * m_scale, part.top * m_scale, (part.right - part.left) * m_scale,
                      (part.bottom - part.top) * m_scale};
        // Clipped to the surface; a part wholly outside it is left out of the update.
        if (SDL_IntersectRect(&rect, &bounds, &rect)) changed.push_back(rect);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // The first time the black margin has to reach the display as well, so the whole surface
    // replaces the list of parts.
    if (m_update.First()) changed.assign(1, bounds);
    if (!changed.empty()) SDL_UpdateWindowSurfaceRects(m_window, changed.data(), static_cast<int>(changed.size()));
}

void DesktopWindow::Exposed() {
    m_update.Forget();
    // The empty rectangle is enough: after Forget the whole screen is drawn whatever `dirty` says.
    if (m_lastScreen.bits) Present(m_lastScreen, RECT{0, 0, 0, 0});
}

POINT DesktopWindow::WarpPointer(POINT to) {
    POINT clipped;
    clipped.x = static_cast<int16_t>(std::clamp<int>(to.x, 0, m_screen.width - 1));
    clipped.y = static_cast<int16_t>(std::clamp<int>(to.y, 0, m_screen.height - 1));
    // Aims at the middle of the enlarged pixel: pixel 10 at scale 3 goes to 31, which ScreenPoint
    // turns back into 10.
    SDL_WarpMouseInWindow(m_window, clipped.x * m_scale + m_scale / 2, clipped.y * m_scale + m_scale / 2);
    return clipped;
}

}  // namespace platform::sdl

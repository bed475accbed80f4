// The platform's top-level windows as windows of the desktop.
#include "backend/sdl/top_level_windows.h"

#include <algorithm>
#include <cstring>

#include "backend/sdl/x11_desktop.h"

namespace platform::sdl {

// Mirrors a list of platform windows as borderless desktop windows and turns their SDL events back
// into platform input. Open sets the origin and scale that map screen pixels to desktop positions;
// the scale must be at least 1, as positions are divided by it. Update then matches the desktop
// windows to the list, and Present draws the part of the screen each one covers. Both share the
// map of shown windows and the last screen presented, from which new, resized or uncovered windows
// are redrawn. Translate and WarpPointer convert positions between the two coordinate systems, and
// Close drops windows and screen together.
void TopLevelWindows::Open(const std::string& title, SDL_Point origin, int scale, const ScreenSpec& screen) {
    m_title = title;
    m_origin = origin;
    m_scale = scale;
    m_screen = screen;
}

void TopLevelWindows::Close() {
    // The SDL windows go before their entries, since the hit test registered with SDL holds a
    // pointer to the entry. Their surfaces belong to SDL and go with them.
    for (auto& [hwnd, shown] : m_shown)
        if (shown->sdl) SDL_DestroyWindow(shown->sdl);
    m_shown.clear();
    m_order.clear();
    // Forgets the pixels too, so an Update after a reopening does not draw from the former screen.
    m_lastScreen = ScreenPixels{};
}

// SDL reports the point in device pixels from the window's corner, while the caption is in
// platform pixels. At scale 3, point (10, 7) is pixel (3, 2). The right and bottom edges are
// outside the caption.
SDL_HitTestResult TopLevelWindows::HitTest(SDL_Window*, const SDL_Point* point, void* data) {
    const Shown* shown = static_cast<const Shown*>(data);
    const RECT& c = shown->window.caption;
    int x = point->x / shown->scale, y = point->y / shown->scale;
    bool inCaption = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
    return inCaption ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

void TopLevelWindows::Update(const std::vector<TopLevelWindow>& windows) {
    // Gone or hidden windows close.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // Windows are matched by handle, so a hidden window that returns to the list gets a new
        // desktop window.
        bool still =
            std::any_of(windows.begin(), windows.end(), [&](const TopLevelWindow& w) { return w.hwnd == it->first; });
        if (still) {
            ++it;
            continue;
        }
        if (it->second->sdl) SDL_DestroyWindow(it->second->sdl);
        it = m_shown.erase(it);
    }
    for (const TopLevelWindow& w : windows) {
        // With origin (100, 50) and scale 2, a window at (25, 10) is placed at (150, 70).
        int x = m_origin.x + w.rect.left * m_scale, y = m_origin.y + w.rect.top * m_scale;
        // An empty rectangle still gives a window of one device pixel, as SDL needs a positive
        // size.
        int width = std::max(1, (w.rect.right - w.rect.left) * m_scale);
        int height = std::max(1, (w.rect.bottom - w.rect.top) * m_scale);
        auto& slot = m_shown[w.hwnd];
        if (!slot) {
            // The entry is allocated on its own, so its address, given to the hit test below,
            // stays the same while the map changes.
            slot = std::make_unique<Shown>();
            slot->scale = m_scale;
            slot->window = w;
            std::string title = w.title.empty() ? m_title : w.title;
            slot->sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
            if (slot->sdl) {
                SDL_SetWindowHitTest(slot->sdl, HitTest, slot.get());
                SDL_RaiseWindow(slot->sdl);
            }
            // If creation failed, the entry stays with a null window, which the other methods
            // skip; it is not tried again while the handle remains listed.
            continue;
        }
        Shown& shown = *slot;
        if (!shown.sdl) continue;
        // A reference into the entry, so the comparisons below must come before the entry takes
        // over the new state.
        const RECT& old = shown.window.rect;
        if (old.left != w.rect.left || old.top != w.rect.top) SDL_SetWindowPosition(shown.sdl, x, y);
        if (old.right - old.left != w.rect.right - w.rect.left || old.bottom - old.top != w.rect.bottom - w.rect.top) {
            SDL_SetWindowSize(shown.sdl, width, height);
            // The resized window has no valid contents yet, so the next PresentIn draws all of it.
            shown.presentedOnce = false;
        }
        if (shown.window.title != w.title)
            SDL_SetWindowTitle(shown.sdl, w.title.empty() ? m_title.c_str() : w.title.c_str());
        shown.window = w;
    }
    // The desktop stacks them as the platform does: raised from the back.
    std::vector<HWND> order;
    for (const TopLevelWindow& w : windows) order.push_back(w.hwnd);
    // Restacks only on a change; otherwise each Update would raise these windows over other
    // programs and take the keyboard again.
    if (order != m_order) {
        // For the order A, B, C (front first) this raises C, B, then A, which ends on top. The
        // loop above made an entry for each handle, so the lookups add none.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (Shown* s = m_shown[*it].get(); s && s->sdl) SDL_RaiseWindow(s->sdl);
        // The keyboard goes with the window in front, also where no window manager
        // hands it on (a dialog that closes leaves it to the one under it).
        if (!order.empty())
            if (Shown* front = m_shown[order.front()].get(); front && front->sdl) X11FocusWindow(front->sdl);
        m_order = order;
    }
    // The empty area draws nothing in windows that are up to date; those with presentedOnce unset
    // replace it with their whole rectangle.
    if (m_lastScreen.bits) Present(m_lastScreen, RECT{0, 0, 0, 0});
}

// Returns nullptr for windows that are not ours, and for events still queued when their window was
// destroyed.
TopLevelWindows::Shown* TopLevelWindows::ByWindowId(Uint32 id) {
    for (auto& [hwnd, shown] : m_shown)
        if (shown->sdl && SDL_GetWindowID(shown->sdl) == id) return shown.get();
    return nullptr;
}

// Asks SDL each time, because a resize can replace the surface. The cached format is rebuilt when
// the pointer or pixel format changes, which also forces a new palette map and a full redraw.
// Surfaces of one byte per pixel are refused.
SDL_Surface* TopLevelWindows::SurfaceOf(Shown& shown) {
    SDL_Surface* surface = SDL_GetWindowSurface(shown.sdl);
    if (!surface) return nullptr;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel < 2 || f->BytesPerPixel > 4) return nullptr;
    if (surface != shown.surface || f->format != shown.surfaceFormat) {
        shown.surface = surface;
        shown.surfaceFormat = f->format;
        shown.format.bytesPerPixel = f->BytesPerPixel;
        shown.format.redShift = f->Rshift;
        shown.format.greenShift = f->Gshift;
        shown.format.blueShift = f->Bshift;
        shown.format.redLoss = f->Rloss;
        shown.format.greenLoss = f->Gloss;
        shown.format.blueLoss = f->Bloss;
        shown.format.opaque = f->Amask;
        shown.paletteMapped = false;
        shown.presentedOnce = false;
    }
    return surface;
}

void TopLevelWindows::PresentIn(Shown& shown, const ScreenPixels& screen, RECT area) {
    SDL_Surface* surface = SurfaceOf(shown);
    if (!surface) return;
    // Must precede the choice of area below: a new palette can change the colour of pixels outside
    // the dirty part, so the whole window is redrawn.
    if (screen.mode != ColorMode::TrueColor && screen.palette && !shown.paletteMapped) {
        shown.palette.Build(screen.palette, shown.format);
        shown.paletteMapped = true;
        shown.presentedOnce = false;
    }
    const RECT& r = shown.window.rect;
    if (!shown.presentedOnce) area = r;
    area.left = std::max(area.left, r.left);
    area.top = std::max(area.top, r.top);
    area.right = std::min(area.right, r.right);
    area.bottom = std::min(area.bottom, r.bottom);
    if (area.left >= area.right || area.top >= area.bottom) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The last two values place the surface's corner in the enlarged screen: a window at (10, 20)
    // with scale 3 starts at (30, 60).
    DevicePixels target{static_cast<uint8_t*>(surface->pixels),
                        surface->pitch,
                        surface->w,
                        surface->h,
                        r.left * shown.scale,
                        r.top * shown.scale};
    EnlargeArea(screen, area, shown.scale, shown.format, shown.palette, target);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Relative to the window again: in that window, area (12, 25) to (14, 26) becomes position (6,
    // 15), size 6 by 3.
    SDL_Rect changed{(area.left - r.left) * shown.scale, (area.top - r.top) * shown.scale,
                     (area.right - area.left) * shown.scale, (area.bottom - area.top) * shown.scale};
    SDL_UpdateWindowSurfaceRects(shown.sdl, &changed, 1);
    shown.presentedOnce = true;
}

void TopLevelWindows::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits) return;
    // Kept for redrawing from Update and on exposure, so what the screen's pointers refer to must
    // stay valid until the next Present or Close.
    m_lastScreen = screen;
    RECT area = dirty;
    // Compares contents, not pointers, so a palette changed in place is noticed. The palette must
    // hold 256 entries.
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        for (auto& [hwnd, shown] : m_shown) shown->paletteMapped = false;
    }
    for (auto& [hwnd, shown] : m_shown)
        if (shown->sdl) PresentIn(*shown, screen, area);
}

// On false the event may already be partly filled, as with an unknown mouse button, so the caller
// must not use it.
bool TopLevelWindows::Translate(const SDL_Event& sdl, InputEvent& event) {
    // Clamps to the screen, not the window, since a drag can leave the window: at left 100 and
    // scale 2, x = -7 gives 97.
    auto toScreen = [&](Shown& shown, int x, int y) {
        POINT p;
        p.x = static_cast<int16_t>(std::clamp(shown.window.rect.left + x / shown.scale, 0, m_screen.width - 1));
        p.y = static_cast<int16_t>(std::clamp(shown.window.rect.top + y / shown.scale, 0, m_screen.height - 1));
        return p;
    };
    switch (sdl.type) {
    case SDL_MOUSEMOTION: {
        Shown* shown = ByWindowId(sdl.motion.windowID);
        if (!shown) return false;
        POINT p = toScreen(*shown, sdl.motion.x, sdl.motion.y);
        event.kind = InputEvent::Kind::MouseMove;
        event.x = p.x;
        event.y = p.y;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Shown* shown = ByWindowId(sdl.button.windowID);
        if (!shown) return false;
        POINT p = toScreen(*shown, sdl.button.x, sdl.button.y);
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.x = p.x;
        event.y = p.y;
        switch (sdl.button.button) {
        case SDL_BUTTON_LEFT: event.button = 0; return true;
        case SDL_BUTTON_RIGHT: event.button = 1; return true;
        case SDL_BUTTON_MIDDLE: event.button = 2; return true;
        default: return false;
        }
    }
    case SDL_WINDOWEVENT: {
        Shown* shown = ByWindowId(sdl.window.windowID);
        if (!shown) return false;
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            event.kind = InputEvent::Kind::CloseRequest;
            event.hwnd = shown->window.hwnd;
            return true;
        case SDL_WINDOWEVENT_MOVED: {
            // Moved by the desktop (the caption dragged): the platform follows.
            int16_t x = static_cast<int16_t>((sdl.window.data1 - m_origin.x) / shown->scale);
            int16_t y = static_cast<int16_t>((sdl.window.data2 - m_origin.y) / shown->scale);
            // Positions set by Update come back as this event too; they equal the stored rectangle
            // and end here, so no move echoes back and forth.
            if (x == shown->window.rect.left && y == shown->window.rect.top) return false;
            event.kind = InputEvent::Kind::WindowMoved;
            event.hwnd = shown->window.hwnd;
            event.x = x;
            event.y = y;
            return true;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Redrawn here from the last screen, so the platform needs no event for it.
            shown->presentedOnce = false;
            if (m_lastScreen.bits) PresentIn(*shown, m_lastScreen, RECT{0, 0, 0, 0});
            return false;
        default: return false;
        }
    }
    default: return false;
    }
}

POINT TopLevelWindows::WarpPointer(POINT to) {
    POINT clipped{static_cast<int16_t>(std::clamp<int>(to.x, 0, m_screen.width - 1)),
                  static_cast<int16_t>(std::clamp<int>(to.y, 0, m_screen.height - 1))};
    for (auto& [hwnd, shown] : m_shown) {
        const RECT& r = shown->window.rect;
        if (shown->sdl && clipped.x >= r.left && clipped.x < r.right && clipped.y >= r.top && clipped.y < r.bottom) {
            // Aims at the middle of the enlarged pixel: at scale 3, pixel 4 of the window becomes
            // 13, within 12 to 14, and Translate divides it back to 4.
            SDL_WarpMouseInWindow(shown->sdl, (clipped.x - r.left) * m_scale + m_scale / 2,
                                  (clipped.y - r.top) * m_scale + m_scale / 2);
            break;
        }
    }
    return clipped;
}

}  // namespace platform::sdl

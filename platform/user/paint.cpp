// Invalid areas: each window keeps the bounding rectangle of what needs painting
// (client coordinates) and whether it must be erased first; WM_PAINT is made from
// it when the queue is otherwise empty.
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

// Gathers what must be repainted and hands it to the painting code. Areas grow in AddUpdate,
// shrink in ValidateRect and are emptied by TakeUpdateRect, while frames have a separate flag
// served by PaintFramesIfNeeded. Whoever sends WM_PAINT clears updateTaken first and drops the
// area afterwards if it is still clear, so a procedure that ignores the message is not asked
// forever. Handlers may destroy windows, so pointers are looked up again from the handle after a
// send.
RECT ClientBounds(const Window& w) {
    RECT c = ClientRectOnScreenOf(w);
    return RECT{0, 0, static_cast<int16_t>(c.right - c.left), static_cast<int16_t>(c.bottom - c.top)};
}

void InvalidateTree(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    AddUpdate(*w, ClientBounds(*w), true);
    if (HasFrame(*w)) w->frameUpdate = true;
    for (HWND c : w->children) InvalidateTree(c);
}

// Searches depth first with the parent before its children, so that children paint over it. A
// hidden window ends the search of its whole subtree. The filter limits which window is returned,
// not which ones are searched.
HWND FirstToPaint(HWND hwnd, HWND filter) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    if (w->hasUpdate && (filter == 0 || filter == hwnd)) return hwnd;
    for (HWND c : w->children)
        if (HWND found = FirstToPaint(c, filter)) return found;
    return 0;
}

}  // namespace

void AddUpdate(Window& w, const RECT& clientRect, bool erase) {
    RECT bounds = ClientBounds(w);
    RECT r;
    // An area wholly outside the client changes nothing, so hasUpdate is not set for an empty
    // rectangle.
    if (!IntersectRect(&r, &clientRect, &bounds)) return;
    if (w.hasUpdate) {
        // The union may cover more than was asked: (0,0,10,10) with (50,50,60,60) becomes
        // (0,0,60,60).
        UnionRect(&w.update, &w.update, &r);
    } else {
        // Without hasUpdate the old rectangle may be a leftover, as ValidateRect does not clear
        // it, so it is replaced and not merged.
        w.update = r;
        w.hasUpdate = true;
    }
    // One request to erase holds for the whole merged area until it is taken or validated.
    w.updateErase = w.updateErase || erase;
    // A transparent child (a dialog's group box) does not hide its parent, so what
    // the parent repaints under it is painted over by the child again afterwards.
    POINT origin = ClientOrigin(w.handle);
    for (HWND c : w.children) {
        Window* child = FindWindowPtr(c);
        if (!child || !(child->exStyle & WS_EX_TRANSPARENT) || !(child->style & WS_VISIBLE)) continue;
        // From the parent's client to the screen to the child's client: with origins at x 100 and
        // 120, a left edge of 30 becomes 130 and then 10. The recursive call clips the result to
        // the child.
        RECT onScreen = r;
        OffsetRect(&onScreen, origin.x, origin.y);
        POINT childOrigin = ClientOrigin(c);
        OffsetRect(&onScreen, static_cast<int16_t>(-childOrigin.x), static_cast<int16_t>(-childOrigin.y));
        AddUpdate(*child, onScreen, erase);
    }
}

// Marks the frames and client areas that show within a screen rectangle, leaving out the subtree
// of except; 0 leaves out none.
void InvalidateScreenArea(const RECT& screenRect, HWND except) {
    std::vector<HWND> all;
    std::vector<HWND> pending{windowState.desktop};
    while (!pending.empty()) {
        HWND h = pending.back();
        pending.pop_back();
        Window* w = FindWindowPtr(h);
        if (!w || (except && IsInSubtree(except, h))) continue;
        all.push_back(h);
        for (HWND c : w->children) pending.push_back(c);
    }
    std::vector<RECT> visible;
    for (HWND h : all) {
        Window* w = FindWindowPtr(h);
        if (!w) continue;
        // A frame already marked needs no second test.
        if (HasFrame(*w) && !w->frameUpdate) {
            VisibleRects(h, false, visible);
            for (const RECT& v : visible) {
                RECT part;
                if (IntersectRect(&part, &v, &screenRect)) w->frameUpdate = true;
            }
        }
        VisibleRects(h, true, visible);
        RECT hit{};
        bool any = false;
        for (const RECT& v : visible) {
            RECT part;
            if (!IntersectRect(&part, &v, &screenRect)) continue;
            if (any)
                UnionRect(&hit, &hit, &part);
            else
                hit = part;
            any = true;
        }
        if (!any) continue;
        POINT origin = ClientOrigin(h);
        // The parts were gathered in screen coordinates, but AddUpdate expects the window's own
        // client coordinates.
        OffsetRect(&hit, static_cast<int16_t>(-origin.x), static_cast<int16_t>(-origin.y));
        AddUpdate(*w, hit, true);
    }
}

void InvalidateSubtree(HWND hwnd) { InvalidateTree(hwnd); }

// The desktop itself is never returned here; PaintDesktopIfNeeded serves it.
HWND NextWindowToPaint(HWND filter) {
    Window* desktop = FindWindowPtr(windowState.desktop);
    if (!desktop) return 0;
    for (HWND top : desktop->children)
        if (HWND found = FirstToPaint(top, filter)) return found;
    return 0;
}

void PaintDesktopIfNeeded() {
    Window* desktop = FindWindowPtr(windowState.desktop);
    if (!desktop || !desktop->hasUpdate) return;
    desktop->updateTaken = false;
    SendMessage(windowState.desktop, WM_PAINT, 0, 0);
    desktop = FindWindowPtr(windowState.desktop);
    // If the area was taken, hasUpdate may stand for one added during the painting, so it is left
    // alone.
    if (desktop && !desktop->updateTaken) desktop->hasUpdate = false;
}

bool HasFrame(const Window& w) {
    if (w.handle == windowState.desktop) return false;
    RECT in = NonClientInsets(w.style, w.exStyle);
    return in.left || in.top || in.right || in.bottom;
}

void PaintFramesIfNeeded() {
    // The handles are copied first, because a WM_NCPAINT handler may create or destroy windows and
    // so change the map being walked.
    std::vector<HWND> pending;
    for (auto& [h, w] : windowState.windows)
        if (w->frameUpdate) pending.push_back(h);
    for (HWND h : pending) {
        Window* w = FindWindowPtr(h);
        if (!w || !w->frameUpdate) continue;
        // Cleared before the send, so a mark made during the painting survives. A window that is
        // not visible loses its mark without being painted.
        w->frameUpdate = false;
        if (IsReallyVisible(h)) SendMessage(h, WM_NCPAINT, 0, 0);
    }
}

bool TakeUpdateRect(HWND hwnd, RECT& out, bool& erase) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return false;
    // Asking counts as an answer to WM_PAINT even when nothing is invalid. In that case out and
    // erase are left untouched.
    w->updateTaken = true;
    if (!w->hasUpdate) return false;
    out = w->update;
    erase = w->updateErase;
    w->hasUpdate = false;
    w->updateErase = false;
    w->update = RECT{};
    return true;
}

}  // namespace platform::user

using namespace platform::user;

// A null window repaints the desktop and everything in it with erasing, whatever rect and erase
// say. For a single window a null rect means the whole client area.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (hwnd == 0) {
        InvalidateTree(windowState.desktop);
        return;
    }
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    AddUpdate(*w, rect ? *rect : ClientBounds(*w), erase != FALSE);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    w->updateTaken = true;
    if (!w->hasUpdate) return;
    if (!rect) {
        w->hasUpdate = false;
        w->updateErase = false;
        return;
    }
    // The area is kept as one rectangle: it shrinks when the validated part spans
    // it in one direction, and goes when it is covered.
    RECT& u = w->update;
    // Validating (0,0,100,40) in an area (0,0,100,100) spans its width and covers its top, leaving
    // (0,40,100,100). A part from the middle or a corner would not leave a rectangle, so the area
    // stays whole.
    bool spansX = rect->left <= u.left && rect->right >= u.right;
    bool spansY = rect->top <= u.top && rect->bottom >= u.bottom;
    if (spansX && spansY) {
        w->hasUpdate = false;
        w->updateErase = false;
    } else if (spansX && rect->top <= u.top && rect->bottom > u.top) {
        u.top = rect->bottom;
    } else if (spansX && rect->bottom >= u.bottom && rect->top < u.bottom) {
        u.bottom = rect->top;
    } else if (spansY && rect->left <= u.left && rect->right > u.left) {
        u.left = rect->right;
    } else if (spansY && rect->right >= u.right && rect->left < u.right) {
        u.right = rect->left;
    }
}

// Paints at once instead of waiting for the queue, but only a window that has an area and is
// really visible; otherwise the area is kept for later.
void UpdateWindow(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !w->hasUpdate || !IsReallyVisible(hwnd)) return;
    w->updateTaken = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    w = FindWindowPtr(hwnd);
    if (w && !w->updateTaken) w->hasUpdate = false;
}

// Only looks at the area: it neither empties it nor sets updateTaken, so calling it does not count
// as painting.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || !w->hasUpdate) {
        if (rect) *rect = RECT{};
        return FALSE;
    }
    if (rect) *rect = w->update;
    return TRUE;
}

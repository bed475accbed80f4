// Window geometry: frames and client areas, coordinates, showing and hiding,
// moving, sizing and reordering, and what of a window is visible on the screen.
#include <algorithm>

#include "user/focus_state.h"
#include "user/input_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

// Sums are computed in int and pinned to the 16-bit range, so 32760 + 20 becomes 32767 and not a
// negative coordinate on the far side.
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Each edge is clamped by itself, so a rectangle pushed past the range shrinks against the limit
// and does not turn inside out.
RECT Offset(const RECT& r, int dx, int dy) {
    return RECT{Clamp16(r.left + dx), Clamp16(r.top + dy), Clamp16(r.right + dx), Clamp16(r.bottom + dy)};
}

// Right and bottom are exclusive: equal edges hold no pixel, and crossed edges count as empty too.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Rectangles that do not meet would give crossed edges, such as left 20 and right 10; these are
// replaced by the zero rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{} : r;
}

// Removes `hole` from every rectangle of `rects`, keeping them disjoint.
void Subtract(std::vector<RECT>& rects, const RECT& hole) {
    // An empty hole leaves the list as it is, so callers may pass an intersection without testing
    // it first.
    if (Empty(hole)) return;
    std::vector<RECT> out;
    out.reserve(rects.size() + 4);
    for (const RECT& r : rects) {
        RECT cut = Intersect(r, hole);
        if (Empty(cut)) {
            out.push_back(r);
            continue;
        }
        // The strips above and below take the full width, those at the sides just the height of
        // the cut, so no two overlap. {0,0,100,100} minus {20,30,60,70} leaves {0,0,100,30},
        // {0,70,100,100}, {0,30,20,70} and {60,30,100,70}. A rectangle wholly inside the hole adds
        // nothing.
        if (r.top < cut.top) out.push_back(RECT{r.left, r.top, r.right, cut.top});
        if (cut.bottom < r.bottom) out.push_back(RECT{r.left, cut.bottom, r.right, r.bottom});
        if (r.left < cut.left) out.push_back(RECT{r.left, cut.top, cut.left, cut.bottom});
        if (cut.right < r.right) out.push_back(RECT{cut.right, cut.top, r.right, cut.bottom});
    }
    rects.swap(out);
}

RECT ScreenRect() { return RECT{0, 0, windowState.screen.width, windowState.screen.height}; }

// ShowWindow asks this for top-level windows; any other command that shows a window leaves the
// activation where it is.
bool ActivatesOnShow(int16_t command) {
    return command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED || command == SW_RESTORE ||
           command == SW_SHOWMINIMIZED;
}

// The z-order is the order of the parent's child list, front first, so placing a window means
// moving its handle within that list.
void PlaceInZOrder(Window& w, HWND insertAfter) {
    if (insertAfter == HWND_TOPMOST) {
        // The bit is changed before BringToFront, which places the window within its band and so
        // must find it already in the new one.
        w.exStyle |= WS_EX_TOPMOST;
        BringToFront(w.handle);
        return;
    }
    if (insertAfter == HWND_NOTOPMOST) {
        w.exStyle &= ~WS_EX_TOPMOST;
        BringToFront(w.handle);
        return;
    }
    if (insertAfter == HWND_TOP) {
        BringToFront(w.handle);
        return;
    }
    Window* parent = FindWindowPtr(w.parent);
    if (!parent) return;
    auto& list = parent->children;
    // The handle is taken out before the search, because erasing shifts the positions. With A, B,
    // C and A placed after B, the list becomes B, C, then B, A, C. A handle that is not in the
    // list ends at the back, as with HWND_BOTTOM.
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    auto it = insertAfter == HWND_BOTTOM ? list.end() : std::find(list.begin(), list.end(), insertAfter);
    if (it != list.end()) ++it;
    list.insert(it, w.handle);
    // The partition is stable, so windows keep their order within each band: normal 1, topmost 1,
    // normal 2, topmost 2 becomes topmost 1, topmost 2, normal 1, normal 2. Child windows have no
    // bands.
    if (IsTopLevel(w)) {
        // Topmost windows stay in front of the others whatever was asked.
        std::stable_partition(list.begin(), list.end(), [](HWND h) {
            Window* o = FindWindowPtr(h);
            return o && (o->exStyle & WS_EX_TOPMOST);
        });
    }
}

}  // namespace

RECT NonClientInsets(DWORD style, DWORD exStyle) {
    int16_t frame = 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the comparison picks a dialog frame
    // without a caption. The order of the tests matters: a captioned window has the WS_BORDER bit
    // as well, and must be tried for the thick frame first.
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    RECT insets{frame, frame, frame, frame};
    // The caption's bottom line is shared with the border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top = static_cast<int16_t>(insets.top + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER));
    return insets;
}

// The position is found by recursion: ClientOrigin asks for the parent's client area, which asks
// for the parent's own place, up to the desktop, where it ends. A child at left 10 in a parent at
// left 100 with a frame of 4 lies at 114.
RECT WindowRectOnScreenOf(const Window& w) {
    if (w.handle == windowState.desktop) return ScreenRect();
    POINT origin = ClientOrigin(w.parent);
    return Offset(w.rect, origin.x, origin.y);
}

RECT ClientRectOnScreenOf(const Window& w) {
    RECT r = WindowRectOnScreenOf(w);
    if (w.handle == windowState.desktop) return r;
    RECT in = NonClientInsets(w.style, w.exStyle);
    RECT c{Clamp16(r.left + in.left), Clamp16(r.top + in.top), Clamp16(r.right - in.right),
           Clamp16(r.bottom - in.bottom)};
    // A window smaller than its frame gets an empty client area, not a crossed one: 6 wide with
    // insets of 4 gives left 4 and right 2, and right is raised to 4.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// A bad handle gives the screen's origin, so callers that must tell the two apart check the handle
// first.
POINT ClientOrigin(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return POINT{};
    RECT c = ClientRectOnScreenOf(*w);
    return POINT{c.left, c.top};
}

int16_t HitTest(HWND hwnd, POINT screen) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return HTNOWHERE;
    RECT c = ClientRectOnScreenOf(*w);
    if (PtInRect(&c, screen)) return HTCLIENT;
    RECT r = WindowRectOnScreenOf(*w);
    if (!PtInRect(&r, screen)) return HTNOWHERE;
    // The topmost pixel row belongs to the border. For a window at top 50 whose client area starts
    // at 73, rows 51 to 72 count as caption and row 50 does not.
    if ((w->style & WS_CAPTION) == WS_CAPTION && screen.y < c.top && screen.y >= r.top + 1) {
        RECT box = SystemMenuBoxRect(*w);
        POINT inWindow{static_cast<int16_t>(screen.x - r.left), static_cast<int16_t>(screen.y - r.top)};
        if (PtInRect(&box, inWindow)) return HTSYSMENU;
        return HTCAPTION;
    }
    return HTBORDER;
}

bool ClientRectOnScreen(HWND hwnd, RECT& out) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return false;
    out = ClientRectOnScreenOf(*w);
    return true;
}

bool WindowRectOnScreen(HWND hwnd, RECT& out) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return false;
    out = WindowRectOnScreenOf(*w);
    return true;
}

void VisibleRects(HWND hwnd, bool clientOnly, std::vector<RECT>& out) {
    // Cleared before any test, so every early return reports nothing visible.
    out.clear();
    Window* w = FindWindowPtr(hwnd);
    if (!w || !IsReallyVisible(hwnd)) return;
    RECT base = Intersect(clientOnly ? ClientRectOnScreenOf(*w) : WindowRectOnScreenOf(*w), ScreenRect());
    // Each ancestor can cut the area further, so the walk goes up to the desktop and stops early
    // once nothing is left.
    for (Window* p = FindWindowPtr(w->parent); p && !Empty(base); p = FindWindowPtr(p->parent)) {
        base = Intersect(base, ClientRectOnScreenOf(*p));
        if (p->handle == windowState.desktop) break;
    }
    if (Empty(base)) return;
    out.push_back(base);
    // Its own children lie above it, except transparent ones (a dialog's group box),
    // and only inside its client area: a child reaching past it is cut there and
    // leaves the frame to the window.
    const RECT client = ClientRectOnScreenOf(*w);
    for (HWND c : w->children) {
        Window* child = FindWindowPtr(c);
        if (child && (child->style & WS_VISIBLE) && !(child->exStyle & WS_EX_TRANSPARENT))
            Subtract(out, Intersect(WindowRectOnScreenOf(*child), client));
    }
    // So do the siblings in front of it, and those in front of each of its parents.
    for (Window* cur = w; cur && cur->handle != windowState.desktop;) {
        Window* parent = FindWindowPtr(cur->parent);
        if (!parent) break;
        // A child is hidden by the siblings in front of it only with WS_CLIPSIBLINGS,
        // so that a group box does not hide the buttons inside it; top-level
        // windows always hide those behind them.
        bool clipSiblings = IsTopLevel(*cur) || (cur->style & WS_CLIPSIBLINGS);
        // The list runs front first, so reaching the window itself ends the loop: whatever follows
        // lies behind it. Without clipping this level is skipped, but the walk still goes on to
        // the parent's siblings.
        for (HWND s : parent->children) {
            if (s == cur->handle || !clipSiblings) break;
            Window* sibling = FindWindowPtr(s);
            if (sibling && (sibling->style & WS_VISIBLE))
                Subtract(out, Intersect(WindowRectOnScreenOf(*sibling), ClientRectOnScreenOf(*parent)));
        }
        cur = parent;
    }
}

void SubtractFromRects(std::vector<RECT>& rects, const RECT& hole) { Subtract(rects, hole); }

HBRUSH ClassBackgroundBrush(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    return w && w->windowClass ? w->windowClass->background : 0;
}

}  // namespace platform::user

using namespace platform::user;

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowPtr(hwnd);
    if (!rect) return;
    *rect = w ? WindowRectOnScreenOf(*w) : RECT{};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowPtr(hwnd);
    if (!rect) return;
    if (!w) {
        *rect = RECT{};
        return;
    }
    // The result starts at 0,0, so right and bottom are the width and height of the client area.
    RECT c = ClientRectOnScreenOf(*w);
    *rect = RECT{0, 0, static_cast<int16_t>(c.right - c.left), static_cast<int16_t>(c.bottom - c.top)};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    if (!point || !FindWindowPtr(hwnd)) return;
    POINT o = ClientOrigin(hwnd);
    // The cast keeps the low 16 bits instead of clamping, so ScreenToClient undoes the shift
    // exactly.
    point->x = static_cast<int16_t>(point->x + o.x);
    point->y = static_cast<int16_t>(point->y + o.y);
}

void ScreenToClient(HWND hwnd, POINT* point) {
    if (!point || !FindWindowPtr(hwnd)) return;
    POINT o = ClientOrigin(hwnd);
    point->x = static_cast<int16_t>(point->x - o.x);
    point->y = static_cast<int16_t>(point->y - o.y);
}

void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if (!points) return;
    // Zero stands for the screen, whose origin is 0,0. From an origin of (100,50) to one of
    // (30,20), the point (5,5) becomes (75,35).
    POINT a = from ? ClientOrigin(from) : POINT{};
    POINT b = to ? ClientOrigin(to) : POINT{};
    for (UINT i = 0; i < count; ++i) {
        points[i].x = static_cast<int16_t>(points[i].x + a.x - b.x);
        points[i].y = static_cast<int16_t>(points[i].y + a.y - b.y);
    }
}

// Grows a wanted client area by the same insets that ClientRectOnScreenOf takes off, so without a
// menu the two are inverses.
void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return;
    RECT in = NonClientInsets(style, exStyle);
    rect->left = static_cast<int16_t>(rect->left - in.left);
    rect->top = static_cast<int16_t>(rect->top - in.top - (menu ? GetSystemMetrics(SM_CYMENU) : 0));
    rect->right = static_cast<int16_t>(rect->right + in.right);
    rect->bottom = static_cast<int16_t>(rect->bottom + in.bottom);
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ShowWindow(HWND hwnd, int16_t command) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return FALSE;
    // This is the window's own bit, whatever its parents' state, and it is also what the call
    // returns.
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    bool topLevel = IsTopLevel(*w);
    if (show != wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The handler of WM_SHOWWINDOW may have destroyed the window, so the pointer is looked up
        // again.
        w = FindWindowPtr(hwnd);
        if (!w) return wasVisible ? TRUE : FALSE;
        if (show) {
            w->style |= WS_VISIBLE;
            if (IsReallyVisible(hwnd)) InvalidateSubtree(hwnd);
        } else {
            // Visibility and area are read while the bit is still set; once it is cleared, the
            // window no longer counts as having been on the screen.
            bool wasReallyVisible = IsReallyVisible(hwnd);
            RECT area = WindowRectOnScreenOf(*w);
            w->style &= ~WS_VISIBLE;
            if (wasReallyVisible) InvalidateScreenArea(area, hwnd);
            if (IsInSubtree(hwnd, focusState.active)) ActivateOtherThan(hwnd);
        }
    }
    // This stands outside the change test, so showing a window that is already visible can still
    // activate it.
    if (show && topLevel && ActivatesOnShow(command) && focusState.active != hwnd) Activate(hwnd, WA_ACTIVE, false);
    return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t width, int16_t height, UINT flags) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return FALSE;
    // The old state is recorded before anything changes; the repainting, the messages and the
    // activation below are decided by comparing with it.
    bool wasVisible = IsReallyVisible(hwnd);
    RECT oldArea = WindowRectOnScreenOf(*w);
    RECT oldRect = w->rect;
    RECT r = w->rect;
    // The move keeps the size, and the sizing after it builds on the new corner. {10,10,110,60}
    // moved to 50,20 is {50,20,150,70}, and sized to 200 by 80 is {50,20,250,100}. Negative sizes
    // count as 0.
    if (!(flags & SWP_NOMOVE)) {
        r.right = static_cast<int16_t>(x + (r.right - r.left));
        r.bottom = static_cast<int16_t>(y + (r.bottom - r.top));
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = static_cast<int16_t>(r.left + std::max<int16_t>(width, 0));
        r.bottom = static_cast<int16_t>(r.top + std::max<int16_t>(height, 0));
    }
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) PlaceInZOrder(*w, insertAfter);
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    // Applied last, so hiding wins when both flags are given.
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool isVisible = IsReallyVisible(hwnd);
    bool moved = r.left != oldRect.left || r.top != oldRect.top;
    bool sized =
        (r.right - r.left) != (oldRect.right - oldRect.left) || (r.bottom - r.top) != (oldRect.bottom - oldRect.top);
    // A z-order request counts as a change even if the window ends up where it was.
    bool changed = moved || sized || !(flags & SWP_NOZORDER) || wasVisible != isVisible;
    if (changed) {
        // Without redrawing, what the window leaves behind is not repainted, but the
        // window itself is, since its pixels are not carried along.
        if (wasVisible && !(flags & SWP_NOREDRAW) && (moved || sized || !isVisible))
            InvalidateScreenArea(oldArea, hwnd);
        if (isVisible && (!(flags & SWP_NOREDRAW) || moved || sized)) InvalidateSubtree(hwnd);
    }
    if (sized) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
    }
    // The handler of WM_SIZE may have destroyed the window.
    if (moved && IsWindow(hwnd)) {
        POINT origin{};
        ClientToScreen(hwnd, &origin);
        // WM_MOVE carries the client area's corner, on the screen for a top-level window and in
        // the parent's client area for a child.
        if (Window* cur = FindWindowPtr(hwnd); cur && !IsTopLevel(*cur)) ScreenToClient(cur->parent, &origin);
        SendMessage(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    }
    w = FindWindowPtr(hwnd);
    // The new position had been applied before the window was destroyed, so the call still
    // succeeded.
    if (!w) return TRUE;
    if (wasVisible && !isVisible && IsInSubtree(hwnd, focusState.active)) ActivateOtherThan(hwnd);
    if (isVisible && IsTopLevel(*w) && !(flags & SWP_NOACTIVATE) && focusState.active != hwnd)
        Activate(hwnd, WA_ACTIVE, false);
    return TRUE;
}

// The 0 for insertAfter is ignored because of SWP_NOZORDER.
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible top-level window is activated as well as raised.
void BringWindowToTop(HWND hwnd) { SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Descends from the desktop one level at a time, taking the frontmost visible window under the
// point; `found` keeps the deepest one so far and stays 0 over the bare desktop.
HWND WindowFromPoint(POINT point) {
    HWND found = 0;
    Window* level = FindWindowPtr(windowState.desktop);
    while (level) {
        Window* hit = nullptr;
        for (HWND h : level->children) {
            Window* c = FindWindowPtr(h);
            if (!c || !(c->style & WS_VISIBLE)) continue;
            RECT r = WindowRectOnScreenOf(*c);
            if (!PtInRect(&r, point)) continue;
            // A child that calls itself transparent there (a group box, a static)
            // lets the point through to the windows behind it.
            if ((c->style & WS_CHILD) && level->handle != windowState.desktop) {
                LRESULT code = SendMessage(h, WM_NCHITTEST, 0, MAKELONG(point.x, point.y));
                c = FindWindowPtr(h);
                if (!c) continue;
                if (static_cast<int16_t>(code) == HTTRANSPARENT) continue;
            }
            hit = c;
            break;
        }
        if (!hit) break;
        // A disabled child is passed over: the point belongs to its parent.
        if (found && (hit->style & WS_DISABLED)) break;
        found = hit->handle;
        RECT client = ClientRectOnScreenOf(*hit);
        // On the frame the search ends, since children show only inside the client area.
        if (!PtInRect(&client, point)) break;
        level = hit;
    }
    return found;
}

// Looks at direct children only, and unlike WindowFromPoint it sends no message and counts hidden
// and disabled ones. The point is in the parent's client coordinates; outside the parent's whole
// window the answer is 0, and where no child lies it is the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = FindWindowPtr(parent);
    if (!p) return 0;
    POINT screen = point;
    ClientToScreen(parent, &screen);
    RECT r = WindowRectOnScreenOf(*p);
    if (!PtInRect(&r, screen)) return 0;
    for (HWND h : p->children) {
        Window* c = FindWindowPtr(h);
        if (!c) continue;
        RECT cr = WindowRectOnScreenOf(*c);
        if (PtInRect(&cr, screen)) return h;
    }
    return parent;
}

// Windows: creation and destruction, the window tree (parents, owners, z-order
// among siblings) and the queries over it.
#include <algorithm>
#include <cstring>

#include "platform/start_trace.h"
#include "user/focus_state.h"
#include "user/input_state.h"
#include "user/menu_state.h"
#include "user/queue_state.h"
#include "user/timer_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/kernel.h"

namespace platform::user {
namespace {

HWND AllocateWindowHandle() {
    // Handles count up and wrap, skipping live ones and the values that name
    // z-order positions (0, 1, 0xFFFE, 0xFFFF).
    for (int tries = 0; tries < 0x10000; ++tries) {
        HWND h = windowState.nextHandle;
        // The counter moves on even when h is rejected, so the loop advances, and a freed handle
        // is not given out again until the counter comes round to it.
        windowState.nextHandle = static_cast<HWND>(h >= 0xFFF0 ? 0x0020 : h + 1);
        if (h >= 0x0020 && h < 0xFFF0 && !windowState.windows.count(h)) return h;
    }
    return 0;
}

void InsertIntoParent(Window& w) {
    Window* parent = FindWindowPtr(w.parent);
    if (!parent) return;
    auto& list = parent->children;
    if (!IsTopLevel(w)) {
        // Children keep the order of their creation: the first one is at the front
        // (dialog controls are created in tab order).
        list.push_back(w.handle);
        return;
    }
    // A new top-level window goes to the front of its band: topmost windows first.
    size_t pos = 0;
    // With topmost A and B in front of ordinary C, a new ordinary window goes to position 2, just
    // ahead of C; a new topmost one goes to position 0.
    if (!(w.exStyle & WS_EX_TOPMOST)) {
        while (pos < list.size()) {
            Window* other = FindWindowPtr(list[pos]);
            if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    list.insert(list.begin() + static_cast<long>(pos), w.handle);
}

// Takes the handle out of the parent's list but leaves w.parent as it was; SetParent sets the new
// parent itself before it inserts the window again.
void RemoveFromParent(Window& w) {
    Window* parent = FindWindowPtr(w.parent);
    if (!parent) return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// The parent gets the event in wParam, and the child's handle (low word) and id (high word) in
// lParam. Top-level windows and children with WS_EX_NOPARENTNOTIFY send nothing.
void SendParentNotify(HWND hwnd, UINT event) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || IsTopLevel(*w) || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    SendMessage(w->parent, WM_PARENTNOTIFY, event, MAKELONG(hwnd, w->id));
}

// The last steps for one window whose children are gone: WM_DESTROY, then its
// timers, queue entries and input state, then WM_NCDESTROY and the table entry.
void FinishDestroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // The cleanup follows WM_DESTROY because its handler can still set timers or post messages,
    // which would otherwise outlive the window.
    KillTimersOf(hwnd);
    PurgeMessagesFor(hwnd);
    ForgetSystemMenu(hwnd);
    ForgetInputOf(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Looked up only now, as both messages ran the window's procedure. The entry must last through
    // WM_NCDESTROY, so that the procedure can still use its handle.
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    RemoveFromParent(*w);
    // Balances the increment in CreateWindowEx.
    if (w->windowClass) --w->windowClass->windowCount;
    windowState.windows.erase(hwnd);
}

void DestroyTree(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    // For a child reached by the recursion the mark is set here, so a DestroyWindow call from one
    // of its handlers returns at once instead of starting a second destruction.
    w->destroying = true;
    // The windows it owns go first, then its children (each with its own children
    // first), then the window itself.
    for (HWND owned : TopLevelWindows()) {
        Window* o = FindWindowPtr(owned);
        if (o && o->owner == hwnd && !o->destroying) DestroyWindow(owned);
    }
    // Destroying the owned windows ran window procedures, so the old pointer may no longer be
    // valid.
    w = FindWindowPtr(hwnd);
    if (!w) return;
    // A copy, because each child removes itself from w->children in FinishDestroy while this loop
    // runs.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        Window* c = FindWindowPtr(child);
        if (!c || c->destroying) continue;
        SendParentNotify(child, WM_DESTROY);
        DestroyTree(child);
    }
    FinishDestroy(hwnd);
}

}  // namespace

// The table owns the window: the pointer is valid until FinishDestroy erases the entry, so look it
// up again after any call that can send messages.
Window* FindWindowPtr(HWND hwnd) {
    if (hwnd == 0) return nullptr;
    auto it = windowState.windows.find(hwnd);
    return it == windowState.windows.end() ? nullptr : it->second.get();
}

bool IsTopLevel(const Window& w) { return w.parent == windowState.desktop && w.handle != windowState.desktop; }

// Climbs the parents until it meets a top-level window. The desktop gives itself, a bad handle 0.
HWND TopLevelOf(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    while (w && w->handle != windowState.desktop && !IsTopLevel(*w)) w = FindWindowPtr(w->parent);
    return w ? w->handle : 0;
}

// A window is in its own subtree. An hwnd of 0 gives false, so DestroyWindow can pass the active,
// focus and capture handles without checking them first.
bool IsInSubtree(HWND root, HWND hwnd) {
    for (Window* w = FindWindowPtr(hwnd); w; w = FindWindowPtr(w->parent)) {
        if (w->handle == root) return true;
        if (w->handle == windowState.desktop) break;
    }
    return false;
}

// Each window on the way up to the desktop needs WS_VISIBLE; the desktop's own style is not
// tested. A chain that ends before the desktop counts as hidden.
bool IsReallyVisible(HWND hwnd) {
    for (Window* w = FindWindowPtr(hwnd); w; w = FindWindowPtr(w->parent)) {
        if (w->handle == windowState.desktop) return true;
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return false;
}

bool IsReallyEnabled(HWND hwnd) {
    for (Window* w = FindWindowPtr(hwnd); w; w = FindWindowPtr(w->parent)) {
        if (w->handle == windowState.desktop) return true;
        if (w->style & WS_DISABLED) return false;
    }
    return false;
}

// Returns a copy, so callers such as DestroyTree can destroy or reorder windows while they walk
// it.
std::vector<HWND> TopLevelWindows() {
    Window* desktop = FindWindowPtr(windowState.desktop);
    return desktop ? desktop->children : std::vector<HWND>{};
}

void BringToFront(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || w->handle == windowState.desktop) return;
    Window* parent = FindWindowPtr(w->parent);
    if (!parent) return;
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (!IsTopLevel(*w)) {
        // Among siblings under another window there are no bands: the child simply goes to
        // position 0.
        list.insert(list.begin(), hwnd);
        return;
    }
    InsertIntoParent(*w);
    // Owned windows stay above their owner, in their order.
    std::vector<HWND> order = list;
    // Going from back to front keeps the order: for owned windows A, B (front first), B is moved
    // first and A then lands ahead of it. The walk uses a copy since each move changes the list,
    // and the recursion brings along what the owned windows own themselves.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* o = FindWindowPtr(*it);
        if (o && o->owner == hwnd && *it != hwnd) BringToFront(*it);
    }
}

}  // namespace platform::user

using namespace platform::user;

// Sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that order, then notifies a child's parent
// and shows the window if asked. The handlers may destroy the window, so the handle is tested
// again before it is returned; 0 means that no window is left.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                    int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    if (!windowState.started) return 0;
    WindowClass* cls = FindClass(className, instance);
    if (!cls) return 0;
    HWND owner = 0;
    if (style & WS_CHILD) {
        if (!FindWindowPtr(parent)) return 0;
    } else {
        if (parent && !FindWindowPtr(parent)) return 0;
        // For a window without WS_CHILD the parent argument names an owner. A child given here is
        // replaced by its top-level window, and the desktop counts as no owner.
        owner = parent ? TopLevelOf(parent) : 0;
        if (owner == windowState.desktop) owner = 0;
        parent = windowState.desktop;
    }
    HWND handle = AllocateWindowHandle();
    if (!handle) return 0;

    // A default x also sets y to 0, and a default width also replaces the height: on a 640 by 480
    // screen the window becomes 480 by 360.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = static_cast<int16_t>(windowState.screen.width * 3 / 4);
        height = static_cast<int16_t>(windowState.screen.height * 3 / 4);
    }
    auto w = std::make_unique<Window>();
    w->handle = handle;
    w->windowClass = cls;
    w->instance = instance;
    w->parent = parent;
    w->owner = owner;
    w->id = menu;
    // The window is shown only once WM_CREATE has returned.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // A topmost owner passes the flag on before InsertIntoParent reads it; otherwise the owned
    // window would land in the band behind its owner.
    if (Window* o = FindWindowPtr(owner); o && (o->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
    // A negative size counts as 0, so x 10 with width -5 gives a right edge of 10. CREATESTRUCT
    // below still carries the size before this limit.
    w->rect = RECT{x, y, static_cast<int16_t>(x + std::max<int16_t>(width, 0)),
                   static_cast<int16_t>(y + std::max<int16_t>(height, 0))};
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;
    w->proc = cls->proc;
    w->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
    ++cls->windowCount;
    // Moving the unique_ptr into the table does not move the Window, so this reference stays good.
    // The window must be in the table before the first message, or its procedure could not use the
    // handle.
    Window& ref = *w;
    windowState.windows[handle] = std::move(w);
    InsertIntoParent(ref);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = (style & WS_CHILD) ? parent : owner;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    // The style as the caller gave it, including a WS_VISIBLE that the window itself does not have
    // yet.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    auto csParam = reinterpret_cast<LPARAM>(&cs);
    // A zero answer refuses the window. If the handler has already destroyed it, the DestroyWindow
    // below finds nothing and returns FALSE.
    if (!SendMessage(handle, WM_NCCREATE, 0, csParam) || !IsWindow(handle)) {
        DestroyWindow(handle);
        return 0;
    }
    const bool traced = platform::StartTraceOn() && !(style & WS_CHILD);
    if (traced) platform::TraceStartOnce("WM_CREATE sent to the first top-level window");
    const LRESULT created = SendMessage(handle, WM_CREATE, 0, csParam);
    if (traced) platform::TraceStartOnce("WM_CREATE of the first top-level window returned");
    // Here -1 refuses the window; any other answer, 0 included, lets it live.
    if (created == -1 || !IsWindow(handle)) {
        DestroyWindow(handle);
        return 0;
    }
    RECT client;
    GetClientRect(handle, &client);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
    // The client corner (0, 0) becomes a screen point, and for a child then a point in its
    // parent's client area, which is what WM_MOVE reports.
    POINT origin{};
    ClientToScreen(handle, &origin);
    if (Window* p = FindWindowPtr(parent); p && (style & WS_CHILD)) ScreenToClient(p->handle, &origin);
    SendMessage(handle, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    SendParentNotify(handle, WM_CREATE);
    if (!IsWindow(handle)) return 0;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return FALSE;
    // A window already on its way out counts as success. This ends the nesting when a handler
    // destroys its own window again.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Hidden first, so that activation moves on and what it covered is repainted.
    if (w->style & WS_VISIBLE) {
        // Visibility must be read before WS_VISIBLE is cleared, as IsReallyVisible tests that very
        // bit. A window hidden by its parent covered nothing and needs no repaint.
        bool wasReallyVisible = IsReallyVisible(hwnd);
        RECT area = WindowRectOnScreenOf(*w);
        w->style &= ~WS_VISIBLE;
        if (wasReallyVisible) InvalidateScreenArea(area, hwnd);
    }
    // Activation goes first because it can move the focus; only a focus or capture still inside
    // the subtree is then cleared.
    if (IsInSubtree(hwnd, focusState.active)) ActivateOtherThan(hwnd);
    if (IsInSubtree(hwnd, focusState.focus)) focusState.focus = 0;
    if (IsInSubtree(hwnd, inputState.capture)) inputState.capture = 0;
    // Tells the parent of this window only; DestroyTree does the same for each child below it.
    SendParentNotify(hwnd, WM_DESTROY);
    DestroyTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowPtr(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) { return IsReallyVisible(hwnd) ? TRUE : FALSE; }

// Tests the window's own flag only; IsReallyEnabled also takes the parents into account.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Any depth of descent counts, but a window is not its own child, and the climb stops at the first
// window without WS_CHILD.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    while (w && (w->style & WS_CHILD) && !IsTopLevel(*w)) {
        if (w->parent == parent) return TRUE;
        w = FindWindowPtr(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || hwnd == windowState.desktop) return 0;
    return IsTopLevel(*w) ? w->owner : w->parent;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = FindWindowPtr(child);
    if (!w || child == windowState.desktop) return 0;
    if (newParent == 0) newParent = windowState.desktop;
    // A parent inside the child's own subtree would close a loop, and the walks up the parents
    // would never reach the desktop.
    if (!FindWindowPtr(newParent) || IsInSubtree(child, newParent)) return 0;
    HWND old = w->parent;
    // Visibility and screen area depend on the parent chain, so both are taken before the window
    // is relinked. The rect itself is not converted: its numbers then count from the new parent.
    bool visible = IsReallyVisible(child);
    RECT area = WindowRectOnScreenOf(*w);
    RemoveFromParent(*w);
    w->parent = newParent;
    if (newParent == windowState.desktop) {
        w->style &= ~WS_CHILD;
    } else {
        w->style |= WS_CHILD;
        w->owner = 0;
    }
    InsertIntoParent(*w);
    if (visible) InvalidateScreenArea(area, child);
    if (IsReallyVisible(child)) InvalidateSubtree(child);
    return old == windowState.desktop ? 0 : old;
}

HWND GetDesktopWindow() { return windowState.desktop; }

// GW_CHILD and GW_OWNER are answered before the sibling lookup, so GW_CHILD works for the desktop
// too, as GetTopWindow(0) needs.
HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER) return IsTopLevel(*w) ? w->owner : 0;
    Window* parent = FindWindowPtr(w->parent);
    if (!parent || hwnd == windowState.desktop) return 0;
    const auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return 0;
    switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : windowState.desktop, GW_CHILD); }

// Searches front first, so the frontmost match wins. A null name matches everything, and names
// compare without regard to case; the class may also be given as an atom.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND h : TopLevelWindows()) {
        Window* w = FindWindowPtr(h);
        if (!w || w->destroying) continue;
        if (className) {
            if (IS_INTRESOURCE(className)) {
                if (w->windowClass->atom != reinterpret_cast<uintptr_t>(className)) continue;
            } else if (lstrcmpi(w->windowClass->name.c_str(), className) != 0) {
                continue;
            }
        }
        if (windowName && lstrcmpi(w->text.c_str(), windowName) != 0) continue;
        return h;
    }
    return 0;
}

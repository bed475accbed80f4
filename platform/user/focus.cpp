// Focus and activation. One task runs, so the application is active exactly while
// one of its windows is; WM_ACTIVATEAPP marks the changes.
#include "user/dialog_internal.h"
#include "user/focus_state.h"
#include "user/window_internal.h"
#include "user/window_state.h"

namespace platform::user {
namespace {

// The window whose activation changes hears it first, then the others front first.
void SendToTopLevels(HWND first, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWindow(first)) SendMessage(first, message, wParam, lParam);
    for (HWND top : TopLevelWindows())
        if (top != first && IsWindow(top)) SendMessage(top, message, wParam, lParam);
}

bool CanTakeActivation(HWND hwnd, HWND leaving) {
    Window* w = FindWindowPtr(hwnd);
    if (!w || w->destroying || hwnd == leaving || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
    // Nor a window owned, at any depth, by the one that is going away.
    for (Window* o = w; o && o->owner; o = FindWindowPtr(o->owner))
        if (o->owner == leaving) return false;
    return true;
}

}  // namespace

bool Activate(HWND hwnd, UINT how, bool force) {
    HWND old = focusState.active;
    if (hwnd == old) return true;
    if (hwnd && !FindWindowPtr(hwnd)) return false;
    if (old && IsWindow(old)) {
        // The window losing activation may refuse it, and then keeps it.
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0) && !force) return false;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hwnd, 0));
    }
    focusState.active = IsWindow(hwnd) ? hwnd : 0;
    if (!focusState.active) {
        if (focusState.appActive) {
            focusState.appActive = false;
            SendToTopLevels(old, WM_ACTIVATEAPP, FALSE, 0);
        }
        if (focusState.focus) SetFocus(0);
        return hwnd == 0;
    }
    if (!focusState.appActive) {
        focusState.appActive = true;
        SendToTopLevels(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!IsWindow(hwnd)) return false;
    // Coming to the front uncovers what other windows hid of it.
    std::vector<HWND> before = TopLevelWindows();
    BringToFront(hwnd);
    if (before != TopLevelWindows() && IsReallyVisible(hwnd)) InvalidateSubtree(hwnd);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, how, MAKELONG(old, 0));
    // The keyboard never stays with a window of another top-level window.
    if (focusState.active == hwnd && focusState.focus && !IsInSubtree(hwnd, focusState.focus)) SetFocus(0);
    return true;
}

void ActivateOtherThan(HWND hwnd) {
    HWND next = 0;
    Window* w = FindWindowPtr(hwnd);
    if (w && w->owner && CanTakeActivation(w->owner, hwnd)) {
        next = w->owner;
    } else {
        for (HWND top : TopLevelWindows()) {
            if (CanTakeActivation(top, hwnd)) {
                next = top;
                break;
            }
        }
    }
    Activate(next, WA_ACTIVE, true);
}

}  // namespace platform::user

using namespace platform::user;

HWND SetActiveWindow(HWND hwnd) {
    HWND top = 0;
    if (hwnd) {
        top = TopLevelOf(hwnd);
        if (!top || top == windowState.desktop) return 0;
    }
    HWND previous = focusState.active;
    if (!Activate(top, WA_ACTIVE, false)) return 0;
    return previous;
}

HWND GetActiveWindow() { return focusState.active; }

HWND SetFocus(HWND hwnd) {
    if (hwnd) {
        if (!FindWindowPtr(hwnd) || hwnd == windowState.desktop) return 0;
        HWND top = TopLevelOf(hwnd);
        if (top != focusState.active) {
            if (!Activate(top, WA_ACTIVE, false) || !IsWindow(hwnd)) return 0;
        }
    }
    HWND old = focusState.focus;
    if (old == hwnd) return old;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && !IsWindow(hwnd)) {
        focusState.focus = 0;
        return old;
    }
    focusState.focus = hwnd;
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
    if (hwnd && focusState.focus == hwnd) NoteDialogFocus(hwnd);
    return old;
}

HWND GetFocus() { return focusState.focus; }

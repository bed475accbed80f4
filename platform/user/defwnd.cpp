// The default window procedure: what a window does with a message its own
// procedure passes on.
#include <algorithm>
#include <cstring>

#include "user/focus_state.h"
#include "user/input_state.h"
#include "user/nonclient_internal.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

// Answers messages from the Window record behind the handle: text is stored in it and copied out
// of it, while frames, hit tests and system commands go to shared helpers. An unknown handle
// answers 0 before the switch is reached. For the cursor and for mouse activation a child window
// asks its parent first, and a nonzero answer from there is final. Sending such a message can run
// code that destroys the window, so a Window pointer must be looked up again before it is used
// afterwards.
LRESULT SetText(Window& w, LPARAM lParam) {
    auto text = reinterpret_cast<LPCSTR>(lParam);
    // A null pointer or an integer resource value has no characters to read, so either one empties
    // the text.
    w.text = text && !IS_INTRESOURCE(text) ? text : "";
    return TRUE;
}

LRESULT GetText(const Window& w, WPARAM capacity, LPARAM lParam) {
    auto buffer = reinterpret_cast<LPSTR>(lParam);
    if (!buffer || capacity == 0) return 0;
    // One place is kept for the terminator: "Hello" with capacity 4 copies 3 characters and
    // returns 3. Capacity 0 is turned away above, since subtracting 1 from it would give a huge
    // size.
    size_t n = std::min(w.text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, w.text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// A child asks its parent first; then the class cursor is set in the client area.
// A class without a cursor leaves the cursor as it is.
LRESULT SetClassCursor(HWND hwnd, Window& w, WPARAM wParam, LPARAM lParam) {
    if (!IsTopLevel(w) && (w.style & WS_CHILD)) {
        if (SendMessage(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        Window* again = FindWindowPtr(hwnd);
        if (!again) return FALSE;
    }
    if (static_cast<int16_t>(LOWORD(lParam)) != HTCLIENT) return FALSE;
    Window* cur = FindWindowPtr(hwnd);
    if (!cur || !cur->windowClass || !cur->windowClass->cursor) return FALSE;
    SetCursor(cur->windowClass->cursor);
    return TRUE;
}

LRESULT EraseBackground(HWND hwnd, const Window& w, WPARAM wParam) {
    HBRUSH brush = w.windowClass ? w.windowClass->background : 0;
    // The 0 tells the sender that the background is still unerased.
    if (!brush || !wParam) return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(static_cast<HDC>(wParam), &client, brush);
    return 1;
}

LRESULT Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    // The pair validates the update region; without it the window would stay invalid and WM_PAINT
    // would keep coming.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// Win16's default colours for controls: window text on the window colour, the
// scroll bar's own colour for scroll bars.
LRESULT ControlColor(WPARAM wParam, LPARAM lParam) {
    constexpr WORD CtlColorScrollBar = 5;
    auto hdc = static_cast<HDC>(wParam);
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    int16_t color = HIWORD(lParam) == CtlColorScrollBar ? COLOR_SCROLLBAR : COLOR_WINDOW;
    // A system colour's index plus 1 stands for its brush, so that index 0, COLOR_SCROLLBAR,
    // differs from no brush.
    return static_cast<LRESULT>(color + 1);
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
        LRESULT result = SetText(*w, lParam);
        // A caption shows the new text at once.
        if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(hwnd))
            DrawFrame(hwnd, TopLevelOf(hwnd) == focusState.active);
        return result;
    }
    case WM_GETTEXT: return GetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR: return SetClassCursor(hwnd, *w, wParam, lParam);
    case WM_MOUSEACTIVATE:
        if (!IsTopLevel(*w) && (w->style & WS_CHILD)) {
            LRESULT fromParent = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (fromParent) return fromParent;
        }
        return MA_ACTIVATE;
    case WM_ERASEBKGND: return EraseBackground(hwnd, *w, wParam);
    case WM_PAINT: return Paint(hwnd);
    case WM_SYSCOMMAND: return SystemCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: return SystemKey(hwnd, message, wParam, lParam);
    case WM_NCLBUTTONDOWN: return NonClientButtonDown(hwnd, wParam, lParam);
    // wParam chooses the active or inactive look of the frame, and TRUE lets the change of
    // activation go on.
    case WM_NCACTIVATE:
        if (HasFrame(*w) && IsReallyVisible(hwnd)) DrawFrame(hwnd, wParam != FALSE);
        return TRUE;
    case WM_NCPAINT:
        if (HasFrame(*w)) DrawFrame(hwnd, TopLevelOf(hwnd) == focusState.active);
        return 0;
    case WM_CTLCOLOR: return ControlColor(wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_CANCELMODE:
        // Another window's capture is left alone.
        if (inputState.capture == hwnd) ReleaseCapture();
        return 0;
    case WM_NCHITTEST: {
        // Signed, since screen coordinates can be negative: a low word of 0xFFFF is x = -1.
        POINT pt{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        return HitTest(hwnd, pt);
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
    }
}

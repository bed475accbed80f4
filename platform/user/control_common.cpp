// What the standard controls share: their registration, the WM_CTLCOLOR call,
// notifications to the parent, fonts and immediate repainting.
#include "user/controls.h"
#include "user/window_state.h"

namespace platform::user {

void RegisterControlClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterScrollBarClass();
}

// The parent of a child window chooses the brush and may set text colours in hdc on the way. If it
// answers 0, the default handling supplies the brush.
HBRUSH ControlColors(HWND control, HDC hdc, WORD type) {
    HWND parent = GetParent(control);
    Window* w = FindWindowPtr(control);
    bool child = w && (w->style & WS_CHILD) && parent;
    LRESULT brush = child ? SendMessage(parent, WM_CTLCOLOR, hdc, MAKELONG(control, type))
                          : DefWindowProc(control, WM_CTLCOLOR, hdc, MAKELONG(control, type));
    if (brush == 0) brush = DefWindowProc(control, WM_CTLCOLOR, hdc, MAKELONG(control, type));
    return static_cast<HBRUSH>(brush);
}

// Sent, not posted: the parent's handler runs before this returns, so callers should have their
// own state settled first.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, GetWindowWord(control, GWW_ID), MAKELONG(control, code));
}

HFONT ControlFont(HFONT fromSetFont) {
    // The program may have deleted the font since setting it, so the handle is probed on every use
    // and the system font stands in when that fails.
    if (fromSetFont) {
        LOGFONT probe;
        if (GetObject(fromSetFont, sizeof probe, &probe) == sizeof probe) return fromSetFont;
    }
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Keeps only the handle; the low word of lParam asks for a repaint.
void SetControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam) {
    font = static_cast<HFONT>(wParam);
    if (LOWORD(lParam)) RepaintNow(hwnd);
}

void PaintControl(HWND control, void (*paint)(HWND, HDC)) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(control, &ps);
    if (hdc) paint(control, hdc);
    EndPaint(control, &ps);
}

// Painting happens inside this call, so state that the paint code reads must be stored beforehand.
void RepaintNow(HWND control) {
    if (!IsWindowVisible(control)) return;
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
}

}  // namespace platform::user

// The window system's standard controls (BUTTON, STATIC, EDIT) and the caret:
// what the rest of the window system calls to set them up, and what the control
// files share.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

namespace platform::user {

// Registers the classes "BUTTON", "STATIC" and "EDIT" as system classes
// (instance 0), at the start of the window system.
void RegisterControlClasses();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterScrollBarClass();

// Forgets the caret (the window system starts or stops).
void ResetCaret();

// Sends WM_CTLCOLOR for the control to its parent and returns the brush to paint
// with (the colours are set in hdc); a control without a parent gets the default
// window colours.
HBRUSH ControlColors(HWND control, HDC hdc, WORD type);
// WM_COMMAND to the parent: wParam the control's id, lParam MAKELONG(control, code).
void NotifyParent(HWND control, WORD code);
// The window's style (GWL_STYLE).
inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// WM_SETFONT of a control that keeps its font: the font is kept, and the control
// repainted now when the low word of lParam asks for it.
void SetControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam);
// The font a control draws with: the one of WM_SETFONT, else the system font.
HFONT ControlFont(HFONT fromSetFont);
// WM_PAINT of a control: BeginPaint, the control's own paint routine, EndPaint.
void PaintControl(HWND control, void (*paint)(HWND, HDC));
// Paints the control now, through its own WM_PAINT handling, when it is visible.
void RepaintNow(HWND control);

}  // namespace platform::user

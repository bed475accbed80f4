// What the GDI needs from the window manager beyond window geometry: the window
// to report as the realiser of a palette on the screen's context, the
// WM_PALETTECHANGED broadcast, and WM_ERASEBKGND for BeginPaint.
#pragma once

#include "win16/types.h"

namespace platform::gdi {

HWND ActiveWindowForPalette();
// Sends WM_PALETTECHANGED (wParam: the realising window) to every top-level
// window other than it.
void NotifyPaletteChanged(HWND realizer);
// Sends WM_ERASEBKGND with the context; true when the window erased it.
bool SendEraseBackground(HWND hwnd, HDC hdc);
// Sends WM_SYSCOLORCHANGE to every top-level window and repaints them all.
void NotifySysColorChange();

}  // namespace platform::gdi

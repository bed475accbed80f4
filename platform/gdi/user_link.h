// The GDI's calls into the window manager, through the link it sets
// (gdi/display.h): the window to report as the realiser of a palette on the
// screen's context, and the broadcasts of palette and colour changes.
#pragma once

#include "win16/types.h"

namespace platform::gdi {

// The active window, 0 without a window manager.
HWND ActiveWindowForPalette();
// Sends WM_PALETTECHANGED (wParam: the realising window) to every top-level
// window other than it.
void NotifyPaletteChanged(HWND realizer);
// Sends WM_SYSCOLORCHANGE to every top-level window and repaints them all.
void NotifySysColorChange();

}  // namespace platform::gdi

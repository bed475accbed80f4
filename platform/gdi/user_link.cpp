// The GDI's calls into the window manager (not connected yet: no windows exist).
#include "gdi/user_link.h"

namespace platform::gdi {

HWND ActiveWindowForPalette() { return 0; }
void NotifyPaletteChanged(HWND) {}
bool SendEraseBackground(HWND, HDC) { return false; }

}  // namespace platform::gdi

// The GDI's calls into the window manager, through its public interface.
#include "gdi/user_link.h"

#include <vector>

#include "win16/user.h"

namespace platform::gdi {

HWND ActiveWindowForPalette() { return GetActiveWindow(); }

void NotifyPaletteChanged(HWND realizer) {
    // Take the list first: a window may create or destroy windows while it
    // handles the message.
    std::vector<HWND> tops;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    for (HWND h : tops)
        if (h != realizer && IsWindow(h)) SendMessage(h, WM_PALETTECHANGED, realizer, 0);
}

void NotifySysColorChange() {
    std::vector<HWND> tops;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    for (HWND h : tops)
        if (IsWindow(h)) SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(0, nullptr, TRUE);
}

bool SendEraseBackground(HWND hwnd, HDC hdc) { return SendMessage(hwnd, WM_ERASEBKGND, hdc, 0) != 0; }

}  // namespace platform::gdi

// What the window manager answers the GDI: the active window for palettes on the
// screen's context, and the broadcasts of palette and colour changes.
#include <vector>

#include "gdi/display.h"
#include "user/window_internal.h"
#include "win16/user.h"

namespace platform::user {
namespace {

// Take the list first: a window may create or destroy windows while it handles
// the message.
std::vector<HWND> TopLevelHandles() {
    std::vector<HWND> tops;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    return tops;
}

HWND ActiveWindow() { return GetActiveWindow(); }

void PaletteChanged(HWND realizer) {
    for (HWND h : TopLevelHandles())
        if (h != realizer && IsWindow(h)) SendMessage(h, WM_PALETTECHANGED, realizer, 0);
}

void SysColorChanged() {
    for (HWND h : TopLevelHandles())
        if (IsWindow(h)) SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(0, nullptr, TRUE);
}

constexpr gdi::WindowManagerLink GdiLink{ActiveWindow, PaletteChanged, SysColorChanged};

}  // namespace

void LinkToGdi(bool linked) { gdi::SetWindowManagerLink(linked ? &GdiLink : nullptr); }

}  // namespace platform::user

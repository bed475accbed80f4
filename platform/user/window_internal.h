// The window manager's internal interface for the rest of the platform: window
// geometry and visibility, update areas and icon sources for the window system's
// own files and tests; the platform core starts and stops the window manager.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "win16/types.h"

namespace platform::user {

// The client area in screen coordinates; false for a bad handle.
bool ClientRectOnScreen(HWND hwnd, RECT& out);
// The whole window in screen coordinates; false for a bad handle.
bool WindowRectOnScreen(HWND hwnd, RECT& out);
// Screen rectangles (disjoint) where the window is visible: clipped to its parents'
// client areas and to the screen, minus every window above it in z-order (topmost
// windows above the rest; children above their parent). Empty when not visible.
void VisibleRects(HWND hwnd, bool clientOnly, std::vector<RECT>& out);
// Takes the window's pending update area (bounding rect in client coordinates) and
// whether it was invalidated with erasing; clears it. false when there is nothing to paint.
bool TakeUpdateRect(HWND hwnd, RECT& out, bool& erase);
// The hbrBackground of the window's class (0 for none or a bad handle).
HBRUSH ClassBackgroundBrush(HWND hwnd);

// Where a cursor or icon handle from LoadCursor/LoadIcon comes from: a standard one
// (instance 0, id IDC_x/IDI_x), or a module's resource by id or upper-case name.
struct IconInfo {
    HINSTANCE instance{0};
    uint16_t id{0};
    std::string name;
};
bool IconSource(HANDLE handle, IconInfo& out);

// Makes the desktop window over the screen and resets every state of the window
// system; Shutdown destroys every window and forgets classes, timers and hooks.
void Startup(const ScreenSpec& screen);
void Shutdown();

}  // namespace platform::user

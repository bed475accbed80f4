// Placeholder for the window manager's internal interface until the window
// manager proper lands.
#include "user/window_internal.h"

namespace platform::user {

bool ClientRectOnScreen(HWND, RECT&) { return false; }
bool WindowRectOnScreen(HWND, RECT&) { return false; }
void VisibleRects(HWND, bool, std::vector<RECT>& out) { out.clear(); }
bool TakeUpdateRect(HWND, RECT&, bool&) { return false; }
HBRUSH ClassBackgroundBrush(HWND) { return 0; }
void Startup(const ScreenSpec&) {}
void Shutdown() {}

}  // namespace platform::user

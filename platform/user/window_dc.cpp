// The device contexts of windows: GetDC and GetWindowDC, ReleaseDC, and BeginPaint
// and EndPaint with the update area as the clip. The GDI draws on them where the
// window is visible on the screen, asking again at every drawing.
#include "core/core_internal.h"
#include "gdi/display.h"
#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace platform::user {
namespace {

// Where a window's context draws now: from the top-left of its client area or,
// for the whole window, of its frame, inside what is visible of it.
gdi::DisplayAreaSource AreaOf(HWND hwnd, bool wholeWindow) {
    return [hwnd, wholeWindow](gdi::DisplayArea& area) {
        RECT rect;
        if (!(wholeWindow ? WindowRectOnScreen(hwnd, rect) : ClientRectOnScreen(hwnd, rect))) return false;
        area.origin = POINT{rect.left, rect.top};
        VisibleRects(hwnd, !wholeWindow, area.visible);
        return true;
    };
}

HDC WindowContext(HWND hwnd, bool wholeWindow) {
    if (!FindWindowPtr(hwnd)) return 0;
    return gdi::CreateDisplayContext(gdi::DisplayRelease::ReleaseDC, hwnd, AreaOf(hwnd, wholeWindow), nullptr);
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

HDC GetDC(HWND hwnd) {
    if (hwnd == 0) return platform::gdi::CreateDisplayContext(platform::gdi::DisplayRelease::ReleaseDC, 0, {}, nullptr);
    return WindowContext(hwnd, false);
}

HDC GetWindowDC(HWND hwnd) {
    if (hwnd == 0) return GetDC(0);
    return WindowContext(hwnd, true);
}

int16_t ReleaseDC(HWND, HDC hdc) {
    if (!platform::gdi::FreeDisplayContext(hdc, platform::gdi::DisplayRelease::ReleaseDC)) return 0;
    platform::core::PresentDrawing();
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint || !FindWindowPtr(hwnd)) return 0;
    RECT update{};
    bool erase = false;
    if (!TakeUpdateRect(hwnd, update, erase)) {
        update = {};
        erase = false;
    }
    HDC hdc = platform::gdi::CreateDisplayContext(platform::gdi::DisplayRelease::EndPaint, hwnd, AreaOf(hwnd, false),
                                                  &update);
    if (!hdc) return 0;
    *paint = PAINTSTRUCT{};
    paint->hdc = hdc;
    paint->rcPaint = update;
    // fErase tells the window to erase for itself: the background was due for
    // erasing and WM_ERASEBKGND did not do it.
    paint->fErase = erase && SendMessage(hwnd, WM_ERASEBKGND, hdc, 0) == 0 ? TRUE : FALSE;
    return hdc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint) platform::gdi::FreeDisplayContext(paint->hdc, platform::gdi::DisplayRelease::EndPaint);
}

// BeginPaint and EndPaint: a window context clipped to the update area.
#include "gdi/gdi_objects.h"
#include "gdi/user_link.h"
#include "user/window_internal.h"

using namespace platform::gdi;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint || !State().started) return 0;
    RECT client;
    if (!platform::user::ClientRectOnScreen(hwnd, client)) return 0;
    RECT update{};
    bool erase = false;
    if (!platform::user::TakeUpdateRect(hwnd, update, erase)) {
        update = {};
        erase = false;
    }
    auto dc = NewDefaultContext(DcKind::Window);
    dc->hwnd = hwnd;
    dc->fromBeginPaint = true;
    dc->state.hasClip = true;
    dc->state.clip = {update.left, update.top, update.right, update.bottom};
    HDC hdc = NewContext(std::move(dc));
    if (!hdc) return 0;
    *paint = PAINTSTRUCT{};
    paint->hdc = hdc;
    paint->rcPaint = update;
    // fErase tells the window to erase for itself: the background was due for
    // erasing and WM_ERASEBKGND did not do it.
    paint->fErase = erase && !SendEraseBackground(hwnd, hdc) ? TRUE : FALSE;
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return;
    DeviceContext* dc = FindContext(paint->hdc);
    if (dc && dc->fromBeginPaint) FreeContext(paint->hdc);
}

// The frame and caption that DefWindowProc draws around a window's client area:
// a one-pixel line in the window-frame colour, then the rest of the frame (the
// caption colour for dialog frames, the border colour for sizing frames), and the
// caption bar, active or inactive.
#include "user/user_state.h"
#include "user/window_internal.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

HBRUSH SystemBrush(int16_t color) {
    return static_cast<HBRUSH>(color + 1);
}

// Fills the ring between `outer` and `inner`.
void FillRing(HDC hdc, const RECT& outer, const RECT& inner, HBRUSH brush) {
    RECT parts[4] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, outer.right, inner.bottom},
    };
    for (const RECT& r : parts)
        if (!IsRectEmpty(&r)) FillRect(hdc, &r, brush);
}

}  // namespace

void DrawFrame(HWND hwnd, bool active) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    RECT screen = WindowRectOnScreenOf(*w);
    RECT whole{0, 0, static_cast<int16_t>(screen.right - screen.left), static_cast<int16_t>(screen.bottom - screen.top)};
    RECT in = NonClientInsets(w->style, w->exStyle);
    bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
    int16_t frame = in.left;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    if (frame > 0) {
        RECT inside = whole;
        InflateRect(&inside, -1, -1);
        FillRing(hdc, whole, inside, SystemBrush(COLOR_WINDOWFRAME));
        if (frame > 1) {
            RECT inner = whole;
            InflateRect(&inner, static_cast<int16_t>(-frame), static_cast<int16_t>(-frame));
            bool dialogFrame = (w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_CAPTION) == WS_DLGFRAME;
            int16_t color = dialogFrame ? (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                                        : (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            FillRing(hdc, inside, inner, SystemBrush(color));
        }
    }
    if (caption) {
        int16_t bottom = in.top;   // the caption's last row is the line under it
        RECT bar{frame, frame, static_cast<int16_t>(whole.right - frame), static_cast<int16_t>(bottom - 1)};
        if (!IsRectEmpty(&bar))
            FillRect(hdc, &bar, SystemBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT line{frame, static_cast<int16_t>(bottom - 1), static_cast<int16_t>(whole.right - frame), bottom};
        if (!IsRectEmpty(&line)) FillRect(hdc, &line, SystemBrush(COLOR_WINDOWFRAME));
    }
    ReleaseDC(hwnd, hdc);
}

}  // namespace platform::user

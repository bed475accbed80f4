// The frame and caption that DefWindowProc draws around a window's client area:
// a one-pixel line in the window-frame colour, then the rest of the frame (the
// caption colour for dialog frames, the border colour for sizing frames), and the
// caption bar, active or inactive, with the system-menu box at its left and the
// window's text centred in what is left.
#include <string>

#include "user/window_internal.h"
#include "user/window_state.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

HBRUSH SystemBrush(int16_t color) { return static_cast<HBRUSH>(color + 1); }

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

// The system-menu box: the button face with the long bar of the 16-bit platform
// (white, outlined, with a shadow), and a frame line at its right.
void DrawSystemMenuBox(HDC hdc, const RECT& box) {
    FillRect(hdc, &box, SystemBrush(COLOR_BTNFACE));
    int16_t width = static_cast<int16_t>(box.right - box.left), height = static_cast<int16_t>(box.bottom - box.top);
    int16_t barWidth = static_cast<int16_t>(width - 6 > 4 ? width - 6 : 4);
    int16_t barLeft = static_cast<int16_t>(box.left + (width - barWidth) / 2 - 1);
    int16_t barTop = static_cast<int16_t>(box.top + height / 2 - 2);
    RECT shadow{static_cast<int16_t>(barLeft + 1), static_cast<int16_t>(barTop + 1),
                static_cast<int16_t>(barLeft + barWidth + 1), static_cast<int16_t>(barTop + 4)};
    FillRect(hdc, &shadow, SystemBrush(COLOR_BTNSHADOW));
    RECT bar{barLeft, barTop, static_cast<int16_t>(barLeft + barWidth), static_cast<int16_t>(barTop + 3)};
    FillRect(hdc, &bar, SystemBrush(COLOR_WINDOWFRAME));
    InflateRect(&bar, -1, -1);
    FillRect(hdc, &bar, SystemBrush(COLOR_BTNHIGHLIGHT));
    RECT line{static_cast<int16_t>(box.right), box.top, static_cast<int16_t>(box.right + 1), box.bottom};
    FillRect(hdc, &line, SystemBrush(COLOR_WINDOWFRAME));
}

void DrawCaptionText(HDC hdc, const RECT& area, const std::string& text, bool active) {
    if (text.empty() || IsRectEmpty(&area)) return;
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    int16_t oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT r = area;
    DrawText(hdc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

}  // namespace

RECT SystemMenuBoxRect(const Window& w) {
    RECT in = NonClientInsets(w.style, w.exStyle);
    if ((w.style & WS_CAPTION) != WS_CAPTION || !(w.style & WS_SYSMENU)) return RECT{};
    int16_t frame = in.left;
    int16_t height = static_cast<int16_t>(in.top - frame - 1);
    return RECT{frame, frame, static_cast<int16_t>(frame + height), static_cast<int16_t>(frame + height)};
}

void DrawFrame(HWND hwnd, bool active) {
    Window* w = FindWindowPtr(hwnd);
    if (!w) return;
    RECT screen = WindowRectOnScreenOf(*w);
    RECT whole{0, 0, static_cast<int16_t>(screen.right - screen.left),
               static_cast<int16_t>(screen.bottom - screen.top)};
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
        int16_t bottom = in.top;  // the caption's last row is the line under it
        RECT bar{frame, frame, static_cast<int16_t>(whole.right - frame), static_cast<int16_t>(bottom - 1)};
        if (!IsRectEmpty(&bar)) FillRect(hdc, &bar, SystemBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT box = SystemMenuBoxRect(*w);
        if (!IsRectEmpty(&box)) {
            DrawSystemMenuBox(hdc, box);
            bar.left = static_cast<int16_t>(box.right + 1);
        }
        DrawCaptionText(hdc, bar, w->text, active);
        RECT line{frame, static_cast<int16_t>(bottom - 1), static_cast<int16_t>(whole.right - frame), bottom};
        if (!IsRectEmpty(&line)) FillRect(hdc, &line, SystemBrush(COLOR_WINDOWFRAME));
    }
    ReleaseDC(hwnd, hdc);
}

}  // namespace platform::user

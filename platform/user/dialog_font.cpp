// The dialog font and the base units of dialog units: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its
// character height (TEXTMETRIC's tmAveCharWidth and tmHeight).
#include <cstring>

#include "user/dialog_internal.h"
#include "win16/gdi.h"

namespace platform::user {
namespace {

constexpr int16_t PointsPerInch = 72;

void BaseUnitsOf(HDC hdc, HFONT font, int16_t& baseX, int16_t& baseY) {
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    if (GetTextMetrics(hdc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        baseX = tm.tmAveCharWidth;
        baseY = tm.tmHeight;
    }
    SelectObject(hdc, old);
}

}  // namespace

// The FONT of a template is made bold, as the 16-bit dialog manager makes it, at
// the point size on the screen's resolution.
void DialogFont(const DialogTemplate& t, HFONT& font, bool& ownFont, int16_t& baseX, int16_t& baseY) {
    font = 0;
    ownFont = false;
    baseX = 8;
    baseY = 16;
    HDC hdc = GetDC(0);
    if (!hdc) return;
    if ((t.style & DS_SETFONT) && t.fontName && t.pointSize > 0) {
        int32_t dpi = GetDeviceCaps(hdc, LOGPIXELSY);
        auto pixels = static_cast<int16_t>((t.pointSize * dpi + PointsPerInch / 2) / PointsPerInch);
        font = CreateFont(static_cast<int16_t>(-pixels), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, t.fontName);
        ownFont = font != 0;
    }
    BaseUnitsOf(hdc, font, baseX, baseY);
    ReleaseDC(0, hdc);
}

POINT MeasureWrappedText(HFONT font, const char* text, int16_t maxWidth) {
    POINT size{0, 0};
    HDC hdc = GetDC(0);
    if (!hdc) return size;
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, maxWidth, 0};
    DrawText(hdc, text ? text : "", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    return POINT{static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
}

}  // namespace platform::user

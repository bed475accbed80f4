// Pens: solid lines of a width and colour (and the null pen).
#include "gdi/gdi_objects.h"

using namespace platform::gdi;

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    auto pen = std::make_unique<PenObject>();
    // Dashed styles draw solid; a width of 0 or less is one pixel.
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    return NewHandle(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return 0;
    return CreatePen(static_cast<int16_t>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

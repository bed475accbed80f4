// Brushes: solid colours (and the null brush).
#include "gdi/gdi_objects.h"

using namespace platform::gdi;

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_SOLID;
    brush->color = color;
    return NewHandle(std::move(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return 0;
    if (lb->lbStyle == BS_NULL) return GetStockObject(NULL_BRUSH);
    if (lb->lbStyle != BS_SOLID) return 0;  // hatched and pattern brushes are not provided
    return CreateSolidBrush(lb->lbColor);
}

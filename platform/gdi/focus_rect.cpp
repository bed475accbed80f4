// The dotted focus rectangle: every other pixel of the rectangle's border,
// inverted, so that drawing it twice takes it away.
#include "gdi/gdi_objects.h"
#include "win16/user.h"

using namespace platform::gdi;

void DrawFocusRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = FindContext(hdc);
    DrawTarget target;
    if (!rect || !dc || !PrepareTarget(*dc, target)) return;
    raster::Rect r = LogicalRectToDevice(dc->state, rect->left, rect->top, rect->right, rect->bottom);
    r.left += target.originX;
    r.right += target.originX;
    r.top += target.originY;
    r.bottom += target.originY;
    if (r.Empty()) return;
    constexpr uint8_t Invert = 0x55;
    // The dots keep their phase along each edge, starting at the corner.
    for (int x = r.left; x < r.right; x += 2) {
        raster::Plot(*target.surface, target.clip, x, r.top, Invert, 0);
        if (r.bottom - 1 > r.top) raster::Plot(*target.surface, target.clip, x, r.bottom - 1, Invert, 0);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        raster::Plot(*target.surface, target.clip, r.left, y, Invert, 0);
        if (r.right - 1 > r.left) raster::Plot(*target.surface, target.clip, r.right - 1, y, Invert, 0);
    }
    FinishTarget(target);
}

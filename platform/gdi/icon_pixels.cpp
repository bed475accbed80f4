// Icons on a context: colour, transparent and inverting pixels, set one by one
// inside the clip (an icon is 32 x 32, small enough for that).
#include "gdi/display.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

// Paints an array of icon pixels on a context: the context is resolved to a surface, clip and
// origin, then the part of the icon's box inside each clip rectangle is walked. An unknown
// context, null pixels or a target that cannot be prepared gives false with nothing drawn; an icon
// clipped away entirely still gives true.
bool DrawIconPixels(HDC hdc, int x, int y, int width, int height, const IconPixel* pixels) {
    DeviceContext* dc = FindContext(hdc);
    DrawTarget target;
    if (!dc || !pixels || !PrepareTarget(*dc, target)) return false;
    raster::Point origin = LogicalToDevice(dc->state, x, y);
    origin.x += target.originX;
    origin.y += target.originY;
    raster::Rect box{origin.x, origin.y, origin.x + width, origin.y + height};
    raster::Surface& surface = *target.surface;
    COLORREF lastColor = CLR_INVALID;
    uint32_t lastPixel = 0;
    for (const raster::Rect& clipRect : target.clip.rects) {
        raster::Rect r = raster::Intersect(raster::Intersect(box, clipRect), surface.Bounds());
        if (r.Empty()) continue;
        for (int py = r.top; py < r.bottom; ++py) {
            for (int px = r.left; px < r.right; ++px) {
                // Indexed from the unclipped origin, so cut-off pixels are skipped: with origin.x
                // = -5 and width 32, px = 0 in the third row reads element 2 * 32 + 5 = 69.
                const IconPixel& p = pixels[(py - origin.y) * width + (px - origin.x)];
                if (p.ink == IconInk::Transparent) continue;
                if (p.ink == IconInk::Invert) {
                    surface.Set(px, py, ~surface.Get(px, py));
                    continue;
                }
                // A run of one colour is converted once.
                if (p.color != lastColor) {
                    lastColor = p.color;
                    lastPixel = ColorToPixel(*dc, surface, p.color);
                }
                surface.Set(px, py, lastPixel);
            }
        }
        target.clip.Touch(r);
    }
    FinishTarget(target);
    return true;
}

}  // namespace platform::gdi

// Pattern fills: rectangles, spans of one row, single pixels.
#include <cstring>

#include "gdi/raster/surface.h"

namespace platform::gdi::raster {

// Combines a pattern with the pixels already there, inside both the surface and the clip, and
// reports the touched area to the clip. Spans are drawn as rectangles one row high, while single
// pixels take their own path. The source operand is passed as 0, as there is no source surface.
void PatRect(Surface& dst, Clip& clip, const Rect& rect, uint8_t rop, uint32_t pattern) {
    Rect bounded = Intersect(rect, dst.Bounds());
    if (bounded.Empty()) return;
    for (const Rect& c : clip.rects) {
        Rect r = Intersect(bounded, c);
        if (r.Empty()) continue;
        clip.Touch(r);
        // 0xF0 is PATCOPY, whose result is the pattern alone, so one-byte pixels can be set
        // without reading them.
        if (rop == 0xF0 && dst.format() != Format::Rgb32) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memset(dst.Row(y) + r.left, static_cast<int>(pattern & dst.mask()), r.right - r.left);
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) dst.Set(x, y, Rop3(rop, pattern, 0, dst.Get(x, y)));
    }
}

void Plot(Surface& dst, Clip& clip, int x, int y, uint8_t rop, uint32_t pattern) {
    if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height()) return;
    for (const Rect& c : clip.rects) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            dst.Set(x, y, Rop3(rop, pattern, 0, dst.Get(x, y)));
            clip.Touch({x, y, x + 1, y + 1});
            // Stops at the first match, so overlapping clip rectangles cannot apply an inverting
            // operation twice.
            return;
        }
    }
}

// An empty or reversed span draws nothing, which FrameEllipse relies on where the ring has no
// pixels on one side.
void FillSpan(Surface& dst, Clip& clip, int y, int left, int right, uint8_t rop, uint32_t pattern) {
    if (left < right) PatRect(dst, clip, {left, y, right, y + 1}, rop, pattern);
}

}  // namespace platform::gdi::raster

// Lines: Bresenham's walk, stamped with the pen's width.
#include <cstdlib>

#include "gdi/raster/surface.h"

namespace platform::gdi::raster {

// The end point is not drawn: the walk stops on reaching it, so a line from a point to itself
// draws nothing.
void Line(Surface& dst, Clip& clip, int x0, int y0, int x1, int y1, int width, uint8_t rop, uint32_t pen) {
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0;
    int y = y0;
    // An even width puts its extra pixel to the right and below: width 4 gives half 1 and covers x
    // - 1 to x + 2.
    int half = (width - 1) / 2;
    while (x != x1 || y != y1) {
        if (width <= 1)
            Plot(dst, clip, x, y, rop, pen);
        else
            PatRect(dst, clip, {x - half, y - half, x - half + width, y - half + width}, rop, pen);
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace platform::gdi::raster

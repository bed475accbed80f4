// Copying between surfaces: straight copies, stretches and mirrors.
#include <algorithm>
#include <cstring>

#include "gdi/raster/surface.h"

namespace platform::gdi::raster {

namespace {

// For each destination offset i in [0, count) the source offset in [0, srcCount),
// sampled at pixel centres; reversed when mirrored.
std::vector<int> SampleMap(int count, int srcCount, bool mirror) {
    std::vector<int> map(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int64_t j = (static_cast<int64_t>(2 * i + 1) * srcCount) / (2 * static_cast<int64_t>(count));
        int k = static_cast<int>(j);
        map[static_cast<size_t>(i)] = mirror ? srcCount - 1 - k : k;
    }
    return map;
}

}  // namespace

void StretchBlit(Surface& dst, Clip& clip, int x, int y, int width, int height, const Surface& src,
                 int xSrc, int ySrc, int widthSrc, int heightSrc, uint8_t rop, uint32_t pattern,
                 const Converter& convert) {
    if (width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0) return;
    // Normalise both rectangles; a sign difference between the extents mirrors.
    int dstLeft = width < 0 ? x + width : x;
    int dstTop = height < 0 ? y + height : y;
    int dstW = std::abs(width);
    int dstH = std::abs(height);
    int srcLeft = widthSrc < 0 ? xSrc + widthSrc : xSrc;
    int srcTop = heightSrc < 0 ? ySrc + heightSrc : ySrc;
    int srcW = std::abs(widthSrc);
    int srcH = std::abs(heightSrc);
    bool mirrorX = (width < 0) != (widthSrc < 0);
    bool mirrorY = (height < 0) != (heightSrc < 0);

    Rect target = Intersect({dstLeft, dstTop, dstLeft + dstW, dstTop + dstH}, dst.Bounds());
    if (target.Empty()) return;

    // Reading and writing the same surface: take the source region first, so the
    // copy never reads a pixel it has already written (a mirror in place).
    const Surface* from = &src;
    Surface copy;
    int fromLeft = srcLeft;
    int fromTop = srcTop;
    if (&src == &dst) {
        Rect region = Intersect({srcLeft, srcTop, srcLeft + srcW, srcTop + srcH}, src.Bounds());
        if (region.Empty()) return;
        copy = Surface(src.format(), region.right - region.left, region.bottom - region.top, src.mask());
        for (int row = region.top; row < region.bottom; ++row)
            std::memcpy(copy.Row(row - region.top),
                        src.Row(row) + region.left * (src.format() == Format::Rgb32 ? 4 : 1),
                        static_cast<size_t>(copy.stride()));
        from = &copy;
        fromLeft = srcLeft - region.left;
        fromTop = srcTop - region.top;
    }

    std::vector<int> columns = SampleMap(dstW, srcW, mirrorX);
    std::vector<int> rows = SampleMap(dstH, srcH, mirrorY);
    bool straight = dstW == srcW && dstH == srcH && !mirrorX && !mirrorY;
    bool fastCopy = straight && rop == 0xCC && convert.kind == Converter::Kind::Identity &&
                    from->format() == dst.format();
    // Same size and format, SRCCOPY, but mirrored: typed copies without the rop.
    bool plainCopy = rop == 0xCC && convert.kind == Converter::Kind::Identity && from->format() == dst.format();
    int bytes = dst.format() == Format::Rgb32 ? 4 : 1;

    for (const Rect& c : clip.rects) {
        Rect r = Intersect(target, c);
        if (r.Empty()) continue;
        for (int dy = r.top; dy < r.bottom; ++dy) {
            int sy = fromTop + rows[static_cast<size_t>(dy - dstTop)];
            if (sy < 0 || sy >= from->height()) continue;
            if (fastCopy) {
                // The run of this row whose source lies inside the source surface.
                int left = std::max(r.left, dstLeft - fromLeft);
                int right = std::min(r.right, dstLeft - fromLeft + from->width());
                if (left >= right) continue;
                std::memcpy(dst.Row(dy) + left * bytes, from->Row(sy) + (left - dstLeft + fromLeft) * bytes,
                            static_cast<size_t>(right - left) * bytes);
                clip.Touch({left, dy, right, dy + 1});
                continue;
            }
            int touchedLeft = r.right, touchedRight = r.left;
            if (plainCopy) {
                for (int dx = r.left; dx < r.right; ++dx) {
                    int sx = fromLeft + columns[static_cast<size_t>(dx - dstLeft)];
                    if (sx < 0 || sx >= from->width()) continue;
                    if (bytes == 4)
                        reinterpret_cast<uint32_t*>(dst.Row(dy))[dx] = reinterpret_cast<const uint32_t*>(from->Row(sy))[sx];
                    else
                        dst.Row(dy)[dx] = from->Row(sy)[sx];
                    touchedLeft = std::min(touchedLeft, dx);
                    touchedRight = std::max(touchedRight, dx + 1);
                }
                if (touchedLeft < touchedRight) clip.Touch({touchedLeft, dy, touchedRight, dy + 1});
                continue;
            }
            for (int dx = r.left; dx < r.right; ++dx) {
                int sx = fromLeft + columns[static_cast<size_t>(dx - dstLeft)];
                if (sx < 0 || sx >= from->width()) continue;
                uint32_t s = convert(from->Get(sx, sy));
                uint32_t d = dst.Get(dx, dy);
                dst.Set(dx, dy, Rop3(rop, pattern, s, d));
                touchedLeft = std::min(touchedLeft, dx);
                touchedRight = std::max(touchedRight, dx + 1);
            }
            if (touchedLeft < touchedRight) clip.Touch({touchedLeft, dy, touchedRight, dy + 1});
        }
    }
}

}  // namespace platform::gdi::raster

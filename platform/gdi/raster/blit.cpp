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

// Writes count pixels of from to `to` in reverse order (the last one first),
// eight bytes at a time where it can.
void ReverseBytes(const uint8_t* from, int count, uint8_t* to) {
    while (count >= 8) {
        uint64_t v;
        std::memcpy(&v, from + count - 8, 8);
        v = __builtin_bswap64(v);
        std::memcpy(to, &v, 8);
        to += 8;
        count -= 8;
    }
    for (int i = 0; i < count; ++i) to[i] = from[count - 1 - i];
}

void ReversePixels32(const uint8_t* from, int count, uint8_t* to) {
    while (count >= 2) {
        uint64_t v;
        std::memcpy(&v, from + static_cast<size_t>(count - 2) * 4, 8);
        v = (v << 32) | (v >> 32);
        std::memcpy(to, &v, 8);
        to += 8;
        count -= 2;
    }
    if (count == 1) std::memcpy(to, from, 4);
}

// A copy without stretching or a vertical flip, SRCCOPY between surfaces of
// one format, perhaps mirrored left to right: row for row, each row's run whose
// source lies inside the source surface. Reading and writing one surface, each
// row must come from the same row (a mirror in place) and the clip must be one
// rectangle, so that a row is read whole, into a buffer, before it is written.
// target is the destination rectangle already clipped to dst.
void RowBlit(Surface& dst, Clip& clip, const Rect& target, int dstLeft, int dstTop, const Surface& src, int srcLeft,
             int srcTop, int srcW, bool mirror) {
    const int bytes = dst.format() == Format::Rgb32 ? 4 : 1;
    // Destination columns whose source column lies in [0, src.width()).
    int runLeft, runRight;
    if (mirror) {
        runLeft = dstLeft + srcLeft + srcW - src.width();
        runRight = dstLeft + srcLeft + srcW;
    } else {
        runLeft = dstLeft - srcLeft;
        runRight = dstLeft - srcLeft + src.width();
    }
    std::vector<uint8_t> buffer;
    for (const Rect& c : clip.rects) {
        Rect r = Intersect(target, c);
        r.left = std::max(r.left, runLeft);
        r.right = std::min(r.right, runRight);
        if (r.Empty()) continue;
        // Source rows that exist.
        r.top = std::max(r.top, dstTop - srcTop);
        r.bottom = std::min(r.bottom, dstTop - srcTop + src.height());
        if (r.Empty()) continue;
        const int count = r.right - r.left;
        // The run's leftmost source column (that of its last pixel when mirrored).
        const int sx = mirror ? srcLeft + srcW - 1 - (r.right - 1 - dstLeft) : srcLeft + (r.left - dstLeft);
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const uint8_t* from = src.Row(srcTop + (dy - dstTop)) + static_cast<size_t>(sx) * bytes;
            uint8_t* to = dst.Row(dy) + static_cast<size_t>(r.left) * bytes;
            if (&src == &dst) {
                buffer.assign(from, from + static_cast<size_t>(count) * bytes);
                from = buffer.data();
            }
            if (!mirror)
                std::memcpy(to, from, static_cast<size_t>(count) * bytes);
            else if (bytes == 4)
                ReversePixels32(from, count, to);
            else
                ReverseBytes(from, count, to);
        }
        clip.Touch(r);
    }
}

}  // namespace

void StretchBlit(Surface& dst, Clip& clip, int x, int y, int width, int height, const Surface& src, int xSrc, int ySrc,
                 int widthSrc, int heightSrc, uint8_t rop, uint32_t pattern, const Converter& convert) {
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

    if (dstW == srcW && dstH == srcH && !mirrorY && rop == 0xCC && convert.kind == Converter::Kind::Identity &&
        src.format() == dst.format() && (&src != &dst || (srcTop == dstTop && clip.rects.size() <= 1))) {
        RowBlit(dst, clip, target, dstLeft, dstTop, src, srcLeft, srcTop, srcW, mirrorX);
        return;
    }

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
    bool fastCopy =
        straight && rop == 0xCC && convert.kind == Converter::Kind::Identity && from->format() == dst.format();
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
                        reinterpret_cast<uint32_t*>(dst.Row(dy))[dx] =
                            reinterpret_cast<const uint32_t*>(from->Row(sy))[sx];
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

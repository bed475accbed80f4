// The rasteriser's row copies (straight and mirrored, same size, SRCCOPY) give
// what the pixel-by-pixel path gives for the same transfer: every pixel of the
// destination and the touched box, in both pixel formats, between surfaces and
// onto the source itself, with sources reaching past their surface and clips of
// one or two rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/raster/surface.h"

namespace {

using platform::gdi::raster::Clip;
using platform::gdi::raster::Converter;
using platform::gdi::raster::Format;
using platform::gdi::raster::Rect;
using platform::gdi::raster::StretchBlit;
using platform::gdi::raster::Surface;

// Each pixel's value comes from its place and the seed, so a copy that is off by a column or a row
// shows up. The sum x * 7 + y * 31 differs for each pixel: two could agree only 31 columns apart,
// and the surfaces here are at most 23 wide. The product wraps in 32 bits before the shift.
Surface Pattern(Format format, int width, int height, uint32_t seed) {
    Surface s(format, width, height, format == Format::Rgb32 ? 0xFFFFFF : 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.Set(x, y, (seed + static_cast<uint32_t>(x * 7 + y * 31)) * 2654435761u >> 8);
    return s;
}

// A converter that changes nothing but is not the identity, so the transfer
// takes the pixel-by-pixel path.
Converter SlowIdentity(Format format) {
    Converter c;
    // An 8-bit pixel has 256 values, which a table can list in full, while a 32-bit one needs a
    // function.
    if (format == Format::Rgb32) {
        c.kind = Converter::Kind::Function;
        c.function = [](uint32_t s) { return s; };
    } else {
        c.kind = Converter::Kind::Table;
        for (uint32_t i = 0; i < 256; ++i) c.table[i] = i;
    }
    return c;
}

// A negative width mirrors, and x is then one past the right edge: x 17 with width -17 covers
// columns 0 to 16. Source and destination sizes agree apart from sign, as the row copies need.
struct Case {
    const char* name;
    bool sameSurface;
    int x, y, width, height;  // destination, as passed
    int xSrc, ySrc, widthSrc, heightSrc;
    std::vector<Rect> clip;
};

TEST(RasterBlit, RowCopiesMatchThePixelByPixelPath) {
    const Rect whole{0, 0, 23, 11};
    // The source is 19 by 10, so the case starting at 12 with width 14 runs to column 26, well
    // past it. In the last case the clip splits the mirrored area into its two halves, 0 to 8 and
    // 9 to 17: each half is the source of the other, so writing the first must not spoil what the
    // second still has to read.
    const std::vector<Case> cases = {
        {"straight copy", false, 3, 2, 9, 5, 1, 1, 9, 5, {whole}},
        {"mirror", false, 12, 1, -10, 6, 0, 0, 10, 6, {whole}},
        {"mirror by a negative source width", false, 2, 1, 10, 6, 10, 0, -10, 6, {whole}},
        {"mirror onto itself", true, 17, 0, -17, 9, 0, 0, 17, 9, {whole}},
        {"mirror onto itself, shifted", true, 20, 2, -15, 7, 3, 2, 15, 7, {whole}},
        {"copy within one surface, same rows", true, 5, 1, 12, 8, 0, 1, 12, 8, {whole}},
        {"source past the left and top", false, 0, 0, 12, 8, -4, -3, 12, 8, {whole}},
        {"mirror with the source past the right", false, 14, 0, -14, 9, 12, 2, 14, 9, {whole}},
        {"destination past the surface", false, -5, -2, 30, 15, 0, 0, 30, 15, {whole}},
        {"two clip rectangles", false, 20, 0, -18, 10, 0, 0, 18, 10, {{0, 0, 9, 11}, {12, 3, 23, 8}}},
        {"mirror onto itself, two clip rectangles",
         true,
         18,
         0,
         -18,
         10,
         0,
         0,
         18,
         10,
         {{0, 0, 9, 11}, {9, 0, 23, 11}}},
    };
    for (Format format : {Format::Index8, Format::Rgb32}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == Format::Rgb32 ? ", 32 bits" : ", 8 bits"));
            // Both destinations start out equal and with another seed than the source, so a pixel
            // that one path skips and the other writes stands out.
            Surface fastDst = Pattern(format, whole.right, whole.bottom, 1);
            Surface slowDst = fastDst;
            const Surface source = Pattern(format, 19, 10, 99);
            // StretchBlit records the touched box in the clip, so each path gets its own.
            Clip fastClip{c.clip, {}};
            Clip slowClip{c.clip, {}};
            if (c.sameSurface) {
                StretchBlit(fastDst, fastClip, c.x, c.y, c.width, c.height, fastDst, c.xSrc, c.ySrc, c.widthSrc,
                            c.heightSrc, 0xCC, 0, Converter{});
                // The slow path reads from its own copy, because the call above has already
                // changed fastDst.
                StretchBlit(slowDst, slowClip, c.x, c.y, c.width, c.height, slowDst, c.xSrc, c.ySrc, c.widthSrc,
                            c.heightSrc, 0xCC, 0, SlowIdentity(format));
            } else {
                StretchBlit(fastDst, fastClip, c.x, c.y, c.width, c.height, source, c.xSrc, c.ySrc, c.widthSrc,
                            c.heightSrc, 0xCC, 0, Converter{});
                StretchBlit(slowDst, slowClip, c.x, c.y, c.width, c.height, source, c.xSrc, c.ySrc, c.widthSrc,
                            c.heightSrc, 0xCC, 0, SlowIdentity(format));
            }
            // The comparison covers the whole surface, not just the target area, so a write
            // outside the clip is caught too.
            for (int y = 0; y < whole.bottom; ++y)
                for (int x = 0; x < whole.right; ++x)
                    ASSERT_EQ(fastDst.Get(x, y), slowDst.Get(x, y)) << "pixel " << x << "," << y;
            // The boxes must agree as well as the pixels: a smaller one would leave drawn pixels
            // unreported, a larger one would report pixels that were not touched.
            EXPECT_EQ(fastClip.touched.left, slowClip.touched.left);
            EXPECT_EQ(fastClip.touched.top, slowClip.touched.top);
            EXPECT_EQ(fastClip.touched.right, slowClip.touched.right);
            EXPECT_EQ(fastClip.touched.bottom, slowClip.touched.bottom);
        }
    }
}

}  // namespace

// Block transfers: BitBlt, StretchBlt and PatBlt between contexts of one format,
// monochrome and colour.
#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// Copies or fills rectangles of pixels by a raster operation, with or without a source context.
// The three public calls end in Transfer, which maps the corners to device pixels, finds the
// brush's pixel value and then takes one of two paths: a pattern fill when the operation ignores
// the source, or a stretching copy when it reads it. For the copy, MakeConverter settles how
// pixels of one format become pixels of the other. The operation's code is bits 16 to 23 of the
// DWORD, so SRCCOPY, 0x00CC0020, gives 0xCC.
uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// The high four bits are the results where the pattern bit is 1, the low four where it is 0; the
// pattern matters only if they differ. 0xCC has C in both and ignores it, 0xF0 (PATCOPY) has F and
// 0 and needs it.
bool RopUsesPattern(uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

// The brush as a pattern value; false for the null brush.
bool PatternPixel(DeviceContext& dc, const raster::Surface& surface, uint32_t& pixel) {
    COLORREF color = 0;
    pixel = 0;
    if (!BrushColor(dc.state.brush, color)) return false;
    pixel = ColorToPixel(dc, surface, color);
    return true;
}

// Source pixels to destination pixels. Monochrome to colour: 0 (black) takes the
// destination's text colour and 1 (white) its background colour; colour to
// monochrome: the source's background colour becomes white, the rest black.
raster::Converter MakeConverter(DeviceContext& dst, const raster::Surface& dstSurface, DeviceContext& src,
                                const raster::Surface& srcSurface) {
    raster::Converter convert;
    raster::Format from = srcSurface.format();
    raster::Format to = dstSurface.format();
    // Equal formats keep the default converter, and no colour is looked up.
    if (from == to) return convert;
    if (from == raster::Format::Mono) {
        convert.kind = raster::Converter::Kind::Table;
        convert.table[0] = ColorToPixel(dst, dstSurface, dst.state.textColor);
        convert.table[1] = ColorToPixel(dst, dstSurface, dst.state.bkColor);
        return convert;
    }
    if (to == raster::Format::Mono) {
        // The source's background colour is first turned into a pixel value of the source surface,
        // so the test below compares pixels, not colours.
        uint32_t background = ColorToPixel(src, srcSurface, src.state.bkColor);
        if (from == raster::Format::Index8) {
            convert.kind = raster::Converter::Kind::Table;
            for (uint32_t i = 0; i < 256; ++i) convert.table[i] = i == background ? 1 : 0;
        } else {
            convert.kind = raster::Converter::Kind::Function;
            convert.function = [background](uint32_t s) { return s == background ? 1u : 0u; };
        }
        return convert;
    }
    // Index and true-colour pixels never meet: one screen mode at a time.
    convert.kind = raster::Converter::Kind::Function;
    // The function holds references to both surfaces and the destination context, so the converter
    // must not outlive the transfer that made it.
    convert.function = [&srcSurface, &dst, &dstSurface](uint32_t s) {
        return ColorToPixel(dst, dstSurface, PixelToColor(srcSurface, s));
    };
    return convert;
}

}  // namespace

BOOL Transfer(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
              int heightSrc, DWORD rop) {
    DeviceContext* dst = FindContext(dest);
    if (!dst) return FALSE;
    uint8_t code = RopCode(rop);
    DrawTarget target;
    if (!PrepareTarget(*dst, target)) return FALSE;
    raster::Point d0 = LogicalToDevice(dst->state, x, y);
    // The far corner is mapped as a point of its own, so a negative width or a flipped mapping
    // gives d1 before d0. The sums are made in int, where two 16-bit values cannot overflow.
    raster::Point d1 = LogicalToDevice(dst->state, x + width, y + height);
    // Stays 0 under a null brush, which is harmless to the operations that go on, as they ignore
    // the pattern.
    uint32_t pattern = 0;
    // With the null brush an operation that needs a pattern draws nothing.
    if (!PatternPixel(*dst, *target.surface, pattern) && RopUsesPattern(code)) return TRUE;
    // Decided before the source is looked up, so a source handle of 0 is fine for these
    // operations.
    if (!raster::RopUsesSource(code)) {
        // The fill takes an ordered rectangle: corners at x 30 and 10 become left 10 and right 30.
        raster::Rect r{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
        r = {r.left + target.originX, r.top + target.originY, r.right + target.originX, r.bottom + target.originY};
        raster::PatRect(*target.surface, target.clip, r, code, pattern);
        FinishTarget(target);
        return TRUE;
    }
    DeviceContext* src = FindContext(source);
    if (!src) return FALSE;
    DrawTarget from;
    if (!PrepareTarget(*src, from)) return FALSE;
    raster::Point s0 = LogicalToDevice(src->state, xSrc, ySrc);
    raster::Point s1 = LogicalToDevice(src->state, xSrc + widthSrc, ySrc + heightSrc);
    raster::Converter convert = MakeConverter(*dst, *target.surface, *src, *from.surface);
    // The extents keep their signs here, unlike in the fill: d0.x 30 and d1.x 10 pass a width of
    // -20. Only the target's clip is handed on.
    raster::StretchBlit(*target.surface, target.clip, d0.x + target.originX, d0.y + target.originY, d1.x - d0.x,
                        d1.y - d0.y, *from.surface, s0.x + from.originX, s0.y + from.originY, s1.x - s0.x, s1.y - s0.y,
                        code, pattern, convert);
    FinishTarget(target);
    return TRUE;
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t xSource, int16_t ySource,
            DWORD rop) {
    return Transfer(dest, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t xSource,
                int16_t ySource, int16_t widthSource, int16_t heightSource, DWORD rop) {
    return Transfer(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop);
}

BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop) {
    // PatBlt has no source context to offer, so an operation that reads one is refused before
    // Transfer is called with handle 0.
    if (raster::RopUsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) return FALSE;
    return Transfer(hdc, x, y, width, height, 0, 0, 0, 0, 0, rop);
}

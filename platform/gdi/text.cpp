// Text output: TextOut and ExtTextOut draw glyphs of the context's font with its
// text colour (and, in OPAQUE mode, its background colour behind each cell);
// GetTextExtent, GetTextMetrics and GetTextFace describe the font.
#include <algorithm>
#include <cstring>

#include "gdi/font.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {
namespace {

// Draws and measures runs of single-byte characters from the glyph masks of the context's font.
// TextOut and ExtTextOut check their arguments and hand over to DrawTextRun, which maps the start
// point once, paints backgrounds before ink and walks right in surface pixels by each advance.
// GetTextExtent adds up the same glyph advances without drawing, so it matches a run drawn without
// a dx array. The text position comes from the arguments, and the context's current position is
// neither read nor moved.
int16_t TextLength(LPCSTR text, int count) {
    if (!text) return 0;
    if (count < 0) return static_cast<int16_t>(std::min<size_t>(std::strlen(text), 0x7FFF));
    return static_cast<int16_t>(count);
}

// Sets the mask's pixels that lie inside the clip; the mask's top-left at (x, y).
void DrawMask(DrawTarget& target, const Glyph& glyph, int x, int y, uint32_t pixel) {
    raster::Rect box{x, y, x + glyph.width, y + glyph.height};
    raster::Surface& surface = *target.surface;
    for (const raster::Rect& clipRect : target.clip.rects) {
        // Cut to the surface as well as the clip, because Set checks no bounds.
        raster::Rect r = raster::Intersect(raster::Intersect(box, clipRect), surface.Bounds());
        if (r.Empty()) continue;
        for (int py = r.top; py < r.bottom; ++py) {
            // Mask rows are glyph.width bytes with no padding. If clipping removes the top 3 rows,
            // py - y starts at 3 and the right part of the glyph is still read.
            const uint8_t* row = glyph.mask.data() + static_cast<size_t>(py - y) * glyph.width;
            for (int px = r.left; px < r.right; ++px)
                if (row[px - x]) surface.Set(px, py, pixel);
        }
        // Set does not record what it changes, so the drawn area is reported here. It is the whole
        // clipped box, not just the inked pixels.
        target.clip.Touch(r);
    }
}

bool DrawTextRun(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const int16_t* dx) {
    DeviceContext* dc = FindContext(hdc);
    DrawTarget target;
    if (!dc || !PrepareTarget(*dc, target)) return false;
    const FontFace* face = FaceOfHandle(dc->state.font);
    if (!face) return false;
    const FontObject* font = Find<FontObject>(dc->state.font, ObjectType::Font);
    raster::Point p = LogicalToDevice(dc->state, x, y);
    p.x += target.originX;
    p.y += target.originY;
    uint32_t ink = ColorToPixel(*dc, *target.surface, dc->state.textColor);
    uint32_t paper = ColorToPixel(*dc, *target.surface, dc->state.bkColor);
    if (rect) {
        raster::Rect r = LogicalRectToDevice(dc->state, rect->left, rect->top, rect->right, rect->bottom);
        r.left += target.originX;
        r.right += target.originX;
        r.top += target.originY;
        r.bottom += target.originY;
        // Depends on the option alone, not on bkMode, and works with a count of 0, so a call can
        // just fill a rectangle.
        if (options & ETO_OPAQUE) raster::PatRect(*target.surface, target.clip, r, 0xF0, paper);
        if (options & ETO_CLIPPED) {
            // Narrows the clip for the rest of this run: cell backgrounds, glyphs and lines. If
            // nothing overlaps, the list ends up empty and no rectangle is left to draw in.
            std::vector<raster::Rect> inside;
            for (const raster::Rect& c : target.clip.rects)
                if (raster::Rect i = raster::Intersect(c, r); !i.Empty()) inside.push_back(i);
            target.clip.rects = std::move(inside);
        }
    }
    int cx = p.x;
    for (int i = 0; i < count; ++i) {
        // Plain char may be signed; without the cast a byte such as 0xE9 would index as -23.
        const Glyph& glyph = face->Of(static_cast<unsigned char>(text[i]));
        // Entries of dx replace the font's advances and are not mapped. From x 100, dx {10, 12}
        // puts the second glyph at 110 and ends the run at 122.
        int advance = dx ? dx[i] : glyph.advance;
        if (dc->state.bkMode == OPAQUE)
            raster::PatRect(*target.surface, target.clip, {cx, p.y, cx + advance, p.y + face->Height()}, 0xF0, paper);
        // The glyph's offsets move its mask within the cell without changing where the next cell
        // starts.
        DrawMask(target, glyph, cx + glyph.left, p.y + glyph.top, ink);
        cx += advance;
    }
    // Drawn after the loop because cx is by then the end of the run, so the line also spans
    // spacing set by dx.
    if (font && font->logFont.lfUnderline)
        raster::PatRect(*target.surface, target.clip, {p.x, p.y + face->ascent + 1, cx, p.y + face->ascent + 2}, 0xF0,
                        ink);
    if (font && font->logFont.lfStrikeOut) {
        // A third of the way from the baseline up to the top of the letters, leaving out internal
        // leading: ascent 13 and leading 3 give row 10.
        int row = p.y + face->ascent - (face->ascent - face->internalLeading) / 3;
        raster::PatRect(*target.surface, target.clip, {p.x, row, cx, row + 1}, 0xF0, ink);
    }
    FinishTarget(target);
    return true;
}

// Reads exactly count characters and does not stop at a zero byte.
int TextWidth(const FontFace& face, LPCSTR text, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i) width += face.Of(static_cast<unsigned char>(text[i])).advance;
    return width;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR text, int16_t count) {
    if (count < 0) return FALSE;
    // A null text becomes length 0 and draws nothing, whereas ExtTextOut refuses a null text that
    // comes with a count.
    return DrawTextRun(hdc, x, y, 0, nullptr, text, TextLength(text, count), nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx) {
    if (count > 0x7FFF || (count > 0 && !text)) return FALSE;
    return DrawTextRun(hdc, x, y, options, rect, text, static_cast<int>(count), dx) ? TRUE : FALSE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || count < 0 || (count > 0 && !text)) return 0;
    const FontFace* face = FaceOfHandle(dc->state.font);
    if (!face) return 0;
    int width = TextWidth(*face, text, count);
    // Width goes in the low word and height in the high one: 50 by 16 returns 0x00100032. The
    // width is capped to stay positive as a signed 16-bit value. Empty text still reports the
    // height, so 0 in both halves signals failure.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(std::min(width, 0x7FFF)), static_cast<WORD>(face->Height())));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || !metrics) return FALSE;
    const FontFace* face = FaceOfHandle(dc->state.font);
    if (!face) return FALSE;
    // Underline and strikeout belong to the font object, since DrawTextRun adds them as lines; the
    // sizes come from the face. Either flag is 0 if the handle finds no font object.
    const FontObject* font = Find<FontObject>(dc->state.font, ObjectType::Font);
    TEXTMETRIC tm;
    tm.tmHeight = face->Height();
    tm.tmAscent = face->ascent;
    tm.tmDescent = face->descent;
    tm.tmInternalLeading = face->internalLeading;
    tm.tmExternalLeading = face->externalLeading;
    tm.tmAveCharWidth = face->aveCharWidth;
    tm.tmMaxCharWidth = face->maxCharWidth;
    // Reports the weight of the face in use, not the one requested in logFont.
    tm.tmWeight = face->bold ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = 0;
    tm.tmUnderlined = font ? font->logFont.lfUnderline : 0;
    tm.tmStruckOut = font ? font->logFont.lfStrikeOut : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    // As in Windows, the low bit set means a variable pitch.
    tm.tmPitchAndFamily = face->fixed ? FF_MODERN : (1 | FF_SWISS);
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    *metrics = tm;
    return TRUE;
}

int16_t GetTextFace(HDC hdc, int16_t capacity, LPSTR faceName) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc || !faceName || capacity <= 0) return 0;
    // Gives the name stored in the font object, or "System" when the handle finds none.
    const FontObject* font = Find<FontObject>(dc->state.font, ObjectType::Font);
    const char* name = font ? font->logFont.lfFaceName : "System";
    // The capacity includes the closing zero: with 4, "System" is cut to "Sys" and 3 is returned.
    size_t n = std::min(std::strlen(name), static_cast<size_t>(capacity - 1));
    std::memcpy(faceName, name, n);
    faceName[n] = '\0';
    return static_cast<int16_t>(n);
}

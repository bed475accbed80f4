// The software rasteriser: pixel surfaces and the operations that draw into them.
// Everything here works in surface pixels; callers pass rectangles in surface
// coordinates and a clip list, and every operation clips to the clip list and to
// the surface itself before it touches a pixel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/zeroed_pages.h"

namespace platform::gdi::raster {

struct Rect {
    int left{0}, top{0}, right{0}, bottom{0};
    bool Empty() const { return right <= left || bottom <= top; }
};
Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b);  // an empty side is ignored

enum class Format : uint8_t {
    Mono,    // one byte per pixel holding 0 (black) or 1 (white)
    Index8,  // one byte per pixel: a colour index (16-colour or palette screens)
    Rgb32,   // four bytes per pixel: 0x00RRGGBB
};

class Surface {
public:
    Surface() = default;
    // mask: the bits a pixel value keeps (1, 0x0F, 0xFF or 0xFFFFFF). The pixels
    // start at 0.
    //
    // Where its pixels live: the heap, or pages of their own that take memory
    // only where something is drawn (ZeroedPages), for a large surface that
    // stays black nearly everywhere: the screen.
    enum class Store : uint8_t { Heap, SparsePages };
    Surface(Format format, int width, int height, uint32_t mask, Store store = Store::Heap);
    // Large pixel stores of the heap go back to a small cache for the next
    // surface of their size: a scene's frames are made and deleted together,
    // and memory fresh from the system would be faulted in page by page every
    // time.
    ~Surface();
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;

    Format format() const { return m_format; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_stride; }
    uint32_t mask() const { return m_mask; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }
    uint8_t* Row(int y) { return m_data + static_cast<size_t>(y) * m_stride; }
    const uint8_t* Row(int y) const { return m_data + static_cast<size_t>(y) * m_stride; }
    const uint8_t* Data() const { return m_data; }

    // Unchecked: (x, y) must lie inside the surface.
    uint32_t Get(int x, int y) const {
        if (m_format == Format::Rgb32) return reinterpret_cast<const uint32_t*>(Row(y))[x];
        return Row(y)[x];
    }
    void Set(int x, int y, uint32_t value) {
        value &= m_mask;
        if (m_format == Format::Rgb32)
            reinterpret_cast<uint32_t*>(Row(y))[x] = value;
        else
            Row(y)[x] = static_cast<uint8_t>(value);
    }
    void Fill(uint32_t value);

    // For a surface of sparse pages: `r` (clipped to the surface) may have been
    // drawn, and the pages of it that are black again are given back later.
    void MarkDrawn(const Rect& r);
    // At every ZeroedPages::TendPeriod-th call (a present), gives back the
    // pages drawn since they were last looked at that are black (all bytes
    // zero) again; the pixels stay as they are.
    void TendBlackPages() { m_pages.TendZeroPages(); }
    // Pages of a sparse surface that are drawn and not given back (tests).
    size_t DrawnPages() const { return m_pages.MarkedPages(); }

private:
    uint8_t* StoreBytes() { return m_pages.size() ? m_pages.data() : m_pixels.data(); }

    Format m_format{Format::Mono};
    int m_width{0};
    int m_height{0};
    int m_stride{0};
    uint32_t m_mask{1};
    std::vector<uint8_t> m_pixels;  // the heap's store
    ZeroedPages m_pages;            // or the sparse one
    uint8_t* m_data{nullptr};       // the first pixel, in one of them
};

// The rectangles an operation may draw in (surface coordinates, disjoint), and
// the bounding box of what it drew.
struct Clip {
    std::vector<Rect> rects;
    Rect touched{};
    void Touch(const Rect& r) { touched = Union(touched, r); }
};

// Ternary raster operation on pixel values: bit (p << 2 | s << 1 | d) of rop
// gives each result bit, as the low byte of a Win16 ROP code does.
inline uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    default: break;
    }
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if ((rop >> i) & 1) result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}
// The ternary form of a binary (pen, destination) operation R2_BLACK .. R2_WHITE.
uint8_t Rop2ToRop3(int rop2);
inline bool RopUsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
inline bool RopUsesDest(uint8_t rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

// Turns source pixel values into destination ones between formats.
struct Converter {
    enum class Kind : uint8_t { Identity, Table, Function };
    Kind kind{Kind::Identity};
    std::array<uint32_t, 256> table{};           // Mono and Index8 sources
    std::function<uint32_t(uint32_t)> function;  // Rgb32 sources
    uint32_t operator()(uint32_t s) const {
        switch (kind) {
        case Kind::Identity: return s;
        case Kind::Table: return table[s & 0xFF];
        default: return function(s);
        }
    }
};

// Fills rect with rop applied to the pattern value and the destination.
void PatRect(Surface& dst, Clip& clip, const Rect& rect, uint8_t rop, uint32_t pattern);
// Pixels left <= x < right of row y, as PatRect; nothing when left >= right.
void FillSpan(Surface& dst, Clip& clip, int y, int left, int right, uint8_t rop, uint32_t pattern);
// One pixel, if inside the clip.
void Plot(Surface& dst, Clip& clip, int x, int y, uint8_t rop, uint32_t pattern);
// Bresenham from (x0, y0) towards (x1, y1), the end point excluded; a pen wider
// than 1 stamps a width x width square centred on each point.
void Line(Surface& dst, Clip& clip, int x0, int y0, int x1, int y1, int width, uint8_t rop, uint32_t pen);
// Fills the pixels whose centres lie inside the polygon (points in surface
// coordinates), by the even-odd rule or the non-zero winding rule.
struct Point {
    int x{0}, y{0};
};
void FillPolygon(Surface& dst, Clip& clip, const std::vector<Point>& points, bool winding, uint8_t rop,
                 uint32_t pattern);
// The ellipse inscribed in rect: interior fill and a one-pixel outline.
void FillEllipse(Surface& dst, Clip& clip, const Rect& rect, uint8_t rop, uint32_t pattern);
void FrameEllipse(Surface& dst, Clip& clip, const Rect& rect, int width, uint8_t rop, uint32_t pen);

// Copies (and stretches or mirrors, with negative extents) the source rectangle
// onto the destination rectangle, applying rop with the pattern value. Source and
// destination may be the same surface: the source region is read before any of
// it is written. Destination pixels whose source lies outside the source surface
// are left alone.
void StretchBlit(Surface& dst, Clip& clip, int x, int y, int width, int height, const Surface& src, int xSrc, int ySrc,
                 int widthSrc, int heightSrc, uint8_t rop, uint32_t pattern, const Converter& convert);

}  // namespace platform::gdi::raster

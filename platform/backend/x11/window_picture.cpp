// Fitting the platform's screen into a window: whole-number enlargement with
// sharp pixels, or a smooth reduction (each window pixel the average of the
// screen pixels it covers) for a window smaller than the screen.
#include "backend/x11/window_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/display.h"
#include "platform/screen_pixels.h"

namespace platform::x11 {
namespace {

// Where a channel of 8 bits goes in a pixel: its mask's lowest bit and width.
struct ChannelPlace {
    // A mask of 0 means the format lacks this channel; shift and bits then stay 0 and PlaceChannel
    // contributes nothing.
    uint32_t mask{0};
    int shift{0};
    int bits{0};
};

// The mask's trailing zeros give the shift and its set bits the width, which holds only for a mask
// whose bits are adjacent: 0xF800 gives shift 11 and 5 bits. Zero is answered first, because its
// 32 trailing zeros would make a shift too large for a 32-bit value.
ChannelPlace PlaceOf(uint32_t mask) {
    if (mask == 0) return ChannelPlace{};
    return ChannelPlace{mask, std::countr_zero(mask), std::popcount(mask)};
}

// Narrow channels keep the top bits of the value, wide ones get zeros below it. With mask 0xF800,
// 0xFF becomes 0xFF >> 3 = 31, then 31 << 11 = 0xF800; in 10 bits 0xFF becomes 0x3FC.
uint32_t PlaceChannel(uint32_t value8, const ChannelPlace& place) {
    if (place.mask == 0) return 0;
    const uint32_t value = place.bits >= 8 ? value8 << (place.bits - 8) : value8 >> (8 - place.bits);
    return (value << place.shift) & place.mask;
}

// Writes `count` copies of one pixel of `bytes` bytes.
void Fill(uint8_t* at, uint32_t pixel, int count, int bytes) {
    // Any size other than 2 is written as 4 bytes. The copies go through memcpy because the target
    // is a plain byte buffer, and a count of 0 writes nothing, which Draw relies on for borders
    // without width.
    if (bytes == 2) {
        const auto half = static_cast<uint16_t>(pixel);
        for (int i = 0; i < count; ++i) std::memcpy(at + 2 * i, &half, 2);
    } else {
        for (int i = 0; i < count; ++i) std::memcpy(at + 4 * i, &pixel, 4);
    }
}

// The way back from PlaceChannel, used by ColorAt. Narrow channels are scaled by multiplication so
// that full strength reads as 255: in 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131. The
// original 8-bit value is therefore only approximated.
uint32_t TakeChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    return bits >= 8 ? value >> (bits - 8) : value * 255 / ((1u << bits) - 1);
}

// Right and bottom are exclusive. Rectangles that do not overlap, even in one direction only, give
// RECT{}, so Update can test for emptiness by comparing left and right alone.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    if (r.left >= r.right || r.top >= r.bottom) r = RECT{};
    return r;
}

// RECT holds 16-bit coordinates, so the arguments must lie in -32768 .. 32767; the cast does not
// clamp.
RECT MakeRect(int left, int top, int right, int bottom) {
    RECT r;
    r.left = static_cast<int16_t>(left);
    r.top = static_cast<int16_t>(top);
    r.right = static_cast<int16_t>(right);
    r.bottom = static_cast<int16_t>(bottom);
    return r;
}

}  // namespace

// Starts from the largest allowed scale and lowers it until both sides reach the minimum. A
// 1300x1000 window with maxScale 3 and minimum 640x480 fails at 3 (433 columns) and gets 650x500
// at 2.
Size ChooseScreenSize(Size window, int maxScale, Size minimum) {
    // One side that is too small is enough. Past this test scale 1 meets the minimum, so the loop
    // below can stop there with a valid result.
    if (window.width < minimum.width || window.height < minimum.height) return minimum;
    // The automatic scale looks at the height alone; a narrow window is caught by the width test
    // in the loop.
    int scale = maxScale > 0 ? maxScale : ChooseDisplayScale(window.height);
    while (scale > 1 && (window.width / scale < minimum.width || window.height / scale < minimum.height)) --scale;
    // The 16-bit platform measures its screen in int16_t.
    return Size{std::min(window.width / scale, 32767), std::min(window.height / scale, 32767)};
}

Placement PlaceScreen(Size screen, Size window) {
    Placement place;
    // A side below 1 gives an empty placement at 0,0 and keeps zero out of the divisions below.
    if (screen.width < 1 || screen.height < 1 || window.width < 1 || window.height < 1) return place;
    // The smaller ratio is the one that fits both ways, and integer division makes it 0 when the
    // screen is too large in either direction. 640x480 in 1920x1000 gives min(3, 2) = 2: a picture
    // of 1280x960 at x 320, y 20.
    const int scale = std::min(window.width / screen.width, window.height / screen.height);
    if (scale >= 1) {
        place.scale = scale;
        place.width = screen.width * scale;
        place.height = screen.height * scale;
    } else {
        // The largest picture of the screen's shape that fits, in whole pixels.
        const int64_t byWidth = static_cast<int64_t>(window.width) * screen.height;
        // Comparing the cross products tells which side limits the picture without using
        // fractions; they are 64-bit because two int sides multiplied can exceed an int. 640x480
        // in 500x400 compares 240000 with 256000, so the width limits and the height is 240000 /
        // 640 = 375.
        const int64_t byHeight = static_cast<int64_t>(window.height) * screen.width;
        if (byWidth <= byHeight) {
            place.width = window.width;
            // A very flat screen would round down to height 0 and disappear; one row is kept.
            place.height = static_cast<int>(std::max<int64_t>(1, byWidth / screen.width));
        } else {
            place.height = window.height;
            place.width = static_cast<int>(std::max<int64_t>(1, byHeight / screen.height));
        }
    }
    // When the spare space is odd, the extra pixel falls to the right or the bottom.
    place.x = (window.width - place.width) / 2;
    place.y = (window.height - place.height) / 2;
    return place;
}

WindowPicture::WindowPicture(Size screen, Size window, PixelFormat format)
    : m_screen(screen),
      m_format(format),
      m_rgb(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * sizeof(uint32_t)) {
    Resize(window);
}

void WindowPicture::Resize(Size window) {
    m_window = Size{std::max(window.width, 1), std::max(window.height, 1)};
    m_place = PlaceScreen(m_screen, m_window);
}

uint32_t WindowPicture::ColorAt(int x, int y) const {
    uint8_t at[4]{};
    Draw(MakeRect(x, y, x + 1, y + 1), at, 4);
    uint32_t pixel = 0;
    if (m_format.bytesPerPixel == 2) {
        uint16_t half = 0;
        std::memcpy(&half, at, 2);
        pixel = half;
    } else {
        std::memcpy(&pixel, at, 4);
    }
    return (TakeChannel(pixel, m_format.redMask) << 16) | (TakeChannel(pixel, m_format.greenMask) << 8) |
           TakeChannel(pixel, m_format.blueMask);
}

void WindowPicture::Draw(const RECT& area, uint8_t* pixels, int pitch) const {
    const Placement& p = m_place;
    const int bytes = m_format.bytesPerPixel;
    const int left = area.left, right = area.right;
    const int inLeft = std::clamp(p.x, left, right);
    const int inRight = std::clamp(p.x + p.width, left, right);
    const ChannelPlace red = PlaceOf(m_format.redMask), green = PlaceOf(m_format.greenMask),
                       blue = PlaceOf(m_format.blueMask);
    // For a reduction: the screen columns that each window column covers.
    std::vector<int> columnStart, columnEnd;
    if (p.scale < 1) {
        for (int x = inLeft; x < inRight; ++x) {
            const int px = x - p.x;
            const int x0 = static_cast<int>(static_cast<int64_t>(px) * m_screen.width / p.width);
            columnStart.push_back(x0);
            columnEnd.push_back(
                std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(px + 1) * m_screen.width / p.width)));
        }
    }
    const uint32_t black = m_format.opaqueBits;
    // The usual window: 32-bit pixels of 8-bit channels in 0xRRGGBB's places,
    // whose pixel is the colour itself.
    const bool xrgb = bytes == 4 && m_format.redMask == 0xFF0000u && m_format.greenMask == 0x00FF00u &&
                      m_format.blueMask == 0x0000FFu;
    int previousSourceRow = -1;
    for (int y = area.top; y < area.bottom; ++y) {
        // Where window pixel x of this row goes: row + x * bytes.
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y - area.top) * pitch - static_cast<ptrdiff_t>(left) * bytes;
        if (y < p.y || y >= p.y + p.height || inLeft >= inRight) {
            Fill(row + left * bytes, black, right - left, bytes);
            previousSourceRow = -1;
            continue;
        }
        Fill(row + left * bytes, black, inLeft - left, bytes);
        Fill(row + inRight * bytes, black, right - inRight, bytes);
        uint8_t* out = row + inLeft * bytes;
        if (p.scale >= 1) {
            // Whole-number enlargement: each screen row gives `scale` equal rows.
            const int sourceRow = (y - p.y) / p.scale;
            if (sourceRow == previousSourceRow) {
                std::memcpy(out, out - pitch, static_cast<size_t>(inRight - inLeft) * bytes);
                continue;
            }
            previousSourceRow = sourceRow;
            const uint32_t* source = Rgb() + static_cast<size_t>(sourceRow) * m_screen.width;
            int sx = (inLeft - p.x) / p.scale;
            int x = inLeft;
            // The first screen pixel may be cut by the area's left edge.
            int run = std::min(p.scale - (inLeft - p.x) % p.scale, inRight - x);
            while (x < inRight) {
                const uint32_t rgb = source[sx];
                const uint32_t pixel = xrgb ? rgb | m_format.opaqueBits
                                            : PlaceChannel((rgb >> 16) & 0xFF, red) |
                                                  PlaceChannel((rgb >> 8) & 0xFF, green) |
                                                  PlaceChannel(rgb & 0xFF, blue) | m_format.opaqueBits;
                Fill(out, pixel, run, bytes);
                out += run * bytes;
                x += run;
                ++sx;
                run = std::min(p.scale, inRight - x);
            }
            continue;
        }
        // Smooth reduction: each window pixel the average of the screen pixels
        // it covers, at least one.
        const int py = y - p.y;
        const int y0 = static_cast<int>(static_cast<int64_t>(py) * m_screen.height / p.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(py + 1) * m_screen.height / p.height));
        for (int x = inLeft; x < inRight; ++x, out += bytes) {
            const int x0 = columnStart[static_cast<size_t>(x - inLeft)];
            const int x1 = columnEnd[static_cast<size_t>(x - inLeft)];
            uint32_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const uint32_t* source = Rgb() + static_cast<size_t>(sy) * m_screen.width;
                for (int sx = x0; sx < x1; ++sx) {
                    r += (source[sx] >> 16) & 0xFF;
                    g += (source[sx] >> 8) & 0xFF;
                    b += source[sx] & 0xFF;
                }
            }
            const auto count = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
            const uint32_t pixel = PlaceChannel((r + count / 2) / count, red) |
                                   PlaceChannel((g + count / 2) / count, green) |
                                   PlaceChannel((b + count / 2) / count, blue) | m_format.opaqueBits;
            Fill(out, pixel, 1, bytes);
        }
    }
}

void WindowPicture::DrawScreen(const RECT& area, uint8_t* pixels, int pitch) const {
    const RECT part = Intersect(area, MakeRect(0, 0, m_screen.width, m_screen.height));
    if (part.right <= part.left) return;
    const int bytes = m_format.bytesPerPixel;
    const ChannelPlace red = PlaceOf(m_format.redMask), green = PlaceOf(m_format.greenMask),
                       blue = PlaceOf(m_format.blueMask);
    const bool xrgb = bytes == 4 && m_format.redMask == 0xFF0000u && m_format.greenMask == 0x00FF00u &&
                      m_format.blueMask == 0x0000FFu;
    for (int y = part.top; y < part.bottom; ++y) {
        const uint32_t* source = Rgb() + static_cast<size_t>(y) * m_screen.width;
        uint8_t* out = pixels + static_cast<ptrdiff_t>(y - part.top) * pitch;
        if (xrgb) {
            for (int x = part.left; x < part.right; ++x, out += 4) {
                const uint32_t pixel = source[x] | m_format.opaqueBits;
                std::memcpy(out, &pixel, 4);
            }
            continue;
        }
        for (int x = part.left; x < part.right; ++x, out += bytes) {
            const uint32_t rgb = source[x];
            const uint32_t pixel = PlaceChannel((rgb >> 16) & 0xFF, red) | PlaceChannel((rgb >> 8) & 0xFF, green) |
                                   PlaceChannel(rgb & 0xFF, blue) | m_format.opaqueBits;
            Fill(out, pixel, 1, bytes);
        }
    }
}

RECT WindowPicture::Update(const ScreenPixels& screen, const RECT& dirty, RECT* copied) {
    if (copied) *copied = RECT{};
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return RECT{};
    const RECT whole = MakeRect(0, 0, m_screen.width, m_screen.height);
    RECT area = dirty;
    // A change of the system palette recolours every pixel on a palette screen.
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        (!m_havePalette || std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0)) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        for (int i = 0; i < 256; ++i) m_paletteRgb[i] = RgbOf(m_lastPalette[i]);
        m_havePalette = true;
        area = whole;
    }
    area = Intersect(area, whole);
    if (area.right <= area.left) return RECT{};
    if (copied) *copied = area;
    // Only pixels whose colour changed are written: black over black leaves
    // a page that was never drawn untaken, and what is black again is given
    // back (at every ZeroedPages::TendPeriod-th update).
    const bool index = screen.mode != ColorMode::TrueColor && screen.palette;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* row = ScreenRow(screen, y);
        uint32_t* out = Rgb() + static_cast<size_t>(y) * m_screen.width;
        int first = area.right, last = area.left;
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t rgb = index ? m_paletteRgb[row[x]] : PixelRgb(screen, row, x);
            if (out[x] == rgb) continue;
            out[x] = rgb;
            first = std::min(first, x);
            last = x + 1;
        }
        if (first < last)
            m_rgb.MarkWritten((static_cast<size_t>(y) * m_screen.width + first) * sizeof(uint32_t),
                              static_cast<size_t>(last - first) * sizeof(uint32_t));
    }
    m_rgb.TendZeroPages();
    // The window pixels that show the changed screen pixels.
    const Placement& p = m_place;
    RECT target;
    if (p.scale >= 1) {
        target = MakeRect(p.x + area.left * p.scale, p.y + area.top * p.scale, p.x + area.right * p.scale,
                          p.y + area.bottom * p.scale);
    } else {
        auto down = [](int v, int to, int from) { return static_cast<int>(static_cast<int64_t>(v) * to / from); };
        auto up = [](int v, int to, int from) {
            return static_cast<int>((static_cast<int64_t>(v) * to + from - 1) / from);
        };
        target = MakeRect(
            p.x + down(area.left, p.width, m_screen.width) - 1, p.y + down(area.top, p.height, m_screen.height) - 1,
            p.x + up(area.right, p.width, m_screen.width) + 1, p.y + up(area.bottom, p.height, m_screen.height) + 1);
    }
    return Intersect(target, MakeRect(p.x, p.y, p.x + p.width, p.y + p.height));
}

}  // namespace platform::x11

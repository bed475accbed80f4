// Icons: the standard icons of LoadIcon(0, IDI_x), drawn here as Windows 3.1
// drew them, 32 x 32 in the 16 colours (a red octagonal stop sign, a black "!" on
// a yellow disc, a blue "i" and a blue "?" on white discs, a blank application
// window), module icons read from their .ico resource, and DrawIcon.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "gdi/display.h"
#include "platform/module.h"
#include "user/window_internal.h"

namespace platform::user {
namespace {

using gdi::IconInk;
using gdi::IconPixel;

// Draws icons by filling a 32 by 32 grid of pixels, each a colour, an inversion or left alone, and
// handing it to the GDI layer. DrawIcon is the way in: an icon without an instance selects a
// picture composed by the painting helpers, and one with an instance has its .ico bytes decoded
// from the module's resources. The helpers paint through Put, so later strokes cover earlier ones
// and the order of the calls makes the picture. Standard pictures are built once, on first use,
// while a resource is decoded again at each call.
constexpr int IconSize = 32;
using Image = std::array<IconPixel, IconSize * IconSize>;

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Navy = RGB(0, 0, 128);

// Points outside the grid are dropped, so callers need no edge checks of their own. Cells run row
// by row: (3, 2) is cell 2 * 32 + 3 = 67.
void Put(Image& image, int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= IconSize || y >= IconSize) return;
    image[static_cast<size_t>(y * IconSize + x)] = IconPixel{IconInk::Color, color};
}

// Paints the '#' cells of a small picture at (x, y).
void Stamp(Image& image, int x, int y, std::initializer_list<const char*> rows, COLORREF color) {
    int r = 0;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i)
            if (row[i] == '#') Put(image, x + i, y + r, color);
        ++r;
    }
}

// A filled ellipse with a one-pixel outline, centred on the pixel grid.
void Ellipse(Image& image, double cx, double cy, double rx, double ry, COLORREF fill, COLORREF outline) {
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) {
            // Half a pixel is added to measure from the pixel's centre, so a centre of 16 lies
            // between columns 15 and 16 and the shape comes out symmetric.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            // The outline is the band between this ellipse and one 1.15 pixels smaller, squared
            // because d is a squared distance. A radius of 15 gives about 0.85, so pixels with d
            // from there up to 1 take the outline colour.
            double inner = std::pow(1.0 - 1.15 / std::min(rx, ry), 2);
            Put(image, x, y, d >= inner ? outline : fill);
        }
}

// The stop sign: a red octagon in a black outline with a white rim and "STOP"
// in white capitals.
Image StopIcon() {
    Image image{};
    constexpr int Corner = 9;  // how far each corner is cut
    auto inside = [](int x, int y) {
        int a = std::min(x - 1, 30 - x), b = std::min(y - 1, 30 - y);
        return a >= 0 && b >= 0 && a + b >= Corner;
    };
    auto edge = [&](int x, int y, int depth) {
        for (int dy = -depth; dy <= depth; ++dy)
            for (int dx = -depth; dx <= depth; ++dx)
                if (std::abs(dx) + std::abs(dy) <= depth && !inside(x + dx, y + dy)) return true;
        return false;
    };
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) {
            if (!inside(x, y)) continue;
            Put(image, x, y, edge(x, y, 1) ? Black : edge(x, y, 2) ? White : Red);
        }
    // clang-format off
    Stamp(image, 4, 12, {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."}, White);
    Stamp(image, 10, 12, {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}, White);
    Stamp(image, 16, 12, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, White);
    Stamp(image, 22, 12, {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}, White);
    // clang-format on
    return image;
}

// A disc of the given colour in a black outline, with a sign over it.
Image Disc(COLORREF fill) {
    Image image{};
    Ellipse(image, 16, 16, 15, 15, fill, Black);
    return image;
}

// The warning: a black exclamation mark on a yellow disc.
Image ExclamationIcon() {
    Image image = Disc(Yellow);
    // clang-format off
    Stamp(image, 13, 5,
          {".####.", "######", "######", "######", ".####.", ".####.", ".####.", "..##..", "..##..", "..##..",
           "..##..", "......", "......", "..##..", ".####.", ".####.", "..##.."},
          Black);
    // clang-format on
    return image;
}

// The information: a blue "i" on a white disc.
Image InformationIcon() {
    Image image = Disc(White);
    // clang-format off
    Stamp(image, 13, 5, {"..##..", ".####.", ".####.", "..##.."}, Blue);
    Stamp(image, 11, 11,
          {"######..", "..####..", "..####..", "..####..", "..####..", "..####..", "..####..", "..####..",
           "..####..", "..####..", "########", "########"},
          Blue);
    // clang-format on
    return image;
}

// The question: a blue question mark on a white disc.
Image QuestionIcon() {
    Image image = Disc(White);
    // clang-format off
    Stamp(image, 10, 5,
          {"..######..", ".########.", "####..####", "###....###", "......####", ".....####.", "....####..",
           "...####...", "...###....", "...###....", "..........", "...###....", "..#####...", "...###...."},
          Blue);
    // clang-format on
    return image;
}

// The application: a blank window, a navy title bar over a white client area in
// a black frame.
Image ApplicationIcon() {
    Image image{};
    for (int y = 3; y <= 28; ++y)
        for (int x = 1; x <= 30; ++x) {
            bool frame = x == 1 || x == 30 || y == 3 || y == 28 || y == 8;
            Put(image, x, y, frame ? Black : (y < 8 ? Navy : White));
        }
    return image;
}

// The first call composes the whole map, which then lives as long as the program, so the returned
// pointer stays good. An id outside the map gives null.
const Image* StandardImage(uint16_t id) {
    static const std::map<uint16_t, Image> images{
        {32512, ApplicationIcon()}, {32513, StopIcon()},        {32514, QuestionIcon()},
        {32515, ExclamationIcon()}, {32516, InformationIcon()},
    };
    auto it = images.find(id);
    return it == images.end() ? nullptr : &it->second;
}

// Joins the bytes low first, whatever the host's byte order or the pointer's alignment. The top
// byte is widened to unsigned first because 0x80 << 24 does not fit an int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The first image of an .ico file, at most 32 x 32 of it; false when the bytes
// are not an icon this reader knows (1, 4, 8, 24 or 32 bits).
bool DecodeIco(const uint8_t* data, uint32_t size, Image& image, int& width, int& height) {
    if (size < 6 + 16 || Read16(data + 2) != 1 || Read16(data + 4) == 0) return false;
    uint32_t offset = Read32(data + 6 + 12);
    if (offset > size || size - offset < 40) return false;
    const uint8_t* h = data + offset;
    auto w = static_cast<int32_t>(Read32(h + 4));
    auto hh = static_cast<int32_t>(Read32(h + 8)) / 2;
    int bits = Read16(h + 14);
    uint32_t headerSize = Read32(h);
    if (w <= 0 || hh <= 0 || w > 256 || hh > 256 || headerSize < 40) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    uint32_t colors = bits <= 8 ? (Read32(h + 32) ? Read32(h + 32) : (1u << bits)) : 0;
    if (colors > 256) return false;
    uint64_t xorStride = ((static_cast<uint64_t>(w) * bits + 31) / 32) * 4;
    uint64_t andStride = ((static_cast<uint64_t>(w) + 31) / 32) * 4;
    uint64_t need = headerSize + colors * 4ull + xorStride * hh + andStride * hh;
    if (need > size - offset) return false;
    const uint8_t* table = h + headerSize;
    const uint8_t* xorBits = table + colors * 4;
    const uint8_t* andBits = xorBits + xorStride * hh;
    width = std::min(w, IconSize);
    height = std::min(hh, IconSize);
    image = Image{};
    for (int y = 0; y < height; ++y) {
        const uint8_t* xr = xorBits + xorStride * static_cast<uint64_t>(hh - 1 - y);
        const uint8_t* ar = andBits + andStride * static_cast<uint64_t>(hh - 1 - y);
        for (int x = 0; x < width; ++x) {
            bool transparentBit = (ar[x >> 3] >> (7 - (x & 7))) & 1;
            COLORREF color = 0;
            if (bits <= 8) {
                uint32_t index = bits == 8   ? xr[x]
                                 : bits == 4 ? (xr[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F
                                             : (xr[x >> 3] >> (7 - (x & 7))) & 1;
                if (index >= colors) index = 0;
                const uint8_t* q = table + index * 4;
                color = RGB(q[2], q[1], q[0]);
            } else {
                const uint8_t* q = xr + x * (bits / 8);
                color = RGB(q[2], q[1], q[0]);
            }
            IconPixel& p = image[static_cast<size_t>(y * IconSize + x)];
            if (!transparentBit)
                p = IconPixel{IconInk::Color, color};
            else if (color != 0)
                p = IconPixel{IconInk::Invert, 0};
        }
    }
    return true;
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

BOOL DrawIcon(HDC hdc, int16_t x, int16_t y, HICON icon) {
    IconInfo info;
    if (!IconSource(icon, info)) return FALSE;
    if (info.instance == 0) {
        const Image* image = StandardImage(info.id);
        if (!image) return FALSE;
        return platform::gdi::DrawIconPixels(hdc, x, y, IconSize, IconSize, image->data()) ? TRUE : FALSE;
    }
    // An empty name means that the resource is known by its number. Otherwise the pointer reaches
    // into info, which outlives the lookup.
    LPCSTR name = info.name.empty() ? MAKEINTRESOURCE(info.id) : info.name.c_str();
    const platform::ResourceEntry* entry = platform::FindResourceEntry(info.instance, name, MAKEINTRESOURCE(3));
    if (!entry || !entry->data) return FALSE;
    Image image;
    int width = 0, height = 0;
    if (!DecodeIco(static_cast<const uint8_t*>(entry->data), entry->size, image, width, height)) return FALSE;
    return platform::gdi::DrawIconPixels(hdc, x, y, IconSize, IconSize, image.data()) ? TRUE : FALSE;
}

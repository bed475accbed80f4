// Icons: the standard icons of LoadIcon(0, IDI_x), drawn here in the style of
// Windows 3.1 (a red stop disc, a yellow warning triangle, speech bubbles with
// "i" and "?", an application window), module icons read from their .ico
// resource, and DrawIcon.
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

constexpr int IconSize = 32;
using Image = std::array<IconPixel, IconSize * IconSize>;

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Navy = RGB(0, 0, 128);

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
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            double inner = std::pow(1.0 - 1.15 / std::min(rx, ry), 2);
            Put(image, x, y, d >= inner ? outline : fill);
        }
}

Image StopIcon() {
    Image image{};
    Ellipse(image, 16, 16, 15, 15, Red, Black);
    // A white cross, three pixels thick.
    for (int i = 9; i <= 22; ++i)
        for (int t = -1; t <= 1; ++t) {
            Put(image, i + t, i, White);
            Put(image, i + t, 31 - i, White);
        }
    return image;
}

Image ExclamationIcon() {
    Image image{};
    // The triangle: apex at the top centre, base along the bottom.
    for (int y = 2; y <= 29; ++y) {
        double half = (y - 2) * 14.5 / 27.0;
        int left = static_cast<int>(std::lround(15.5 - half)), right = static_cast<int>(std::lround(15.5 + half));
        for (int x = left; x <= right; ++x)
            Put(image, x, y, (x <= left + 1 || x >= right - 1 || y >= 28) ? Black : Yellow);
    }
    Stamp(image, 14, 10,
          {"####", "####", "####", "####", ".##.", ".##.", ".##.", ".##.", ".##.", "....", "....", ".##.", "####",
           ".##."},
          Black);
    return image;
}

// A white speech bubble with a tail pointing down to the left.
Image Bubble() {
    Image image{};
    for (int y = 20; y <= 30; ++y) {
        double t = (y - 20) / 10.0;
        int left = static_cast<int>(std::lround(9 - 5 * t)), right = static_cast<int>(std::lround(16 - 11 * t));
        for (int x = left; x <= right; ++x) Put(image, x, y, (x == left || x == right) ? Black : White);
    }
    Ellipse(image, 16, 13, 15, 12, White, Black);
    // The tail opens into the bubble.
    for (int y = 23; y <= 25; ++y)
        for (int x = 8; x <= 14; ++x)
            if (x > 9 - 5 * (y - 20) / 10.0 && x < 16 - 11 * (y - 20) / 10.0) Put(image, x, y, White);
    return image;
}

Image InformationIcon() {
    Image image = Bubble();
    Stamp(image, 13, 4, {".###.", ".###.", "....."}, Blue);
    Stamp(image, 12, 8, {"####.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###.", "#####", "#####"},
          Blue);
    return image;
}

Image QuestionIcon() {
    Image image = Bubble();
    Stamp(image, 11, 4,
          {"..####..", ".######.", "###..###", "##....##", "......##", ".....###", "....###.", "...###..", "...##...",
           "...##...", "........", "...##...", "...##..."},
          Blue);
    return image;
}

Image ApplicationIcon() {
    Image image{};
    for (int y = 3; y <= 28; ++y)
        for (int x = 1; x <= 30; ++x) {
            bool frame = x == 1 || x == 30 || y == 3 || y == 28 || y == 8;
            Put(image, x, y, frame ? Black : (y < 8 ? Navy : White));
        }
    return image;
}

const Image* StandardImage(uint16_t id) {
    static const std::map<uint16_t, Image> images{
        {32512, ApplicationIcon()}, {32513, StopIcon()},        {32514, QuestionIcon()},
        {32515, ExclamationIcon()}, {32516, InformationIcon()},
    };
    auto it = images.find(id);
    return it == images.end() ? nullptr : &it->second;
}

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
    LPCSTR name = info.name.empty() ? MAKEINTRESOURCE(info.id) : info.name.c_str();
    const platform::ResourceEntry* entry = platform::FindResourceEntry(info.instance, name, MAKEINTRESOURCE(3));
    if (!entry || !entry->data) return FALSE;
    Image image;
    int width = 0, height = 0;
    if (!DecodeIco(static_cast<const uint8_t*>(entry->data), entry->size, image, width, height)) return FALSE;
    return platform::gdi::DrawIconPixels(hdc, x, y, IconSize, IconSize, image.data()) ? TRUE : FALSE;
}

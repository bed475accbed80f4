// Bitmaps: monochrome and device bitmaps, and their making from and reading as
// device-independent bitmaps.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// Larger bitmaps than this are refused as out of memory.
constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

HBITMAP NewBitmap(raster::Format format, int width, int height, uint32_t mask) {
    // The product is made in 64 bits so it cannot overflow before the comparison. 4096 x 4096 is
    // exactly the limit and passes; 4097 x 4096 gives 0.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return 0;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = raster::Surface(format, width, height, mask);
    return NewHandle(std::move(bitmap));
}

// What a DIB's header says, whichever of the two header forms it has.
struct DibLayout {
    int width{0};
    int height{0};
    bool topDown{false};
    int bitCount{0};
    int colorCount{0};  // entries in the colour table
    bool coreHeader{false};
    const uint8_t* colors{nullptr};
    int stride{0};
};

// Fills the layout from either header, told apart by the size in its first field. False means the
// layout must not be used, even though some of its fields may be set by then.
bool ReadDibLayout(const BITMAPINFO* info, DibLayout& out) {
    if (!info) return false;
    uint32_t size = info->bmiHeader.biSize;
    const auto* base = reinterpret_cast<const uint8_t*>(info);
    if (size == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
        out.width = core->bcWidth;
        out.height = core->bcHeight;
        out.bitCount = core->bcBitCount;
        out.coreHeader = true;
        // This header has no field for a colour count, so the table is always full: 4 bits give 16
        // entries, 24 bits give none.
        out.colorCount = out.bitCount <= 8 ? 1 << out.bitCount : 0;
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        // The limits on size keep the negation of the height and the stride's arithmetic well
        // inside an int.
        if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32767 || h.biHeight > 32767 ||
            h.biHeight < -32767)
            return false;
        out.width = h.biWidth;
        // A negative height marks rows stored from the top: -200 becomes topDown with height 200,
        // and the rest of the code sees only positive heights.
        out.topDown = h.biHeight < 0;
        out.height = out.topDown ? -h.biHeight : h.biHeight;
        out.bitCount = h.biBitCount;
        int full = out.bitCount <= 8 ? 1 << out.bitCount : 0;
        // A colour count beyond what the depth can index (or beyond 256 for a
        // true-colour DIB's optional table) is a damaged header: taking part of it
        // would read a table the caller never gave.
        if (h.biClrUsed > static_cast<uint32_t>(full != 0 ? full : 256)) return false;
        // Zero means a full table, so an 8-bit DIB with biClrUsed 0 has 256 entries, and one with
        // 16 has just those 16.
        out.colorCount = h.biClrUsed != 0 ? static_cast<int>(h.biClrUsed) : full;
    } else {
        return false;
    }
    if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 24) return false;
    // The table starts after the size the header itself states, so headers longer than
    // BITMAPINFOHEADER are stepped over correctly.
    out.colors = base + size;
    // DIB rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
    // units of four, so 32 bytes for 30 bytes of pixels.
    out.stride = ((out.width * out.bitCount + 31) / 32) * 4;
    // The core header's sizes were not checked above; a zero among them is caught here.
    return out.width > 0 && out.height > 0;
}

// The pixel values of a DIB's colour table on the target format.
std::array<uint32_t, 256> ColorTablePixels(DeviceContext& dc, raster::Format format, const DibLayout& dib, UINT usage) {
    std::array<uint32_t, 256> table{};
    for (int i = 0; i < dib.colorCount; ++i) {
        if (usage == DIB_PAL_COLORS) {
            // With DIB_PAL_COLORS the table holds 16-bit indices into the context's palette in
            // place of colours.
            uint16_t index = reinterpret_cast<const uint16_t*>(dib.colors)[i];
            // ColorToPixel takes the format from a surface, so a surface of one pixel stands in
            // for the target.
            raster::Surface probe(format, 1, 1, format == raster::Format::Index8 ? DeviceMask() : 0xFFFFFF);
            table[static_cast<size_t>(i)] = ColorToPixel(dc, probe, PALETTEINDEX(index));
            continue;
        }
        // Entries are three bytes after a core header and four after the other, blue first in
        // both, hence c[2] for red.
        const uint8_t* c = dib.colors + i * (dib.coreHeader ? 3 : 4);
        table[static_cast<size_t>(i)] = DibColorToPixel(dc, format, c[2], c[1], c[0]);
    }
    // Indices past the table take its first colour.
    for (int i = std::max(dib.colorCount, 1); i < 256; ++i) table[static_cast<size_t>(i)] = table[0];
    return table;
}

// The rows of 8-bit DIB pixels through the colour table (its values already
// masked for the surface), typed per format. `row(k)` gives DIB row k's bytes
// and the surface row it lands on, or -1 for none.
template <typename RowOf>
void SetIndexRows(raster::Surface& surface, int lines, int width, const std::array<uint32_t, 256>& table, RowOf rowOf) {
    // Choosing the pixel type once, outside the loops, lets each row be written straight through a
    // pointer instead of by a Set per pixel.
    if (surface.format() == raster::Format::Rgb32) {
        for (int k = 0; k < lines; ++k) {
            const uint8_t* src = nullptr;
            int y = rowOf(k, src);
            if (y < 0) continue;
            auto* row = reinterpret_cast<uint32_t*>(surface.Row(y));
            for (int x = 0; x < width; ++x) row[x] = table[src[x]];
        }
        return;
    }
    // The other formats are written as one byte per pixel, so the table is narrowed once here and
    // not for each pixel.
    std::array<uint8_t, 256> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(table[i]);
    for (int k = 0; k < lines; ++k) {
        const uint8_t* src = nullptr;
        int y = rowOf(k, src);
        if (y < 0) continue;
        uint8_t* row = surface.Row(y);
        for (int x = 0; x < width; ++x) row[x] = bytes[src[x]];
    }
}

}  // namespace

// Writes DIB rows into a surface and returns how many rows were taken, 0 for bad input. Rows that
// fall outside the surface count too, so the result can be larger than the number of rows that
// changed.
int SetDibRows(DeviceContext& dc, raster::Surface& surface, int start, int lines, const void* bits,
               const BITMAPINFO* info, UINT usage) {
    DibLayout dib;
    if (!bits || !ReadDibLayout(info, dib)) return 0;
    if (start < 0 || lines <= 0 || start >= dib.height) return 0;
    // A request past the end is cut: rows 90 and on of a DIB of 100 give at most 10, whatever
    // lines says.
    lines = std::min(lines, dib.height - start);
    std::array<uint32_t, 256> table = ColorTablePixels(dc, surface.format(), dib, usage);
    // SetIndexRows writes table values without masking them, so they must be reduced to the
    // surface's bits beforehand.
    for (uint32_t& pixel : table) pixel &= surface.mask();
    const auto* rows = static_cast<const uint8_t*>(bits);
    // Columns beyond the narrower of the two are left alone; nothing is stretched.
    int width = std::min(dib.width, surface.width());
    auto rowOf = [&](int k, const uint8_t*& src) {
        int dibRow = start + k;  // counted from the first row stored
        // In a bottom-up DIB of height 100, start 10 and k 0 give row 89 of the surface. The
        // height used is the DIB's, so on a taller surface the image sits at the top.
        int y = dib.topDown ? dibRow : dib.height - 1 - dibRow;
        if (y < 0 || y >= surface.height()) return -1;
        // Counts from k and not from dibRow, because bits points at the first row handed over, not
        // at row 0 of the DIB.
        src = rows + static_cast<size_t>(k) * dib.stride;
        return y;
    };
    if (dib.bitCount == 8) {
        SetIndexRows(surface, lines, width, table, rowOf);
        return lines;
    }
    for (int k = 0; k < lines; ++k) {
        const uint8_t* src = nullptr;
        int y = rowOf(k, src);
        if (y < 0) continue;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (dib.bitCount) {
            // The leftmost pixel is the highest bit: x 10 reads byte 1 and shifts by 5.
            case 1: pixel = table[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            // Even columns are in the high half of the byte, odd ones in the low half: x 3 is the
            // low half of byte 1.
            case 4: pixel = table[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
            // These pixels hold their colour themselves, as blue, green, red, and do not pass
            // through the table.
            case 24: pixel = DibColorToPixel(dc, surface.format(), src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
            }
            surface.Set(x, y, pixel);
        }
    }
    return lines;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Makes a bitmap only in monochrome or in a depth the running device uses; other depths give 0.
// Without bits the new bitmap is returned as it was created.
HBITMAP CreateBitmap(int16_t width, int16_t height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!State().started) return 0;
    // Planes and bits per pixel count only as a product, so 4 planes of 1 bit and 1 plane of 4
    // bits are the same depth.
    int depth = planes * bitsPerPixel;
    raster::Format format;
    if (depth == 1)
        format = raster::Format::Mono;
    else if (DeviceFormat() == raster::Format::Index8 && depth == 8)
        format = raster::Format::Index8;
    else if (DeviceFormat() == raster::Format::Rgb32 && depth == 32)
        format = raster::Format::Rgb32;
    else if (State().mode == platform::ColorMode::Colors16 && depth == 4 && !bits)
        format = raster::Format::Index8;
    else
        return 0;  // four-plane bits of the 16-colour device are not read
    uint32_t mask = format == raster::Format::Mono ? 1 : DeviceMask();
    HBITMAP handle = NewBitmap(format, width, height, mask);
    if (!handle || !bits) return handle;
    // The bits: rows of whole words, top row first; monochrome bits 1 = white.
    raster::Surface& surface = Find<BitmapObject>(handle, ObjectType::Bitmap)->surface;
    // These rows are padded to two bytes, not four as in a DIB: 10 monochrome pixels give (10 +
    // 15) / 16 = 1 word, 2 bytes.
    int rowBytes = ((width * depth + 15) / 16) * 2;
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            switch (format) {
            case raster::Format::Mono: surface.Set(x, y, (row[x >> 3] >> (7 - (x & 7))) & 1); break;
            case raster::Format::Index8: surface.Set(x, y, row[x]); break;
            case raster::Format::Rgb32: {
                uint32_t v;
                // Copied bytewise, as the caller's buffer need not be aligned for a 32-bit read.
                std::memcpy(&v, row + x * 4, 4);
                surface.Set(x, y, v);
                break;
            }
            }
        }
    }
    return handle;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return 0;
    // The row length is worked out again in CreateBitmap from width and depth, so the bits must be
    // packed to whole words.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t width, int16_t height) {
    DeviceContext* dc = FindContext(hdc);
    if (!dc) return 0;
    // A memory context makes bitmaps like the one selected in it: monochrome
    // until a colour bitmap is selected, as on the original platform.
    raster::Format format = DeviceFormat();
    // If the memory context yields no surface, the device's format stands.
    if (dc->kind == DcKind::Memory) {
        if (raster::Surface* surface = TargetSurface(*dc)) format = surface->format();
    }
    return NewBitmap(format, width, height, format == raster::Format::Mono ? 1 : DeviceMask());
}

// The header alone gives the bitmap's size and is checked in either case; info and bits are read
// only with CBM_INIT. The bitmap gets the device's format whatever depth the DIB has, and the
// pixels are converted on the way in.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!State().started || !header) return 0;
    DeviceContext* dc = FindContext(hdc);
    // A handle of 0 is allowed and means the screen; a handle that is not 0 but finds no context
    // is an error.
    if (hdc != 0 && !dc) return 0;
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
    DibLayout dib;
    if (!ReadDibLayout(reinterpret_cast<const BITMAPINFO*>(header), dib)) return 0;
    // Tested before the bitmap exists, so this failure has nothing to release.
    if ((init & CBM_INIT) && (!bits || !info)) return 0;
    HBITMAP handle = NewBitmap(DeviceFormat(), dib.width, dib.height, DeviceMask());
    if (!handle || !(init & CBM_INIT)) return handle;
    std::unique_ptr<DeviceContext> screenContext;
    if (!dc) {
        screenContext = std::make_unique<DeviceContext>();  // the screen with the default palette
        dc = screenContext.get();
    }
    raster::Surface& surface = Find<BitmapObject>(handle, ObjectType::Bitmap)->surface;
    // The caller sees only 0 on failure and could not free the bitmap, so it is deleted here.
    if (SetDibRows(*dc, surface, 0, dib.height, bits, info, usage) == 0) {
        DeleteObject(handle);
        return 0;
    }
    return handle;
}

int16_t SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = FindContext(hdc);
    BitmapObject* bitmap = Find<BitmapObject>(hbm, ObjectType::Bitmap);
    // Stock bitmaps are shared, so they are never written to.
    if (!dc || !bitmap || bitmap->stock) return 0;
    return static_cast<int16_t>(SetDibRows(*dc, bitmap->surface, start, lines, bits, info, usage));
}

// Works in two ways: with null bits it fills in the header, and with bits it reads biBitCount from
// that header and writes rows in that depth. A caller can thus call it once for the format,
// allocate, and call again.
int16_t GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = FindContext(hdc);
    BitmapObject* bitmap = Find<BitmapObject>(hbm, ObjectType::Bitmap);
    if (!dc || !bitmap || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return 0;
    const raster::Surface& surface = bitmap->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        // Only the header: the bitmap's size and a bit count that holds it.
        h.biWidth = surface.width();
        // The positive height announces bottom-up rows, which is the order the loop below writes.
        h.biHeight = surface.height();
        h.biPlanes = 1;
        h.biBitCount = surface.format() == raster::Format::Rgb32 ? 24 : 8;
        h.biCompression = BI_RGB;
        // Bytes of all padded rows: 10 x 5 pixels at 24 bits are 32 x 5 = 160.
        h.biSizeImage = static_cast<uint32_t>(((surface.width() * h.biBitCount + 31) / 32) * 4 * surface.height());
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return static_cast<int16_t>(surface.height());
    }
    int bitCount = h.biBitCount;
    // 24 bits can be had from any bitmap; 8 bits only from one whose pixels are already indices or
    // monochrome, as no colours are reduced here.
    if (bitCount != 24 && !(bitCount == 8 && surface.format() != raster::Format::Rgb32)) return 0;
    if (static_cast<int>(start) >= surface.height()) return 0;
    int count = std::min<int>(lines, surface.height() - static_cast<int>(start));
    int stride = ((surface.width() * bitCount + 31) / 32) * 4;
    auto* out = static_cast<uint8_t*>(bits);
    if (bitCount == 8) {
        // The colour table: the screen's colours (or black and white).
        for (int i = 0; i < 256; ++i) {
            // A monochrome surface knows only pixels 0 and 1, so entry 0 is black and every later
            // entry white. All 256 entries are written even then, so info needs room for a full
            // table.
            COLORREF c = PixelToColor(
                surface, surface.format() == raster::Format::Mono ? (i ? 1u : 0u) : static_cast<uint32_t>(i));
            info->bmiColors[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        h.biClrUsed = surface.format() == raster::Format::Mono ? 2 : 256;
    }
    for (int k = 0; k < count; ++k) {
        // Row 0 of the output is the bottom of the surface: with height 50, start 0 and k 0 read y
        // 49.
        int y = surface.height() - 1 - (static_cast<int>(start) + k);
        uint8_t* row = out + static_cast<size_t>(k) * stride;
        // Clears the padding at the end of the row as well, which the pixel loop never reaches.
        std::memset(row, 0, static_cast<size_t>(stride));
        for (int x = 0; x < surface.width(); ++x) {
            uint32_t pixel = surface.Get(x, y);
            if (bitCount == 8) {
                row[x] = static_cast<uint8_t>(pixel);
            } else {
                COLORREF c = PixelToColor(surface, pixel);
                row[x * 3] = GetBValue(c);
                row[x * 3 + 1] = GetGValue(c);
                row[x * 3 + 2] = GetRValue(c);
            }
        }
    }
    return static_cast<int16_t>(count);
}

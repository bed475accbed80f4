// Frame loading: resource -> expanded frame file -> packed frame -> device bitmap
// in the saver's palette; and mirroring of a slot's bitmaps in place.
#include "assets/frames.h"

#include "assets/frame_codec.h"
#include "engine/stage.h"
#include "engine/walker.h"
#include "module/module_values.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

#include "module/module_guard.h"  // last

namespace {

uint16_t ReadWord(const uint8_t* bytes, uint32_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

uint32_t ReadLong(const uint8_t* bytes, uint32_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The size of the packed frame that the expanded file of `expanded` bytes makes,
// or -1 when its header does not fit what was expanded: the info header must be
// the 40-byte one, the pixel rows must follow the colour table directly, the file
// must lie within the expanded bytes and hold every row that its size asks for.
// The original trusted the header; a damaged one would have it copy and draw
// from past the expanded data.
int32_t PackedFrameBytes(const uint8_t* file, uint32_t expanded) {
    if (expanded < static_cast<uint32_t>(FileHeaderBytes) + InfoHeaderBytes) return -1;
    // The info header sits at byte 14, not aligned for a BITMAPINFOHEADER: read it
    // field by field.
    uint32_t biSize = ReadLong(file, OffsetBiSize);
    int32_t width = static_cast<int32_t>(ReadLong(file, OffsetBiWidth));
    int32_t height = static_cast<int32_t>(ReadLong(file, OffsetBiHeight));
    uint16_t bits = ReadWord(file, OffsetBiBitCount);
    uint32_t compression = ReadLong(file, OffsetBiCompression);
    uint32_t clrUsed = ReadLong(file, OffsetBiClrUsed);
    uint32_t colors = ColorTableEntries(clrUsed, bits);
    uint32_t bfSize = ReadLong(file, OffsetBfSize);
    uint32_t bfOffBits = ReadLong(file, OffsetBfOffBits);
    if (biSize != InfoHeaderBytes) return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return -1;
    // The whole 32-bit count must fit the depth: 65536 and more would count as
    // its low 16 bits here and as a full table in the GDI.
    if (clrUsed > 256 || (bits <= 8 && clrUsed > (1u << bits))) return -1;
    if (bfOffBits != FileHeaderBytes + InfoHeaderBytes + 4 * colors) return -1;
    if (bfSize < bfOffBits || bfSize > expanded) return -1;
    // The rows CreateDIBitmap will read must lie in the pixel bytes.
    if (compression != BI_RGB) return -1;
    if (width <= 0 || width > 32767 || height == 0 || height > 32767 || height < -32767) return -1;
    uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    uint32_t rowBytes = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    if (static_cast<uint64_t>(rowBytes) * rows > bfSize - bfOffBits) return -1;
    return static_cast<int32_t>(bfSize - bfOffBits + 4 * colors + InfoHeaderBytes);
}

// The frame's LOGPALETTE: the header and up to 256 entries, in one piece.
struct FramePalette {
    LOGPALETTE head;
    PALETTEENTRY more[255];
};

}  // namespace

uint16_t FrameColorCount(const BITMAPINFOHEADER* header) {
    return ColorTableEntries(header->biClrUsed, header->biBitCount);
}

HGLOBAL UnpackFrame(HGLOBAL resource, DWORD resourceBytes) {
    const auto* stream = static_cast<const uint8_t*>(LockResource(resource));
    if (!stream) return 0;
    HGLOBAL buffer = GlobalAlloc(GMEM_ZEROINIT, FrameBufferBytes);
    if (!buffer) return 0;
    auto* file = static_cast<uint8_t*>(GlobalLock(buffer));
    uint32_t expanded = 0;
    if (!file || DecodeFrameStream(stream, resourceBytes, file, FrameBufferBytes, &expanded) == -1) {
        GlobalUnlock(buffer);
        GlobalFree(buffer);
        return 0;
    }
    int32_t size = PackedFrameBytes(file, expanded);
    HGLOBAL packed = size > 0 ? GlobalAlloc(GMEM_ZEROINIT, static_cast<DWORD>(size)) : 0;
    uint8_t* block = packed ? static_cast<uint8_t*>(GlobalLock(packed)) : nullptr;
    if (block) {
        for (int32_t i = 0; i < size; ++i) block[i] = file[FileHeaderBytes + i];
        GlobalUnlock(packed);
    } else if (packed) {
        GlobalFree(packed);
        packed = 0;
    }
    GlobalUnlock(buffer);
    GlobalFree(buffer);
    return packed;
}

HPALETTE BuildFramePalette(HGLOBAL packed) {
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(packed));
    if (!info) return 0;
    uint16_t count = FrameColorCount(&info->bmiHeader);
    if (count == 0 || count > 256) {
        GlobalUnlock(packed);
        return 0;
    }
    FramePalette palette{};
    palette.head.palVersion = 0x300;
    palette.head.palNumEntries = count;
    PALETTEENTRY* entries = palette.head.palPalEntry;
    const auto* colors =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize);
    for (uint16_t i = 0; i < count; ++i) {
        entries[i].peRed = colors[i].rgbRed;
        entries[i].peGreen = colors[i].rgbGreen;
        entries[i].peBlue = colors[i].rgbBlue;
        entries[i].peFlags = 0;
    }
    GlobalUnlock(packed);
    return CreatePalette(&palette.head);
}

HBITMAP MakeFrameBitmap(HGLOBAL packed, HPALETTE palette) {
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(packed));
    if (!info) return 0;
    HDC screen = GetDC(0);
    if (!screen) {
        GlobalUnlock(packed);
        return 0;
    }
    HPALETTE previous = 0;
    if (palette) previous = SelectPalette(screen, palette, FALSE);
    const uint8_t* rows = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize +
                          4 * static_cast<uint32_t>(FrameColorCount(&info->bmiHeader));
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, rows, info, DIB_RGB_COLORS);
    if (palette) SelectPalette(screen, previous, FALSE);
    ReleaseDC(0, screen);
    GlobalUnlock(packed);
    return bitmap;
}

HBITMAP LoadFrame(const char* name, int16_t rebuildPalette) {
    HINSTANCE instance = hostState.hInstance;
    HRSRC entry = FindResource(instance, name, "BIN");
    if (!entry) return 0;
    HGLOBAL resource = LoadResource(instance, entry);
    if (!resource) return 0;
    HGLOBAL packed = UnpackFrame(resource, SizeofResource(instance, entry));
    FreeResource(resource);
    if (!packed) return 0;

    if (rebuildPalette) {
        if (frameAssets.savedPalette) {
            DeleteObject(frameAssets.savedPalette);
            frameAssets.savedPalette = 0;
        }
        frameAssets.savedPalette = BuildFramePalette(packed);
        if (!frameAssets.savedPalette) {
            GlobalFree(packed);
            return 0;
        }
        HDC screen = GetDC(0);
        if (screen) {
            HPALETTE previous = SelectPalette(screen, frameAssets.savedPalette, FALSE);
            RealizePalette(screen);
            SelectPalette(screen, previous, FALSE);
            ReleaseDC(0, screen);
        }
    }
    HBITMAP bitmap = MakeFrameBitmap(packed, frameAssets.savedPalette);
    GlobalFree(packed);
    return bitmap;
}

void ResetFrameAssets() { frameAssets = FrameAssets{}; }

int16_t LoadFrameSet(int16_t slot, int16_t count, const char* pattern) {
    if (slot < 0 || slot >= MaxWalkers || count < 1 || count > MaxFrames || !pattern) return 0;
    Walker& walker = roster.walkers[slot];
    if (walker.frameCount != 0) ReleaseWalkerFrames(slot);
    walker.frameCount = 0;

    for (int16_t i = 0; i < count; ++i) {
        // The first "?" becomes the frame's digit; a pattern without one gets it
        // appended. A pattern too long for the name gives no frame.
        char* name = frameAssets.frameName;
        int16_t length = 0;
        bool placed = false;
        bool fits = true;
        for (const char* p = pattern; *p; ++p) {
            if (length >= FrameNameCapacity - 2) {
                fits = false;
                break;
            }
            char c = *p;
            if (c == '?' && !placed) {
                c = static_cast<char>('1' + i);
                placed = true;
            }
            name[length++] = c;
        }
        if (fits && !placed) name[length++] = static_cast<char>('1' + i);
        name[length] = 0;

        HBITMAP bitmap = fits ? LoadFrame(name, frameAssets.paletteDirty) : 0;
        frameAssets.paletteDirty = 0;
        roster.frameBitmaps[slot][i] = bitmap;
        if (!bitmap) {
            ReleaseWalkerFrames(slot);
            return 0;
        }
        walker.frameCount += 1;
    }
    return 1;
}

int16_t MirrorFrame(int16_t slot, int16_t index) {
    if (slot < 0 || slot >= MaxWalkers || index < 0 || index >= roster.walkers[slot].frameCount) return 0;
    int16_t w = roster.walkers[slot].width;
    int16_t h = roster.walkers[slot].height;
    HDC window = GetDC(stage.stageWindow);
    if (!window) return 0;
    HDC memory = CreateCompatibleDC(window);
    if (!memory) {
        ReleaseDC(stage.stageWindow, window);
        return 0;
    }
    HPALETTE previousPalette = 0;
    if (frameAssets.savedPalette) previousPalette = SelectPalette(memory, frameAssets.savedPalette, FALSE);
    HGDIOBJ previousBitmap = SelectObject(memory, roster.frameBitmaps[slot][index]);
    BOOL done = FALSE;
    if (previousBitmap) {
        // A negative destination width copies the bitmap onto itself reversed:
        // column c goes to column w - 1 - c.
        done = StretchBlt(memory, w, 0, static_cast<int16_t>(-w), h, memory, 0, 0, w, h, SRCCOPY);
        SelectObject(memory, previousBitmap);
    }
    if (frameAssets.savedPalette) SelectPalette(memory, previousPalette, FALSE);
    DeleteDC(memory);
    ReleaseDC(stage.stageWindow, window);
    return done ? 1 : 0;
}

int16_t MirrorFrameSet(int16_t slot) {
    if (slot < 0 || slot >= MaxWalkers) return 0;
    for (int16_t i = 0; i < roster.walkers[slot].frameCount; ++i)
        if (!MirrorFrame(slot, i)) return 0;
    return 1;
}

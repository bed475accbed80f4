// GDI services: device contexts (screen, window, memory), pens, brushes, bitmaps
// (device bitmaps and device-independent bitmaps), logical palettes and their
// realisation, raster operations, simple drawing, mapping modes and the system
// colours. Everything draws into the platform's in-memory screen or into bitmaps.
//
// Conventions beyond win16/types.h:
// - Coordinates are logical units of the context, turned into device pixels by
//   its mapping mode; right and bottom edges of rectangles are exclusive.
// - A window's context draws only where that window is visible on the screen, with
//   its origin at the client area's top-left (GetWindowDC: the window's top-left).
// - Stock objects are never deleted (DeleteObject ignores them); an object that is
//   selected into a context cannot be deleted (DeleteObject returns 0).
// - Brush handles 1 to COLOR_BTNHIGHLIGHT + 1 stand for the system colour of that
//   number minus one (the class-background convention) in FillRect and FrameRect.
#pragma once

#include <cstdint>

#include "win16/types.h"

// ---- Structures -------------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc{0};
    BOOL fErase{FALSE};
    RECT rcPaint{};
    BOOL fRestore{FALSE};
    BOOL fIncUpdate{FALSE};
    BYTE rgbReserved[16]{};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct BITMAP {
    int16_t bmType{0};
    int16_t bmWidth{0};
    int16_t bmHeight{0};
    int16_t bmWidthBytes{0};  // bytes per row of the bitmap's own bits, even
    BYTE bmPlanes{1};
    BYTE bmBitsPixel{1};
    void* bmBits{nullptr};
};

struct LOGPEN {
    UINT lopnStyle{0};
    POINT lopnWidth{};
    COLORREF lopnColor{0};
};

struct LOGBRUSH {
    UINT lbStyle{0};
    COLORREF lbColor{0};
    int16_t lbHatch{0};
};

// The device-independent bitmap structures keep the byte layout of the BMP file.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: the bottom row comes first
    uint16_t biPlanes;
    uint16_t biBitCount;     // 1, 4, 8 or 24
    uint32_t biCompression;  // BI_RGB only
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table continues past the structure
};

// The old OS/2 form of the header (biSize 12), also accepted.
struct BITMAPCOREHEADER {
    uint32_t bcSize;
    uint16_t bcWidth;
    uint16_t bcHeight;
    uint16_t bcPlanes;
    uint16_t bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    uint16_t bfType;  // "BM"
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// Fonts. Every face name maps to the platform's one sans-serif face in its regular
// and bold forms ("Helv" and "MS Sans Serif" included); lfHeight below zero is the
// character height in pixels, above zero the cell height (character plus internal
// leading), zero the dialog font's size. lfWeight from FW_SEMIBOLD up is bold.
inline constexpr int16_t LF_FACESIZE = 32;

struct LOGFONT {
    int16_t lfHeight{0};
    int16_t lfWidth{0};
    int16_t lfEscapement{0};
    int16_t lfOrientation{0};
    int16_t lfWeight{0};
    BYTE lfItalic{0};
    BYTE lfUnderline{0};
    BYTE lfStrikeOut{0};
    BYTE lfCharSet{0};
    BYTE lfOutPrecision{0};
    BYTE lfClipPrecision{0};
    BYTE lfQuality{0};
    BYTE lfPitchAndFamily{0};
    char lfFaceName[LF_FACESIZE]{};
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    int16_t tmHeight{0};  // ascent + descent: the cell of one line
    int16_t tmAscent{0};
    int16_t tmDescent{0};
    int16_t tmInternalLeading{0};
    int16_t tmExternalLeading{0};  // the gap the font asks for between lines
    int16_t tmAveCharWidth{0};     // the width of "x" weighted as Windows weighs it
    int16_t tmMaxCharWidth{0};
    int16_t tmWeight{0};
    BYTE tmItalic{0};
    BYTE tmUnderlined{0};
    BYTE tmStruckOut{0};
    BYTE tmFirstChar{0};
    BYTE tmLastChar{0};
    BYTE tmDefaultChar{0};
    BYTE tmBreakChar{0};
    BYTE tmPitchAndFamily{0};
    BYTE tmCharSet{0};
    int16_t tmOverhang{0};
    int16_t tmDigitizedAspectX{0};
    int16_t tmDigitizedAspectY{0};
};
using LPTEXTMETRIC = TEXTMETRIC*;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // continues past the structure
};

// ---- Constants ----------------------------------------------------------------------

// GetDeviceCaps
inline constexpr int16_t DRIVERVERSION = 0;
inline constexpr int16_t TECHNOLOGY = 2;
inline constexpr int16_t HORZSIZE = 4;
inline constexpr int16_t VERTSIZE = 6;
inline constexpr int16_t HORZRES = 8;
inline constexpr int16_t VERTRES = 10;
inline constexpr int16_t BITSPIXEL = 12;
inline constexpr int16_t PLANES = 14;
inline constexpr int16_t NUMBRUSHES = 16;
inline constexpr int16_t NUMPENS = 18;
inline constexpr int16_t NUMMARKERS = 20;
inline constexpr int16_t NUMFONTS = 22;
inline constexpr int16_t NUMCOLORS = 24;
inline constexpr int16_t PDEVICESIZE = 26;
inline constexpr int16_t CURVECAPS = 28;
inline constexpr int16_t LINECAPS = 30;
inline constexpr int16_t POLYGONALCAPS = 32;
inline constexpr int16_t TEXTCAPS = 34;
inline constexpr int16_t CLIPCAPS = 36;
inline constexpr int16_t RASTERCAPS = 38;
inline constexpr int16_t ASPECTX = 40;
inline constexpr int16_t ASPECTY = 42;
inline constexpr int16_t ASPECTXY = 44;
inline constexpr int16_t LOGPIXELSX = 88;
inline constexpr int16_t LOGPIXELSY = 90;
inline constexpr int16_t SIZEPALETTE = 104;
inline constexpr int16_t NUMRESERVED = 106;
inline constexpr int16_t COLORRES = 108;

inline constexpr int16_t DT_RASDISPLAY = 1;
inline constexpr int16_t CP_RECTANGLE = 1;

inline constexpr int16_t RC_BITBLT = 0x0001;
inline constexpr int16_t RC_BANDING = 0x0002;
inline constexpr int16_t RC_SCALING = 0x0004;
inline constexpr int16_t RC_BITMAP64 = 0x0008;
inline constexpr int16_t RC_GDI20_OUTPUT = 0x0010;
inline constexpr int16_t RC_DI_BITMAP = 0x0080;
inline constexpr int16_t RC_PALETTE = 0x0100;
inline constexpr int16_t RC_DIBTODEV = 0x0200;
inline constexpr int16_t RC_BIGFONT = 0x0400;
inline constexpr int16_t RC_STRETCHBLT = 0x0800;
inline constexpr int16_t RC_FLOODFILL = 0x1000;
inline constexpr int16_t RC_STRETCHDIB = 0x2000;

// Stock objects
inline constexpr int16_t WHITE_BRUSH = 0;
inline constexpr int16_t LTGRAY_BRUSH = 1;
inline constexpr int16_t GRAY_BRUSH = 2;
inline constexpr int16_t DKGRAY_BRUSH = 3;
inline constexpr int16_t BLACK_BRUSH = 4;
inline constexpr int16_t NULL_BRUSH = 5;
inline constexpr int16_t HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int16_t WHITE_PEN = 6;
inline constexpr int16_t BLACK_PEN = 7;
inline constexpr int16_t NULL_PEN = 8;
inline constexpr int16_t OEM_FIXED_FONT = 10;
inline constexpr int16_t ANSI_FIXED_FONT = 11;
inline constexpr int16_t ANSI_VAR_FONT = 12;
inline constexpr int16_t SYSTEM_FONT = 13;
inline constexpr int16_t DEVICE_DEFAULT_FONT = 14;
inline constexpr int16_t DEFAULT_PALETTE = 15;
inline constexpr int16_t SYSTEM_FIXED_FONT = 16;

// Pens and brushes
inline constexpr int16_t PS_SOLID = 0;
inline constexpr int16_t PS_DASH = 1;
inline constexpr int16_t PS_DOT = 2;
inline constexpr int16_t PS_DASHDOT = 3;
inline constexpr int16_t PS_DASHDOTDOT = 4;
inline constexpr int16_t PS_NULL = 5;
inline constexpr int16_t PS_INSIDEFRAME = 6;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// Raster operations (ternary: pattern, source, destination)
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations for pens and shape interiors (SetROP2)
inline constexpr int16_t R2_BLACK = 1;
inline constexpr int16_t R2_NOTMERGEPEN = 2;
inline constexpr int16_t R2_MASKNOTPEN = 3;
inline constexpr int16_t R2_NOTCOPYPEN = 4;
inline constexpr int16_t R2_MASKPENNOT = 5;
inline constexpr int16_t R2_NOT = 6;
inline constexpr int16_t R2_XORPEN = 7;
inline constexpr int16_t R2_NOTMASKPEN = 8;
inline constexpr int16_t R2_MASKPEN = 9;
inline constexpr int16_t R2_NOTXORPEN = 10;
inline constexpr int16_t R2_NOP = 11;
inline constexpr int16_t R2_MERGENOTPEN = 12;
inline constexpr int16_t R2_COPYPEN = 13;
inline constexpr int16_t R2_MERGEPENNOT = 14;
inline constexpr int16_t R2_MERGEPEN = 15;
inline constexpr int16_t R2_WHITE = 16;

inline constexpr int16_t TRANSPARENT = 1;
inline constexpr int16_t OPAQUE = 2;

inline constexpr int16_t ALTERNATE = 1;
inline constexpr int16_t WINDING = 2;

inline constexpr int16_t BLACKONWHITE = 1;
inline constexpr int16_t WHITEONBLACK = 2;
inline constexpr int16_t COLORONCOLOR = 3;

// Font weights, character sets, families
inline constexpr int16_t FW_DONTCARE = 0;
inline constexpr int16_t FW_THIN = 100;
inline constexpr int16_t FW_LIGHT = 300;
inline constexpr int16_t FW_NORMAL = 400;
inline constexpr int16_t FW_MEDIUM = 500;
inline constexpr int16_t FW_SEMIBOLD = 600;
inline constexpr int16_t FW_BOLD = 700;
inline constexpr int16_t FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// ExtTextOut options
inline constexpr UINT ETO_GRAYED = 0x0001;
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Mapping modes
inline constexpr int16_t MM_TEXT = 1;
inline constexpr int16_t MM_LOMETRIC = 2;
inline constexpr int16_t MM_HIMETRIC = 3;
inline constexpr int16_t MM_LOENGLISH = 4;
inline constexpr int16_t MM_HIENGLISH = 5;
inline constexpr int16_t MM_TWIPS = 6;
inline constexpr int16_t MM_ISOTROPIC = 7;
inline constexpr int16_t MM_ANISOTROPIC = 8;

// Clip results
inline constexpr int16_t ERROR = 0;
inline constexpr int16_t NULLREGION = 1;
inline constexpr int16_t SIMPLEREGION = 2;
inline constexpr int16_t COMPLEXREGION = 3;

// Device-independent bitmaps
inline constexpr DWORD CBM_INIT = 4;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD BI_RGB = 0;

// Palette entry flags and palette-relative colours
inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// System colours (GetSysColor)
inline constexpr int16_t COLOR_SCROLLBAR = 0;
inline constexpr int16_t COLOR_BACKGROUND = 1;
inline constexpr int16_t COLOR_ACTIVECAPTION = 2;
inline constexpr int16_t COLOR_INACTIVECAPTION = 3;
inline constexpr int16_t COLOR_MENU = 4;
inline constexpr int16_t COLOR_WINDOW = 5;
inline constexpr int16_t COLOR_WINDOWFRAME = 6;
inline constexpr int16_t COLOR_MENUTEXT = 7;
inline constexpr int16_t COLOR_WINDOWTEXT = 8;
inline constexpr int16_t COLOR_CAPTIONTEXT = 9;
inline constexpr int16_t COLOR_ACTIVEBORDER = 10;
inline constexpr int16_t COLOR_INACTIVEBORDER = 11;
inline constexpr int16_t COLOR_APPWORKSPACE = 12;
inline constexpr int16_t COLOR_HIGHLIGHT = 13;
inline constexpr int16_t COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int16_t COLOR_BTNFACE = 15;
inline constexpr int16_t COLOR_BTNSHADOW = 16;
inline constexpr int16_t COLOR_GRAYTEXT = 17;
inline constexpr int16_t COLOR_BTNTEXT = 18;
inline constexpr int16_t COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int16_t COLOR_BTNHIGHLIGHT = 20;

// ---- Device contexts ----------------------------------------------------------------

// GetDC(0): the whole screen. GetDC(window): its client area. 0 on failure.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// 1 when the context was released, 0 when it was not one from GetDC/GetWindowDC.
int16_t ReleaseDC(HWND hwnd, HDC hdc);
// Takes the window's update area (sends WM_ERASEBKGND first when it was
// invalidated with erasing); drawing is clipped to rcPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A memory context with a 1 x 1 monochrome bitmap selected; hdc 0 means the screen.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int16_t SaveDC(HDC hdc);                 // the level saved, 0 on failure
BOOL RestoreDC(HDC hdc, int16_t saved);  // saved < 0: relative to the current level
int16_t GetDeviceCaps(HDC hdc, int16_t index);

// ---- Objects -------------------------------------------------------------------------

HGDIOBJ GetStockObject(int16_t index);
// Pens, brushes, fonts and (into memory contexts only) bitmaps; palettes go through
// SelectPalette. Returns the object selected before, 0 on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// BITMAP for bitmaps, LOGPEN, LOGBRUSH; for a palette the WORD count of entries.
// Returns the bytes written (0 on failure).
int16_t GetObject(HGDIOBJ object, int16_t size, void* out);
BOOL UnrealizeObject(HGDIOBJ object);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int16_t SetBkMode(HDC hdc, int16_t mode);
int16_t GetBkMode(HDC hdc);
int16_t SetROP2(HDC hdc, int16_t rop2);
int16_t GetROP2(HDC hdc);
int16_t SetPolyFillMode(HDC hdc, int16_t mode);
int16_t GetPolyFillMode(HDC hdc);
int16_t SetStretchBltMode(HDC hdc, int16_t mode);  // stretching always samples (COLORONCOLOR)
int16_t GetStretchBltMode(HDC hdc);

// The colour of a system colour number (COLOR_*) in the scheme; black for an unknown number.
COLORREF GetSysColor(int16_t index);
// Changes count system colours and sends WM_SYSCOLORCHANGE to every top-level
// window; the system colour brushes (COLOR_x + 1) paint the new colours at once.
void SetSysColors(int16_t count, const int16_t* indexes, const COLORREF* colors);

// ---- Bitmaps ------------------------------------------------------------------------

// Monochrome bitmaps (1 plane, 1 bit), or the screen's format: 8 bits (index
// modes) or 32 (true colour), and without bits also the 16-colour device's own
// 4 planes x 1 bit. bits: rows of bmWidthBytes (even) bytes, top row first, or
// nullptr (black). Device bitmaps hold one byte per pixel in both index modes.
HBITMAP CreateBitmap(int16_t width, int16_t height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap in the format of the context: the screen's for screen and window
// contexts, that of the selected bitmap for a memory context (monochrome after
// CreateCompatibleDC). Contents are black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t width, int16_t height);
// A device bitmap in the screen's format from a 1-, 4-, 8- or 24-bit DIB; with
// CBM_INIT its pixels are the DIB's, colours matched to the palette selected in hdc.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// Rows start..start+lines-1 of the DIB (counted from the bottom); returns lines set.
int16_t SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                  UINT usage);
// Reads rows as an 8-bit (with colour table) or 24-bit DIB, as info asks; with bits
// nullptr only fills the header. Returns lines copied.
int16_t GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// ---- Palettes ---------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette into the system palette; returns the number of
// system entries it newly took. Sends WM_PALETTECHANGED when those changed.
UINT RealizePalette(HDC hdc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* out);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// ---- Drawing ------------------------------------------------------------------------------

BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t xSource, int16_t ySource,
            DWORD rop);
// Negative extents mirror; source and destination may be the same context.
BOOL StretchBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source, int16_t xSource,
                int16_t ySource, int16_t widthSource, int16_t heightSource, DWORD rop);
BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);
int16_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int16_t FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts the pixels (the colour index on palette screens): twice restores them.
void InvertRect(HDC hdc, const RECT* rect);
BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL Ellipse(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL Polygon(HDC hdc, const POINT* points, int16_t count);
BOOL Polyline(HDC hdc, const POINT* points, int16_t count);
// MoveTo returns the previous position (x low word, y high word).
DWORD MoveTo(HDC hdc, int16_t x, int16_t y);
BOOL LineTo(HDC hdc, int16_t x, int16_t y);  // the end point is not drawn
DWORD GetCurrentPosition(HDC hdc);
COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color);  // the colour set
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y);                  // CLR_INVALID outside the clip

// ---- Fonts and text ------------------------------------------------------------------------
// Texts are Windows-1252. Text is drawn with the context's font, text colour and,
// in OPAQUE mode, its background colour behind each character cell; (x, y) is the
// top-left of the first cell. Clipped like every other drawing.

HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* font);
BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR text, int16_t count);
// ETO_OPAQUE fills rect with the background colour first; ETO_CLIPPED keeps the text
// inside rect. dx: the advance of each character (nullptr: the font's own).
BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx);
// The size of the text in the context's font: width low word, height high word.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// The face name of the context's font; returns the characters copied.
int16_t GetTextFace(HDC hdc, int16_t capacity, LPSTR faceName);

// ---- Clipping -------------------------------------------------------------------------------

int16_t IntersectClipRect(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t GetClipBox(HDC hdc, RECT* rect);  // logical coordinates

// ---- Mapping modes -----------------------------------------------------------------------------
// Device = (logical - window origin) x viewport extent / window extent + viewport
// origin, with integer division. The Set/Offset calls return the old value as a
// DWORD (x low word, y high word).

int16_t SetMapMode(HDC hdc, int16_t mode);
int16_t GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int16_t x, int16_t y);
DWORD SetWindowExt(HDC hdc, int16_t x, int16_t y);
DWORD SetViewportOrg(HDC hdc, int16_t x, int16_t y);
DWORD SetViewportExt(HDC hdc, int16_t x, int16_t y);
DWORD OffsetWindowOrg(HDC hdc, int16_t dx, int16_t dy);
DWORD OffsetViewportOrg(HDC hdc, int16_t dx, int16_t dy);
DWORD GetWindowOrg(HDC hdc);
DWORD GetWindowExt(HDC hdc);
DWORD GetViewportOrg(HDC hdc);
DWORD GetViewportExt(HDC hdc);
BOOL LPtoDP(HDC hdc, POINT* points, int16_t count);
BOOL DPtoLP(HDC hdc, POINT* points, int16_t count);

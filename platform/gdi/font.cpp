// Fonts: the face files, the choice of a face for a logical font, the glyph
// cache, and CreateFont, CreateFontIndirect and GetTextMetrics. FreeType is used
// here and nowhere else.
//
// Every face name maps to Helvetica as the X fonts' 75 dpi bitmaps draw it
// (package xfonts-75dpi): a bitmap face is crisp at every size it has, and its
// 12-pixel cell, with one pixel of leading added above, gives the 13-pixel lines
// and 6-pixel average width of "MS Sans Serif" 8 on a 96 dpi Windows 3.1 screen.
#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "platform/testing.h"
#include "platform/windows1252.h"
#include "win16/kernel.h"

namespace platform::gdi {
namespace {

constexpr char FontDirectory[] = "/usr/share/fonts/X11/75dpi/";
constexpr char FontPackage[] = "xfonts-75dpi";

// The faces by weight and point size, Helvetica for every font and Courier for
// the fixed-pitch ones; their cells are read from the files.
struct FaceFile {
    const char* name;
    bool bold;
    bool fixed;
};
constexpr FaceFile FaceFiles[] = {
    {"helvR08-ISO8859-1.pcf.gz", false, false}, {"helvR10-ISO8859-1.pcf.gz", false, false},
    {"helvR12-ISO8859-1.pcf.gz", false, false}, {"helvR14-ISO8859-1.pcf.gz", false, false},
    {"helvR18-ISO8859-1.pcf.gz", false, false}, {"helvR24-ISO8859-1.pcf.gz", false, false},
    {"helvB08-ISO8859-1.pcf.gz", true, false},  {"helvB10-ISO8859-1.pcf.gz", true, false},
    {"helvB12-ISO8859-1.pcf.gz", true, false},  {"helvB14-ISO8859-1.pcf.gz", true, false},
    {"helvB18-ISO8859-1.pcf.gz", true, false},  {"helvB24-ISO8859-1.pcf.gz", true, false},
    {"courR10-ISO8859-1.pcf.gz", false, true},  {"courR12-ISO8859-1.pcf.gz", false, true},
    {"courR14-ISO8859-1.pcf.gz", false, true},  {"courB10-ISO8859-1.pcf.gz", true, true},
    {"courB12-ISO8859-1.pcf.gz", true, true},   {"courB14-ISO8859-1.pcf.gz", true, true},
};

// The size of the dialog font: "MS Sans Serif" 8 at 96 dpi, a 12-pixel cell of
// the face (13 with the leading above).
constexpr int16_t DialogCell = 12;
// Windows fonts keep a pixel of leading above the tallest letters; the X faces
// have none, so each cell grows by this much at the top.
constexpr int16_t LeadingAbove = 1;

struct FontState {
    FT_Library library{nullptr};
    std::string directory{FontDirectory};
    bool scanned{false};
    // Every face file that opened, with the height of its cell.
    struct Candidate {
        std::string path;
        bool bold{false};
        bool fixed{false};
        int16_t cell{0};
        std::unique_ptr<FontFace> face;  // rendered on first use
    };
    std::vector<Candidate> candidates;
};

FontState& Fonts() {
    static FontState fonts;
    return fonts;
}

bool OpenFace(const std::string& path, FT_Face& face) {
    FontState& f = Fonts();
    if (!f.library && FT_Init_FreeType(&f.library) != 0) return false;
    if (FT_New_Face(f.library, path.c_str(), 0, &face) != 0) return false;
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return true;
}

void ScanFaces() {
    FontState& f = Fonts();
    if (f.scanned) return;
    f.scanned = true;
    for (const FaceFile& file : FaceFiles) {
        std::string path = f.directory + file.name;
        FT_Face face;
        if (!OpenFace(path, face)) continue;
        auto cell = static_cast<int16_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        FT_Done_Face(face);
        f.candidates.push_back({path, file.bold, file.fixed, cell, nullptr});
    }
}

// Copies a rendered FreeType bitmap into a glyph mask.
void TakeBitmap(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.width = static_cast<int16_t>(bitmap.width);
    glyph.height = static_cast<int16_t>(bitmap.rows);
    glyph.mask.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            glyph.mask[static_cast<size_t>(y) * glyph.width + x] = on ? 1 : 0;
        }
    }
}

// The glyph for a character the face lacks: a hollow box, as Windows shows it.
Glyph MissingGlyph(const FontFace& face) {
    Glyph g;
    g.width = static_cast<int16_t>(std::max(3, face.aveCharWidth - 2));
    g.height = static_cast<int16_t>(std::max(3, face.ascent - 2 * LeadingAbove - 1));
    g.left = 1;
    g.top = static_cast<int16_t>(face.ascent - g.height);
    g.advance = static_cast<int16_t>(g.width + 2);
    g.mask.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (y == 0 || x == 0 || y == g.height - 1 || x == g.width - 1)
                g.mask[static_cast<size_t>(y) * g.width + x] = 1;
    return g;
}

std::unique_ptr<FontFace> RenderFace(const std::string& path, bool bold, bool fixed) {
    FT_Face ft;
    if (!OpenFace(path, ft)) return nullptr;
    auto face = std::make_unique<FontFace>();
    face->file = path;
    face->bold = bold;
    face->fixed = fixed;
    int ascender = static_cast<int>(ft->size->metrics.ascender >> 6);
    face->ascent = static_cast<int16_t>(ascender + LeadingAbove);
    face->descent = static_cast<int16_t>(-(ft->size->metrics.descender >> 6));
    face->internalLeading = LeadingAbove;
    face->externalLeading = 0;
    std::array<bool, 256> present{};
    for (int c = 0x20; c < 256; ++c) {
        uint32_t code = UnicodeOfWindows1252(static_cast<unsigned char>(c));
        if (code == 0 || FT_Get_Char_Index(ft, code) == 0) continue;
        if (FT_Load_Char(ft, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
        Glyph& g = face->glyphs[static_cast<size_t>(c)];
        TakeBitmap(ft->glyph->bitmap, g);
        g.left = static_cast<int16_t>(ft->glyph->bitmap_left);
        g.top = static_cast<int16_t>(face->ascent - ft->glyph->bitmap_top);
        g.advance = static_cast<int16_t>(ft->glyph->advance.x >> 6);
        present[static_cast<size_t>(c)] = true;
    }
    FT_Done_Face(ft);
    // The average width weighs every letter of the alphabet once, as the dialog
    // units of Windows do.
    int letters = 0;
    for (char c = 'a'; c <= 'z'; ++c) letters += face->glyphs[static_cast<unsigned char>(c)].advance;
    for (char c = 'A'; c <= 'Z'; ++c) letters += face->glyphs[static_cast<unsigned char>(c)].advance;
    face->aveCharWidth = static_cast<int16_t>((letters + 26) / 52);
    Glyph missing = MissingGlyph(*face);
    for (int c = 0; c < 256; ++c)
        if (!present[static_cast<size_t>(c)]) face->glyphs[static_cast<size_t>(c)] = missing;
    for (const Glyph& g : face->glyphs) face->maxCharWidth = std::max(face->maxCharWidth, g.advance);
    return face;
}

// The cell height of the face that a logical font asks for.
int16_t WantedCell(const LOGFONT& font) {
    if (font.lfHeight == 0) return DialogCell;
    // A negative height is the character height, the em of the face, which is one
    // pixel less than an X face's cell (11 for the 12-pixel cell); a positive one
    // is the cell with the leading added above.
    if (font.lfHeight < 0) return static_cast<int16_t>(-font.lfHeight + 1);
    return static_cast<int16_t>(font.lfHeight - LeadingAbove);
}

// Fixed pitch by the pitch bits, the modern family or a fixed face's name.
bool WantsFixedPitch(const LOGFONT& font) {
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN) return true;
    for (const char* name : {"Courier", "Courier New", "Terminal", "Fixedsys"})
        if (lstrcmpi(font.lfFaceName, name) == 0) return true;
    return false;
}

}  // namespace

const FontFace* FaceForFont(const LOGFONT& font) {
    ScanFaces();
    FontState& f = Fonts();
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    bool fixed = WantsFixedPitch(font);
    int16_t wanted = WantedCell(font);
    FontState::Candidate* best = nullptr;
    for (auto& c : f.candidates) {
        if (best == nullptr) {
            best = &c;
            continue;
        }
        // The right pitch first, then the right weight, then the nearest cell (the
        // smaller on a tie).
        auto score = [&](const FontState::Candidate& x) {
            return (x.fixed == fixed ? 0 : 20000) + (x.bold == bold ? 0 : 10000) + std::abs(x.cell - wanted) * 2 +
                   (x.cell > wanted ? 1 : 0);
        };
        if (score(c) < score(*best)) best = &c;
    }
    if (!best) return nullptr;
    if (!best->face) best->face = RenderFace(best->path, best->bold, best->fixed);
    return best->face.get();
}

const FontFace* FaceOfHandle(HFONT handle) {
    if (FontObject* font = Find<FontObject>(handle, ObjectType::Font)) {
        // A stock font gets its face on first use.
        if (!font->face) font->face = FaceForFont(font->logFont);
        if (font->face) return font->face;
    }
    return FaceForFont(StockLogFont(SYSTEM_FONT));
}

bool FontsAvailable(std::string& error) {
    // Only that the files are there and are compressed faces: FreeType opens
    // them when text is first drawn, which a screen saver may never do (its
    // code and the faces' memory then stay out of the process).
    bool regular = false, bold = false;
    for (const FaceFile& file : FaceFiles) {
        if (file.fixed) continue;
        std::FILE* stream = std::fopen((Fonts().directory + file.name).c_str(), "rb");
        if (!stream) continue;
        unsigned char magic[2] = {0, 0};
        const bool gzip = std::fread(magic, 1, 2, stream) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
        std::fclose(stream);
        if (gzip) (file.bold ? bold : regular) = true;
    }
    if (regular && bold) return true;
    error = "no font: the Helvetica faces of " + Fonts().directory + " cannot be read; install the Debian package " +
            FontPackage;
    return false;
}

LOGFONT StockLogFont(int16_t stockIndex) {
    LOGFONT font;
    switch (stockIndex) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        // The system font of captions and of controls without WM_SETFONT: bold.
        font.lfHeight = 16;
        font.lfWeight = FW_BOLD;
        std::strcpy(font.lfFaceName, "System");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        font.lfHeight = 13;
        font.lfWeight = FW_NORMAL;
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(font.lfFaceName, "Courier");
        break;
    default:
        font.lfHeight = 0;
        font.lfWeight = FW_NORMAL;
        std::strcpy(font.lfFaceName, "MS Sans Serif");
        break;
    }
    font.lfCharSet = ANSI_CHARSET;
    if (font.lfPitchAndFamily == 0) font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    return font;
}

}  // namespace platform::gdi

namespace platform::testing {

void UseFontDirectory(const char* directory) {
    platform::gdi::FontState& f = platform::gdi::Fonts();
    f.directory = directory ? directory : platform::gdi::FontDirectory;
    if (!f.directory.empty() && f.directory.back() != '/') f.directory += '/';
    f.scanned = false;
    f.candidates.clear();
}

}  // namespace platform::testing

using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont || !State().started) return 0;
    const FontFace* face = FaceForFont(*logFont);
    if (!face) return 0;
    auto font = std::make_unique<FontObject>();
    font->logFont = *logFont;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    font->face = face;
    return NewHandle(std::move(font));
}

HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

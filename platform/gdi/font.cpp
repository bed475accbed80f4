// Fonts: the choice of a face for a logical font, the glyph cache, and
// CreateFont, CreateFontIndirect and GetTextMetrics. The glyphs come from a
// source of faces (gdi/face_source.h): the font files, or the table built into
// a program that has no FreeType at run time; both draw the same pixels.
//
// Every face name maps to Helvetica as the X fonts' 75 dpi bitmaps draw it
// (package xfonts-75dpi): a bitmap face is crisp at every size it has, and its
// 12-pixel cell, with one pixel of leading added above, gives the 13-pixel lines
// and 6-pixel average width of "MS Sans Serif" 8 on a 96 dpi Windows 3.1 screen.
#include "gdi/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "platform/testing.h"
#include "win16/kernel.h"

namespace platform::gdi {
namespace {

// The size of the dialog font: "MS Sans Serif" 8 at 96 dpi, a 12-pixel cell of
// the face (13 with the leading above).
constexpr int16_t DialogCell = 12;
// Windows fonts keep a pixel of leading above the tallest letters; the X faces
// have none, so each cell grows by this much at the top.
constexpr int16_t LeadingAbove = 1;

const FaceSource& BuildsFaceSource() {
#if PLATFORM_BUILTIN_FONTS
    return BuiltInFaces();
#else
    return FreeTypeFaces();
#endif
}

struct FontState {
    const FaceSource* source{&BuildsFaceSource()};
    bool scanned{false};
    // Every face that could be read, with the height of its cell.
    struct Candidate {
        size_t index{0};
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

void ScanFaces() {
    FontState& f = Fonts();
    if (f.scanned) return;
    f.scanned = true;
    for (size_t k = 0; k < FaceFiles().size(); ++k) {
        int16_t cell = 0;
        if (!f.source->cell(k, cell)) continue;
        f.candidates.push_back({k, FaceFiles()[k].bold, FaceFiles()[k].fixed, cell, nullptr});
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

std::unique_ptr<FontFace> RenderFace(size_t index, bool bold, bool fixed) {
    FaceData data;
    if (!Fonts().source->load(index, data)) return nullptr;
    auto face = std::make_unique<FontFace>();
    face->file = FaceFiles()[index].name;
    face->bold = bold;
    face->fixed = fixed;
    face->ascent = static_cast<int16_t>(data.ascender + LeadingAbove);
    face->descent = data.descender;
    face->internalLeading = LeadingAbove;
    face->externalLeading = 0;
    for (size_t c = 0; c < 256; ++c) {
        if (!data.present[c]) continue;
        face->glyphs[c] = std::move(data.glyphs[c]);
        face->glyphs[c].top = static_cast<int16_t>(face->ascent - face->glyphs[c].top);
    }
    const std::array<bool, 256>& present = data.present;
    // The average width weighs every letter of the alphabet once, as the dialog
    // units of Windows do.
    int letters = 0;
    for (char c = 'a'; c <= 'z'; ++c) letters += face->glyphs[static_cast<unsigned char>(c)].advance;
    for (char c = 'A'; c <= 'Z'; ++c) letters += face->glyphs[static_cast<unsigned char>(c)].advance;
    face->aveCharWidth = static_cast<int16_t>((letters + 26) / 52);
    // A glyph whose ink runs into its last column would touch the next one: in
    // the bold face "r" and "n" read as "m" ("turn" as "tum"), "a" joins what
    // follows at the baseline. Such a glyph gets the blank column it lacks. The
    // average width above is the design's, so the dialog units stay as they are.
    // A fixed-pitch face keeps its one width.
    for (size_t c = 0x21; c < 256 && !fixed; ++c) {
        Glyph& g = face->glyphs[c];
        int lastInk = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.mask[static_cast<size_t>(y) * g.width + x]) lastInk = std::max(lastInk, g.left + x);
        if (lastInk >= 0 && g.advance < lastInk + 2) g.advance = static_cast<int16_t>(lastInk + 2);
    }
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

// What stands for every face when none can be read (a run that shows no text
// may go without the font): blanks of the dialog font's cell and average width.
const FontFace& BlankFace() {
    static const FontFace blank = [] {
        FontFace face;
        face.file = "(no font)";
        face.ascent = static_cast<int16_t>(DialogCell - 3 + LeadingAbove);
        face.descent = 3;
        face.internalLeading = LeadingAbove;
        face.aveCharWidth = 6;
        face.maxCharWidth = 6;
        for (Glyph& g : face.glyphs) g.advance = 6;
        return face;
    }();
    return blank;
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
    if (!best) return &BlankFace();
    if (!best->face) best->face = RenderFace(best->index, best->bold, best->fixed);
    return best->face ? best->face.get() : &BlankFace();
}

const FontFace* FaceOfHandle(HFONT handle) {
    if (FontObject* font = Find<FontObject>(handle, ObjectType::Font)) {
        // A stock font gets its face on first use.
        if (!font->face) font->face = FaceForFont(font->logFont);
        if (font->face) return font->face;
    }
    return FaceForFont(StockLogFont(SYSTEM_FONT));
}

bool FontsAvailable(std::string& error) { return Fonts().source->available(error); }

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

void UseFaceSource(const platform::gdi::FaceSource* source) {
    platform::gdi::FontState& f = platform::gdi::Fonts();
    f.source = source ? source : &platform::gdi::BuildsFaceSource();
    f.scanned = false;
    f.candidates.clear();
}

#if !PLATFORM_BUILTIN_FONTS
void UseFontDirectory(const char* directory) {
    platform::gdi::SetFontFolder(directory);
    UseFaceSource(nullptr);
}
#endif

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

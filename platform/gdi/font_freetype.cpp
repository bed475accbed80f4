// The faces read from the font files through FreeType, which is used here and
// nowhere else. The files are only looked at when the platform starts (and
// FreeType loaded, when text is needed); FreeType opens them when text is first
// drawn, which a screen saver may never do (its code and the faces' memory then
// stay out of the process).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "gdi/face_source.h"
#include "gdi/library_loading.h"
#include "platform/windows1252.h"

namespace platform::gdi {
namespace {

constexpr char FontDirectory[] = "/usr/share/fonts/X11/75dpi/";
constexpr char FontPackage[] = "xfonts-75dpi";

struct FreeTypeState {
    FT_Library library{nullptr};
    std::string directory{FontDirectory};
};

FreeTypeState& FreeType() {
    static FreeTypeState state;
    return state;
}

std::string PathOf(size_t face) { return FreeType().directory + FaceFiles()[face].name; }

bool OpenFace(size_t index, FT_Face& face) {
    FreeTypeState& f = FreeType();
    if (index >= FaceFiles().size()) return false;
    if (!f.library && FT_Init_FreeType(&f.library) != 0) return false;
    if (FT_New_Face(f.library, PathOf(index).c_str(), 0, &face) != 0) return false;
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return true;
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

bool Available(std::string& error) {
    // Only that the files are there and are compressed faces.
    bool regular = false, bold = false;
    for (size_t k = 0; k < FaceFiles().size(); ++k) {
        const FaceFile& file = FaceFiles()[k];
        if (file.fixed) continue;
        std::FILE* stream = std::fopen(PathOf(k).c_str(), "rb");
        if (!stream) continue;
        unsigned char magic[2] = {0, 0};
        const bool gzip = std::fread(magic, 1, 2, stream) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
        std::fclose(stream);
        if (gzip) (file.bold ? bold : regular) = true;
    }
    if (regular && bold) return LoadFreeTypeLibrary(error);
    error = "no font: the Helvetica faces of " + FreeType().directory + " cannot be read; install the Debian package " +
            FontPackage;
    return false;
}

bool Cell(size_t index, int16_t& cell) {
    FT_Face face;
    if (!OpenFace(index, face)) return false;
    cell = static_cast<int16_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    FT_Done_Face(face);
    return true;
}

bool Load(size_t index, FaceData& data) {
    FT_Face ft;
    if (!OpenFace(index, ft)) return false;
    data = FaceData{};
    data.ascender = static_cast<int16_t>(ft->size->metrics.ascender >> 6);
    data.descender = static_cast<int16_t>(-(ft->size->metrics.descender >> 6));
    for (int c = 0x20; c < 256; ++c) {
        uint32_t code = UnicodeOfWindows1252(static_cast<unsigned char>(c));
        if (code == 0 || FT_Get_Char_Index(ft, code) == 0) continue;
        if (FT_Load_Char(ft, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
        Glyph& g = data.glyphs[static_cast<size_t>(c)];
        TakeBitmap(ft->glyph->bitmap, g);
        g.left = static_cast<int16_t>(ft->glyph->bitmap_left);
        g.top = static_cast<int16_t>(ft->glyph->bitmap_top);
        g.advance = static_cast<int16_t>(ft->glyph->advance.x >> 6);
        data.present[static_cast<size_t>(c)] = true;
    }
    FT_Done_Face(ft);
    return true;
}

}  // namespace

const FaceSource& FreeTypeFaces() {
    static const FaceSource source{"the font files", Available, Cell, Load};
    return source;
}

void SetFontFolder(const char* directory) {
    FreeTypeState& f = FreeType();
    f.directory = directory ? directory : FontDirectory;
    if (!f.directory.empty() && f.directory.back() != '/') f.directory += '/';
}

}  // namespace platform::gdi

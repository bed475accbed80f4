// The faces from the glyph table built into the program, for a build without
// FreeType at run time: the same glyphs as the font files give, generated from
// them by the build's glyph table maker when the program was built.
#include "gdi/builtin_font_table.h"
#include "gdi/face_source.h"
#include "platform/testing.h"

namespace platform::gdi {
namespace {

bool Available(std::string& error) {
    if (builtin::faceCount == FaceFiles().size()) return true;
    error = "no font: the built-in glyph table does not match the faces of this build";
    return false;
}

bool Cell(size_t face, int16_t& cell) {
    if (face >= builtin::faceCount) return false;
    cell = static_cast<int16_t>(builtin::faces[face].ascender + builtin::faces[face].descender);
    return true;
}

Glyph Unpack(const builtin::TableGlyph& entry) {
    Glyph g;
    g.advance = entry.advance;
    g.left = entry.left;
    g.top = entry.top;
    g.width = entry.width;
    g.height = entry.height;
    g.mask.resize(static_cast<size_t>(entry.width) * entry.height);
    uint32_t bit = entry.bits;
    for (uint8_t& pixel : g.mask) {
        pixel = (builtin::glyphBits[bit >> 3] >> (7 - (bit & 7))) & 1;
        ++bit;
    }
    return g;
}

bool Load(size_t face, FaceData& data) {
    if (face >= builtin::faceCount) return false;
    const builtin::TableFace& f = builtin::faces[face];
    data = FaceData{};
    data.ascender = f.ascender;
    data.descender = f.descender;
    for (size_t k = f.firstGlyph; k < size_t{f.firstGlyph} + f.glyphCount; ++k) {
        const builtin::TableGlyph& entry = builtin::glyphs[k];
        data.glyphs[entry.code] = Unpack(entry);
        data.present[entry.code] = true;
    }
    return true;
}

}  // namespace

const FaceSource& BuiltInFaces() {
    static const FaceSource source{"the built-in glyph table", Available, Cell, Load};
    return source;
}

}  // namespace platform::gdi

namespace platform::testing {

void UseBuiltInGlyphs(bool builtIn) { UseFaceSource(builtIn ? &platform::gdi::BuiltInFaces() : nullptr); }

}  // namespace platform::testing

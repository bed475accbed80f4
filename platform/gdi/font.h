// The GDI's fonts: the platform's one sans-serif face, from a bitmap font file
// of a Debian package (or the same glyphs built into the program), in the sizes
// and weights that fonts ask for, with every glyph of the Windows-1252 set
// rendered once per face and kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gdi/face_source.h"
#include "win16/gdi.h"

namespace platform::gdi {

// A face at one pixel size, with its metrics in the TEXTMETRIC sense and the
// glyphs of character codes 0..255 (Windows-1252). Faces live as long as the
// process: the platform restarts (tests) reuse them.
struct FontFace {
    std::string file;
    bool bold{false};
    bool fixed{false};
    int16_t ascent{0};  // of the cell, the leading above included
    int16_t descent{0};
    int16_t internalLeading{0};
    int16_t externalLeading{0};
    int16_t aveCharWidth{0};
    int16_t maxCharWidth{0};
    std::array<Glyph, 256> glyphs{};
    int16_t Height() const { return static_cast<int16_t>(ascent + descent); }
    const Glyph& Of(unsigned char c) const { return glyphs[c]; }
};

// The face that draws a logical font; never nullptr: without any face to read,
// a face of blanks.
const FontFace* FaceForFont(const LOGFONT& font);
// The face of the font selected into a context's state (the system font for a
// handle that is not a font).
const FontFace* FaceOfHandle(HFONT font);

// The logical fonts of the stock objects.
LOGFONT StockLogFont(int16_t stockIndex);

}  // namespace platform::gdi

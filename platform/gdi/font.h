// The GDI's fonts: the platform's one sans-serif face, read through FreeType from
// a font file of a Debian package, in the sizes and weights that fonts ask for,
// with every glyph of the Windows-1252 set rendered once per face and kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "win16/gdi.h"

namespace platform::gdi {

// One rendered character: a 1-byte-per-pixel coverage mask (0 or 1) with its
// top-left relative to the cell's top-left, and the advance to the next cell.
struct Glyph {
    int16_t advance{0};
    int16_t left{0};
    int16_t top{0};
    int16_t width{0};
    int16_t height{0};
    std::vector<uint8_t> mask;
};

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

// The face that draws a logical font (never nullptr once FontsAvailable is true).
const FontFace* FaceForFont(const LOGFONT& font);
// The face of the font selected into a context's state (the system font for a
// handle that is not a font).
const FontFace* FaceOfHandle(HFONT font);

// The logical fonts of the stock objects.
LOGFONT StockLogFont(int16_t stockIndex);

}  // namespace platform::gdi

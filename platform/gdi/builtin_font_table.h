// The layout of the glyph table built into the program: what the build's glyph table maker
// writes from the font files and what the built-in source of faces reads. Each
// face lists the glyphs its file has, in code order; a glyph's mask is
// width x height bits, rows top first, packed one after the other from bit
// `bits` of glyphBits (the most significant bit of a byte first).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gdi::builtin {

struct TableGlyph {
    uint8_t code;  // Windows-1252
    int8_t advance;
    int8_t left;
    int8_t top;  // above the baseline
    uint8_t width;
    uint8_t height;
    uint32_t bits;  // first bit of the mask in glyphBits
};

struct TableFace {
    int16_t ascender;
    int16_t descender;
    uint16_t firstGlyph;
    uint16_t glyphCount;
};

// One face per entry of FaceFiles, in its order.
extern const TableFace faces[];
extern const size_t faceCount;
extern const TableGlyph glyphs[];
extern const uint8_t glyphBits[];

}  // namespace platform::gdi::builtin

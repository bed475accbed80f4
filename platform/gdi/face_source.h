// Where the glyphs of the GDI's faces come from: the bitmap font files of the
// Debian package xfonts-75dpi read through FreeType, or a table of the same
// glyphs built into the program (made from those files when the program was
// built, for a build that has no FreeType at run time). Both give the same
// faces, glyph for glyph; the choice of a face for a font is the GDI's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// A face file of the package: Helvetica for every font, Courier for the
// fixed-pitch ones, by weight and point size.
struct FaceFile {
    const char* name;
    bool bold;
    bool fixed;
};
std::span<const FaceFile> FaceFiles();

// A face as its file gives it, before the GDI adds its leading: the ascender
// and descender of the cell in pixels and the glyphs of Windows-1252 codes
// 0x20..0xFF that the file has (present), each with its top counted from the
// baseline upward (FreeType's bitmap_top).
struct FaceData {
    int16_t ascender{0};
    int16_t descender{0};  // below the baseline, positive
    std::array<bool, 256> present{};
    std::array<Glyph, 256> glyphs{};
    int16_t Cell() const { return static_cast<int16_t>(ascender + descender); }
};

// A source of faces, one entry per face file (by its index in FaceFiles).
struct FaceSource {
    const char* name;
    // Whether the regular and bold Helvetica faces can be had; false with a
    // message for the user.
    bool (*available)(std::string& error);
    // The cell height of a face without rendering it; false when it cannot be read.
    bool (*cell)(size_t face, int16_t& cell);
    // Every glyph of a face; false when it cannot be read.
    bool (*load)(size_t face, FaceData& data);
};

// The font files through FreeType (builds with FreeType at run time), read
// from the installed folder or from another (nullptr: the installed one).
const FaceSource& FreeTypeFaces();
void SetFontFolder(const char* directory);
// The glyph table built into the program (library platform_builtin_fonts).
const FaceSource& BuiltInFaces();

}  // namespace platform::gdi

namespace platform::testing {

// Draws text with another source of faces (nullptr: the build's own). Only
// while the platform is stopped.
void UseFaceSource(const platform::gdi::FaceSource* source);

}  // namespace platform::testing

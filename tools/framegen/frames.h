// The frame inventory and how one frame is made: draw the pose, fit it so that its
// black margins come out exactly as the inventory wants, quantise it to the species'
// colours and write it as an 8-bit BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw.h"
#include "palette.h"

namespace framegen {

struct Range {
    int lo;
    int hi;
    bool Holds(int v) const { return v >= lo && v <= hi; }
};

struct FrameSetSpec {
    const char* prefix;  // "STEGF": frames are prefix + digit
    int count;
    int width;
    int height;
    int fileSize;
    TableKind table;
    uint32_t colourUsed;  // biClrUsed
    uint8_t background;
    Range left, right, top, bottom;  // unbroken black columns and rows
    Palette palette;
};

constexpr int FrameSetCount = 5;
extern const FrameSetSpec frameSets[FrameSetCount];

// One picture of palette indices, top row first.
struct IndexImage {
    int width{0};
    int height{0};
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Margins {
    int left{0};
    int right{0};
    int top{0};
    int bottom{0};
};
// Unbroken columns and rows of the background index at each side, as the picture
// appears (top = top of the picture).
Margins MeasureMargins(const IndexImage& image, uint8_t background);

// How far the fitter may stretch a pose, in pixels of the extremity it moves:
// `left` pushes the leftmost feature (a tail tip, the feet) further out, `vertical`
// the free vertical extremity (plates, horns, wing tips).
struct Tweaks {
    double left{0};
    double vertical{0};
};

// What one frame aims at: the margins it should have and which vertical side is held
// by moving the whole picture (the other one is reached by the vertical tweak).
struct FrameAim {
    int top;
    int bottom;
    bool holdBottom;
};

struct SpeciesArt {
    std::vector<Part> (*draw)(int frame, const Tweaks& tweaks);
    FrameAim (*aim)(int frame);
};

SpeciesArt ArtFor(int setIndex);

// A frame as an index picture, fitted to its margins; fitted receives the tweaks the
// fit settled on.
IndexImage DrawFrame(int setIndex, int frame, Tweaks* fitted = nullptr);
// The same, as the complete BMP file.
std::vector<uint8_t> EncodeBmp(const IndexImage& image, const ColourTable& table, uint32_t colourUsed);
std::vector<uint8_t> FrameFile(int setIndex, int frame);
std::string FrameName(int setIndex, int frame);

// Species drawings (one file each).
std::vector<Part> DrawStegosaurus(int frame, const Tweaks& tweaks);
FrameAim StegosaurusAim(int frame);
std::vector<Part> DrawTriceratops(int frame, const Tweaks& tweaks);
FrameAim TriceratopsAim(int frame);
std::vector<Part> DrawTRex(int frame, const Tweaks& tweaks);
FrameAim TRexAim(int frame);
std::vector<Part> DrawPterosaur(int frame, const Tweaks& tweaks);
std::vector<Part> DrawPterosaur16(int frame, const Tweaks& tweaks);
FrameAim PterosaurAim(int frame);

}  // namespace framegen

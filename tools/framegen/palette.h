// The colour tables of the frames: the uniform 8-8-4 table of the Stegosaurus, the
// table that the T-Rex, the Triceratops and the Pterosaur share (each species in a
// range of its own), and the 16 standard colours of the 16-colour Pterosaur.
//
// Every colour the animals use lies on the uniform table's grid (red and green levels
// 0, 37, 72, 109, 146, 182, 219, 255; blue levels 0, 85, 170, 255), and the shared
// table also carries the Stegosaurus's colours in entries of its own. Whichever frame
// builds the saver's palette, every species then finds its exact colours in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "draw.h"

namespace framegen {

struct TableEntry {
    uint8_t r{0};
    uint8_t g{0};
    uint8_t b{0};
};
using ColourTable = std::array<TableEntry, 256>;

// A colour of the grid, by level: red and green 0..7, blue 0..3.
struct GridColour {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};
TableEntry GridEntry(GridColour c);
uint8_t UniformIndex(GridColour c);
Rgb ToRgb(TableEntry e);
// The grid colour of the given levels as drawing colour.
Rgb Grid(int r, int g, int b);

enum class TableKind { Uniform, SharedWhiteTop, SharedBlackTop, Standard16 };

ColourTable UniformTable();
ColourTable SharedTable(bool whiteTop);
ColourTable StandardTable16();
ColourTable MakeTable(TableKind kind);

enum class Palette { Stegosaurus, TRex, Triceratops, Pterosaur, Pterosaur16 };

// The table entries a species draws with; the first is its black background.
std::vector<uint8_t> SpeciesEntries(Palette palette);

// Nearest entry by weighted RGB distance among the given entries.
uint8_t NearestEntry(const ColourTable& table, const std::vector<uint8_t>& entries, Rgb c);

// Where the shared table keeps each species' range.
constexpr int TRexFirst = 0;
constexpr int TRexCount = 24;
constexpr int TricFirst = 32;
constexpr int TricCount = 22;
constexpr int PterFirst = 96;
constexpr int PterCount = 20;
constexpr int StegCopyFirst = 160;  // the Stegosaurus's colours, copied from the grid

}  // namespace framegen

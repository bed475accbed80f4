// Colour tables and the colours of each species, all on the uniform grid.
#include "palette.h"

#include <algorithm>

namespace framegen {

namespace {

constexpr uint8_t RedGreenLevels[8] = {0, 37, 72, 109, 146, 182, 219, 255};
constexpr uint8_t BlueLevels[4] = {0, 85, 170, 255};

// Dusky olive greens, a khaki underside, orange-red near plates and dark rust far
// ones, bone spikes; the far legs in a deep shaded green. Matched to the 16 standard
// colours the body is olive and the far legs dark green, the near plates red and the
// far ones dark red, the spikes grey, so near and far parts stay apart there too.
constexpr GridColour StegColours[] = {
    {0, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 3, 0}, {3, 4, 0}, {2, 2, 0}, {4, 5, 0}, {4, 4, 0}, {2, 1, 0},
    {3, 1, 0}, {4, 1, 0}, {6, 1, 0}, {6, 2, 0}, {3, 3, 1}, {4, 4, 1}, {5, 5, 2}, {6, 6, 2}, {0, 2, 0}, {7, 3, 0},
};

// Umber back, ochre flanks, a cream belly, ivory teeth, a red mouth, an amber eye; the
// far limbs in shade take greyed khakis. Matched to the 16 standard colours the hide
// is olive, the belly light grey and the far limbs dark grey, so the far leg stays
// apart from the near one; only the mouth is red there.
constexpr GridColour TRexColours[TRexCount] = {
    {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 0}, {3, 3, 0}, {4, 3, 0}, {4, 4, 0}, {5, 3, 0},
    {5, 4, 0}, {6, 4, 0}, {6, 5, 1}, {6, 5, 2}, {6, 6, 2}, {7, 7, 2}, {5, 5, 2}, {3, 3, 1},
    {4, 4, 1}, {6, 1, 0}, {4, 1, 0}, {7, 5, 0}, {1, 0, 0}, {7, 6, 2}, {2, 2, 1}, {4, 2, 0},
};

// An olive hide, darker along the back, khaki where the light falls; the far legs in
// greyed shade; a rust-red frill with ochre points on its rim; ivory horns, a dark
// grey beak. Matched to the 16 standard colours the hide is olive, the far legs dark
// grey, the frill red and dark red with yellow points, the horns light grey and white,
// so the parts stay apart there too and nothing turns green.
constexpr GridColour TricColours[TricCount] = {
    {0, 0, 0}, {1, 1, 0}, {5, 4, 0}, {2, 2, 0}, {2, 3, 0}, {3, 3, 0}, {4, 4, 0}, {4, 4, 1},
    {5, 5, 2}, {2, 2, 1}, {3, 3, 1}, {5, 5, 1}, {6, 6, 2}, {7, 7, 2}, {3, 1, 0}, {4, 1, 0},
    {5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {6, 5, 0}, {3, 2, 0}, {4, 3, 0},
};

// Russet fur, a pale tan membrane, a red crest, a pale beak. Matched to the 16
// standard colours the fur is olive, the membrane light grey, the crest red.
constexpr GridColour PterColours[PterCount] = {
    {0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0}, {4, 2, 0}, {5, 3, 0}, {4, 3, 0}, {5, 4, 1}, {6, 5, 1},
    {6, 6, 2}, {6, 5, 2}, {7, 7, 2}, {4, 1, 0}, {6, 2, 0}, {7, 3, 0}, {3, 2, 1}, {4, 3, 1}, {5, 4, 0}, {2, 2, 0},
};

constexpr TableEntry Standard16[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

constexpr int StegColourCount = static_cast<int>(sizeof(StegColours) / sizeof(StegColours[0]));

}  // namespace

TableEntry GridEntry(GridColour c) { return {RedGreenLevels[c.r & 7], RedGreenLevels[c.g & 7], BlueLevels[c.b & 3]}; }

uint8_t UniformIndex(GridColour c) { return static_cast<uint8_t>(((c.r & 7) << 5) | ((c.g & 7) << 2) | (c.b & 3)); }

Rgb ToRgb(TableEntry e) { return {static_cast<double>(e.r), static_cast<double>(e.g), static_cast<double>(e.b)}; }

Rgb Grid(int r, int g, int b) {
    return ToRgb(GridEntry({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)}));
}

ColourTable UniformTable() {
    ColourTable t{};
    for (int i = 0; i < 256; ++i) {
        t[i] = {RedGreenLevels[i >> 5], RedGreenLevels[(i >> 2) & 7], BlueLevels[i & 3]};
    }
    return t;
}

ColourTable SharedTable(bool whiteTop) {
    ColourTable t{};
    for (int i = 0; i < TRexCount; ++i) t[TRexFirst + i] = GridEntry(TRexColours[i]);
    for (int i = 0; i < TricCount; ++i) t[TricFirst + i] = GridEntry(TricColours[i]);
    for (int i = 0; i < PterCount; ++i) t[PterFirst + i] = GridEntry(PterColours[i]);
    for (int i = 0; i < StegColourCount; ++i) t[StegCopyFirst + i] = GridEntry(StegColours[i]);
    t[255] = whiteTop ? TableEntry{255, 255, 255} : TableEntry{0, 0, 0};
    return t;
}

ColourTable StandardTable16() {
    ColourTable t{};
    for (int i = 0; i < 16; ++i) t[i] = Standard16[i];
    return t;
}

ColourTable MakeTable(TableKind kind) {
    switch (kind) {
    case TableKind::Uniform: return UniformTable();
    case TableKind::SharedWhiteTop: return SharedTable(true);
    case TableKind::SharedBlackTop: return SharedTable(false);
    case TableKind::Standard16: return StandardTable16();
    }
    return {};
}

std::vector<uint8_t> SpeciesEntries(Palette palette) {
    std::vector<uint8_t> entries;
    switch (palette) {
    case Palette::Stegosaurus:
        for (const GridColour& c : StegColours) entries.push_back(UniformIndex(c));
        break;
    case Palette::TRex:
        for (int i = 0; i < TRexCount; ++i) entries.push_back(static_cast<uint8_t>(TRexFirst + i));
        break;
    case Palette::Triceratops:
        for (int i = 0; i < TricCount; ++i) entries.push_back(static_cast<uint8_t>(TricFirst + i));
        break;
    case Palette::Pterosaur:
        for (int i = 0; i < PterCount; ++i) entries.push_back(static_cast<uint8_t>(PterFirst + i));
        break;
    case Palette::Pterosaur16:
        entries = {0, 7, 8, 15};  // black, light grey, dark grey, white
        break;
    }
    return entries;
}

uint8_t NearestEntry(const ColourTable& table, const std::vector<uint8_t>& entries, Rgb c) {
    uint8_t best = entries.front();
    double bestDistance = 1e30;
    for (uint8_t e : entries) {
        const double dr = c.r - table[e].r;
        const double dg = c.g - table[e].g;
        const double db = c.b - table[e].b;
        const double d = 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

}  // namespace framegen

// The inventory, the margin fitter and the BMP writer.
#include "frames.h"

#include <algorithm>

namespace framegen {

// The position in this table is the set index used everywhere, so the order must match the switch
// in ArtFor. fileSize agrees with what EncodeBmp produces: for the first set, 1078 bytes of
// headers and colour table plus 116 rows of 232 bytes make 27990.
const FrameSetSpec frameSets[FrameSetCount] = {
    {"STEGF",
     5,
     230,
     116,
     27990,
     TableKind::Uniform,
     0,
     0,
     {24, 24},
     {31, 31},
     {18, 18},
     {15, 17},
     Palette::Stegosaurus},
    {"TRICF",
     4,
     288,
     128,
     37942,
     TableKind::SharedWhiteTop,
     256,
     32,
     {6, 6},
     {9, 9},
     {17, 17},
     {6, 11},
     Palette::Triceratops},
    {"TREXF",
     4,
     399,
     179,
     72678,
     TableKind::SharedWhiteTop,
     256,
     0,
     {11, 11},
     {12, 12},
     {16, 18},
     {4, 11},
     Palette::TRex},
    {"PTERF",
     2,
     184,
     170,
     32358,
     TableKind::SharedBlackTop,
     256,
     96,
     {25, 25},
     {17, 17},
     {22, 22},
     {19, 19},
     Palette::Pterosaur},
    {"P16F",
     2,
     184,
     170,
     32358,
     TableKind::Standard16,
     256,
     0,
     {25, 25},
     {17, 17},
     {22, 22},
     {19, 19},
     Palette::Pterosaur16},
};

namespace {

// Anything drawn further out than this is cut off by the canvas, and Measure then sees the canvas
// edge instead of the true extremity.
constexpr int Pad = 28;  // room around the frame for the fitter to move the picture
constexpr int MaxFitRounds = 16;

// Low byte first, whatever the host's byte order; bits above the lower 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Uncovered pixels skip the colour match and take the first entry. That entry has to be the set's
// background index, because DrawFrame measures the result against that index. Entries must not be
// empty.
IndexImage Quantise(const Picture& pic, const ColourTable& table, const std::vector<uint8_t>& entries) {
    IndexImage img;
    img.width = pic.width;
    img.height = pic.height;
    img.pixels.resize(pic.pixels.size());
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
        img.pixels[i] = pic.coverage[i] > 0 ? NearestEntry(table, entries, pic.pixels[i]) : entries.front();
    }
    return img;
}

// The starting values are inverted, so the first pixel found replaces all four; a maxX still at -1
// means nothing was found.
struct Extent {
    int minX{1 << 30};
    int maxX{-1};
    int minY{1 << 30};
    int maxY{-1};
};

Extent Measure(const IndexImage& img, uint8_t background) {
    Extent e;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (img.at(x, y) == background) continue;
            e.minX = std::min(e.minX, x);
            e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y);
            e.maxY = std::max(e.maxY, y);
        }
    }
    return e;
}

// x0 and y0 may be negative or reach past the source; whatever lies outside it becomes background.
IndexImage Crop(const IndexImage& src, int x0, int y0, int w, int h, uint8_t background) {
    IndexImage out;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * h, background);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = x + x0, sy = y + y0;
            if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) {
                out.pixels[static_cast<size_t>(y) * w + x] = src.at(sx, sy);
            }
        }
    }
    return out;
}

}  // namespace

Margins MeasureMargins(const IndexImage& image, uint8_t background) {
    const Extent e = Measure(image, background);
    // A blank image counts as margin all the way across from every side.
    if (e.maxX < 0) return {image.width, image.width, image.height, image.height};
    // With width 230 and the last drawn column at 198, the right margin is 230 - 1 - 198 = 31.
    return {e.minX, image.width - 1 - e.maxX, e.minY, image.height - 1 - e.maxY};
}

SpeciesArt ArtFor(int setIndex) {
    switch (setIndex) {
    case 0: return {DrawStegosaurus, StegosaurusAim};
    case 1: return {DrawTriceratops, TriceratopsAim};
    case 2: return {DrawTRex, TRexAim};
    case 3: return {DrawPterosaur, PterosaurAim};
    // Any index other than 0 to 3 lands here. Both pterosaur sets share one aim, so their frames
    // are fitted to the same top and bottom.
    default: return {DrawPterosaur16, PterosaurAim};
    }
}

std::string FrameName(int setIndex, int frame) {
    // Frame numbers in names start at 1, so frame 0 of the first set is STEGF1. A single character
    // is added, which gives digits only up to frame 8.
    return std::string(frameSets[setIndex].prefix) + static_cast<char>('1' + frame);
}

// Draws the pose, moves the picture so that the right edge and the held vertical side
// land on their margins, and stretches the pose (tail, plates, wings) until the other
// two margins are met as well. Each round is a full render; the tweaks converge in a
// few rounds because each one moves a single extremity by about its own value.
IndexImage DrawFrame(int setIndex, int frame, Tweaks* fitted) {
    const FrameSetSpec& frameSet = frameSets[setIndex];
    const SpeciesArt art = ArtFor(setIndex);
    const FrameAim aim = art.aim(frame);
    const ColourTable table = MakeTable(frameSet.table);
    const std::vector<uint8_t> entries = SpeciesEntries(frameSet.palette);
    const int cw = frameSet.width + 2 * Pad, ch = frameSet.height + 2 * Pad;
    Tweaks tweaks;
    IndexImage best;
    for (int round = 0; round < MaxFitRounds; ++round) {
        const Picture pic = Render(art.draw(frame, tweaks), cw, ch, {Pad, Pad});
        const IndexImage canvas = Quantise(pic, table, entries);
        const Extent e = Measure(canvas, frameSet.background);
        // Picks the crop's left column so that the right margin comes out exact. For a frame 230
        // wide with margin 31, the last drawn column belongs at 198; if it sits at canvas column
        // 230, cx is 32.
        const int cx = e.maxX - (frameSet.width - 1 - frameSet.right.lo);
        // The held side is met the same way by choosing the crop's top row, which leaves only the
        // left and the opposite vertical side to the tweaks.
        const int cy = aim.holdBottom ? e.maxY - (frameSet.height - 1 - aim.bottom) : e.minY - aim.top;
        best = Crop(canvas, cx, cy, frameSet.width, frameSet.height, frameSet.background);
        // Positive when the margin is too wide. With minX 60 and cx 32 the margin is 28; against a
        // wanted 24 the error is 4, so the left tweak grows and pushes the extremity outwards.
        const int leftError = (e.minX - cx) - frameSet.left.lo;
        const int verticalError =
            aim.holdBottom ? (e.minY - cy) - aim.top : (frameSet.height - 1 - (e.maxY - cy)) - aim.bottom;
        // Stored before the tweaks are changed below, so the caller gets the values that drew the
        // picture in best, even when the rounds run out without an exact fit.
        if (fitted) *fitted = tweaks;
        if (leftError == 0 && verticalError == 0) break;
        // Damp later rounds so a tweak sitting on a pixel boundary settles.
        const double gain = round < 4 ? 1.0 : (round < 8 ? 0.5 : 0.25);
        tweaks.left += leftError * gain;
        tweaks.vertical += verticalError * gain;
    }
    return best;
}

std::vector<uint8_t> EncodeBmp(const IndexImage& image, const ColourTable& table, uint32_t colourUsed) {
    // BMP rows are padded to a multiple of four bytes: a width of 230 gives 232, and 288 stays as
    // it is.
    const uint32_t rowLength = static_cast<uint32_t>((image.width + 3) & ~3);
    const uint32_t imageSize = rowLength * static_cast<uint32_t>(image.height);
    // File header, info header and 256 colour entries of four bytes, 1078 in all. The table must
    // hold exactly 256 entries, or the pixels won't start at this offset.
    const uint32_t offBits = 14 + 40 + 1024;
    std::vector<uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    // A positive height marks the rows as stored bottom up, which the pixel loop below has to
    // match.
    Put32(out, static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colourUsed);
    Put32(out, colourUsed);
    // Colour entries are stored blue, green, red, followed by a reserved zero byte.
    for (const TableEntry& e : table) {
        out.push_back(e.b);
        out.push_back(e.g);
        out.push_back(e.r);
        out.push_back(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < image.width; ++x) out.push_back(image.at(x, y));
        for (uint32_t x = static_cast<uint32_t>(image.width); x < rowLength; ++x) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> FrameFile(int setIndex, int frame) {
    const FrameSetSpec& frameSet = frameSets[setIndex];
    // Uses the same table kind that DrawFrame quantised with, so the indices in the pixels refer
    // to the colours written in the file.
    return EncodeBmp(DrawFrame(setIndex, frame), MakeTable(frameSet.table), frameSet.colourUsed);
}

}  // namespace framegen

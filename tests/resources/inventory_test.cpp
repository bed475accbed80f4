// The module's frame inventory and icon 100 as the build compiled them from
// resources/tarvo.rc: every frame resource expanded with the module's decoder and
// checked against the inventory (sizes, file sizes, colour tables, background index,
// black margins), and the icon's file layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/frame_codec.h"
#include "module/module_identity.h"
#include "platform/module.h"

namespace {

// Expands the frames named in kSets through DecodeFrameStream and tests them as 8-bit bitmap
// files: header, colour table, pixel range, black margins and the differences between frames. The
// expansion happens once for the suite, into a shared list in the order of kSets, and the tests
// find a frame's row by walking both together. Most limits come from the table, while others
// protect what the saver does with the pictures, such as erasing trails and swapping frames in
// place. The last test reads icon 100 byte by byte and does not use the frames.
constexpr uint32_t FrameBufferBytes = 81920;

// Uniform is a grid of 8 reds, 8 greens and 4 blues. The two shared kinds agree in entries 0 to
// 254 and differ in entry 255, white in one and black in the other. Standard16 has 16 colours and
// is black from entry 16 on.
enum class Table { Uniform, SharedWhite, SharedBlack, Standard16 };

// Both ends belong to the range, so {24, 24} allows just 24.
struct Range {
    int lo, hi;
};

struct SetRow {
    const char* prefix;
    int count;
    int width, height;
    // Follows from the size: 1078 bytes of headers and colour table, plus the rows padded to 4
    // bytes. For STEGF that is 1078 + 232 * 116 = 27990.
    uint32_t fileSize;
    Table table;
    // Expected in two header fields, the colours used and the important colours.
    uint32_t colourUsed;
    // An index into the colour table, not a colour. That entry must be black.
    int background;
    // Allowed widths of the empty border on each side, in pixels, over all frames of the set.
    Range left, right, top, bottom;
    Range pixels;  // the entries the species' pixels may use
};

// The order of the rows decides the order of the expanded frames, which the tests rely on when
// they count their way to a set.
constexpr SetRow kSets[] = {
    {"STEGF", 5, 230, 116, 27990, Table::Uniform, 0, 0, {24, 24}, {31, 31}, {18, 18}, {15, 17}, {0, 255}},
    {"TRICF", 4, 288, 128, 37942, Table::SharedWhite, 256, 32, {6, 6}, {9, 9}, {17, 17}, {6, 11}, {32, 53}},
    {"TREXF", 4, 399, 179, 72678, Table::SharedWhite, 256, 0, {11, 11}, {12, 12}, {16, 18}, {4, 11}, {0, 23}},
    {"PTERF", 2, 184, 170, 32358, Table::SharedBlack, 256, 96, {25, 25}, {17, 17}, {22, 22}, {19, 19}, {96, 115}},
    {"P16F", 2, 184, 170, 32358, Table::Standard16, 256, 0, {25, 25}, {17, 17}, {22, 22}, {19, 19}, {0, 15}},
};

struct Colour {
    uint8_t r, g, b;
    bool operator==(const Colour&) const = default;
    // An arbitrary but total order, needed to keep colours in a std::set.
    bool operator<(const Colour& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// Reads four bytes, lowest first, without a bounds check, so the caller must know that at + 3 is
// inside. The cast on the top byte keeps a value of 0x80 or more from being shifted into the sign
// bit of an int.
uint32_t Read32(const std::vector<uint8_t>& f, size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}
uint16_t Read16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | (f[at + 1] << 8)); }

// Only entries with both a type name and a name can match. The result points into the resource
// table, and nullptr means not found.
const platform::ResourceEntry* FindBin(const std::string& name) {
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& e = tarvoResources.entries[i];
        if (e.typeName && std::strcmp(e.typeName, "BIN") == 0 && e.name && name == e.name) return &e;
    }
    return nullptr;
}

// One frame expanded as the loader does it: into a zero-filled 81920-byte buffer.
struct Frame {
    std::vector<uint8_t> file;
    int width{0}, height{0};
    // The colour table starts at byte 54, after headers of 14 and 40 bytes, and stores blue,
    // green, red and a reserved byte. Entry 2 therefore has its blue at 62 and its red at 64.
    Colour colour(int i) const { return {file[54 + i * 4 + 2], file[54 + i * 4 + 1], file[54 + i * 4]}; }
    // Pixel as the picture appears: y = 0 is the top row (rows are stored bottom-up).
    uint8_t at(int x, int y) const {
        // Stored rows are padded to a multiple of 4 bytes: 230 becomes 232, 399 becomes 400, and
        // 184 stays.
        const int row = (width + 3) & ~3;
        // 1078 is 54 plus 256 colour entries of 4 bytes. In a frame 116 high, y = 0 reads stored
        // row 115.
        return file[1078 + static_cast<size_t>(height - 1 - y) * row + x];
    }
};

// Returns a Frame with an empty file when the resource is missing or the stream gives less than
// headers and colour table. Users test file.empty() before reading pixels.
Frame Expand(const std::string& name) {
    Frame frame;
    const platform::ResourceEntry* entry = FindBin(name);
    if (!entry) {
        ADD_FAILURE() << name << " is not among the module's BIN resources";
        return frame;
    }
    std::vector<uint8_t> buffer(FrameBufferBytes, 0);
    uint32_t written = 0;
    EXPECT_EQ(DecodeFrameStream(static_cast<const uint8_t*>(entry->data), entry->size, buffer.data(), FrameBufferBytes,
                                &written),
              0);
    // The size and dimension fields below, and the colour table, are readable only if this much
    // was really written.
    if (written < 1078) return frame;
    const uint32_t size = Read32(buffer, 2);
    EXPECT_EQ(written, size) << "the stream expands to exactly the file";
    // Drops the unused tail of the buffer, so that comparing two files compares just their
    // contents. The size comes from the stream itself, hence the upper bound.
    buffer.resize(std::min<uint32_t>(size, FrameBufferBytes));
    frame.file = buffer;
    frame.width = static_cast<int>(Read32(buffer, 18));
    frame.height = static_cast<int>(Read32(buffer, 22));
    return frame;
}

// Frames are counted from 0 but named from 1, with a single digit, so a set can have at most nine.
std::string FrameName(const SetRow& set, int i) { return std::string(set.prefix) + static_cast<char>('1' + i); }

struct Margins {
    int left, right, top, bottom;
};

// Finds the box around the pixels that differ from the background and returns the distance from
// each edge. If the outermost columns are 24 and 198 in a width of 230, left is 24 and right is
// 230 - 1 - 198 = 31. A frame of pure background gives the full width and height as margins.
Margins Measure(const Frame& f, int background) {
    int minX = f.width, maxX = -1, minY = f.height, maxY = -1;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.at(x, y) == background) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return {minX, f.width - 1 - maxX, minY, f.height - 1 - maxY};
}

class FrameInventory : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the tests share one expansion.
    static void SetUpTestSuite() {
        for (const SetRow& set : kSets) {
            for (int i = 0; i < set.count; ++i) frames().push_back(Expand(FrameName(set, i)));
        }
    }
    static std::vector<Frame>& frames() {
        static std::vector<Frame> all;
        return all;
    }
    // Runs the check on each frame with its table row, and names the frame in the trace of a
    // failure. An ASSERT inside the check leaves that one call, and the next frame is still
    // examined; an ASSERT in this loop ends the walk.
    template <typename F>
    void ForEachFrame(F check) {
        size_t k = 0;
        for (const SetRow& set : kSets) {
            for (int i = 0; i < set.count; ++i, ++k) {
                SCOPED_TRACE(FrameName(set, i));
                ASSERT_LT(k, frames().size());
                const Frame& f = frames()[k];
                ASSERT_FALSE(f.file.empty());
                check(set, i, f);
            }
        }
    }
};

TEST_F(FrameInventory, ModuleCarriesTheSeventeenFramesAndNoOtherBinResources) {
    std::set<std::string> expected, found;
    for (const SetRow& set : kSets) {
        for (int i = 0; i < set.count; ++i) expected.insert(FrameName(set, i));
    }
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& e = tarvoResources.entries[i];
        if (e.typeName && std::strcmp(e.typeName, "BIN") == 0) found.insert(e.name ? e.name : "(numbered)");
    }
    EXPECT_EQ(found, expected);
    // 5 + 4 + 4 + 2 + 2; a name built twice would make the set smaller.
    EXPECT_EQ(expected.size(), 17u);
}

TEST_F(FrameInventory, EveryFrameIsAn8BitBmpOfItsSize) {
    ForEachFrame([](const SetRow& set, int, const Frame& f) {
        const auto& b = f.file;
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Read32(b, 2), set.fileSize);
        EXPECT_EQ(b.size(), set.fileSize);
        EXPECT_EQ(Read16(b, 6), 0);
        EXPECT_EQ(Read16(b, 8), 0);
        EXPECT_EQ(Read32(b, 10), 1078u);
        EXPECT_EQ(Read32(b, 14), 40u);
        EXPECT_EQ(f.width, set.width);
        EXPECT_EQ(f.height, set.height);
        EXPECT_EQ(Read16(b, 26), 1);
        EXPECT_EQ(Read16(b, 28), 8);
        EXPECT_EQ(Read32(b, 30), 0u);
        // The image size counts the padding: 232 * 116 = 26912 for STEGF.
        EXPECT_EQ(Read32(b, 34), static_cast<uint32_t>(((set.width + 3) & ~3) * set.height));
        EXPECT_EQ(Read32(b, 46), set.colourUsed);
        EXPECT_EQ(Read32(b, 50), set.colourUsed);
        EXPECT_LE(set.fileSize, FrameBufferBytes);
        // Row padding is zero.
        const int row = (set.width + 3) & ~3;
        // Touches the sets whose width is not a multiple of 4: two bytes per row at width 230 and
        // one at 399.
        for (int y = 0; y < set.height; ++y) {
            for (int x = set.width; x < row; ++x) ASSERT_EQ(b[1078 + static_cast<size_t>(y) * row + x], 0);
        }
    });
}

TEST_F(FrameInventory, ColourTablesHaveTheirStructure) {
    // The uniform table counts blue fastest, then green, then red. Entry 77 takes red 77 / 32 = 2,
    // green 77 / 4 % 8 = 3 and blue 77 % 4 = 1, which is 72, 109, 85.
    const uint8_t rg[8] = {0, 37, 72, 109, 146, 182, 219, 255};
    const uint8_t bl[4] = {0, 85, 170, 255};
    const Colour standard[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // Points at the first frame with a shared table, and the later ones are compared with it. The
    // list of frames does not change during the test, so the pointer stays good.
    const Frame* sharedReference = nullptr;
    ForEachFrame([&](const SetRow& set, int, const Frame& f) {
        for (int i = 0; i < 256; ++i) EXPECT_EQ(f.file[54 + i * 4 + 3], 0) << "reserved byte of entry " << i;
        switch (set.table) {
        case Table::Uniform:
            for (int i = 0; i < 256; ++i) {
                const Colour want{rg[i / 32], rg[(i / 4) % 8], bl[i % 4]};
                ASSERT_EQ(f.colour(i), want) << "entry " << i;
            }
            break;
        case Table::SharedWhite:
        case Table::SharedBlack:
            // These are the background entries of the TREXF, TRICF and PTERF rows, so one shared
            // table serves all three.
            for (int first : {0, 32, 96}) EXPECT_EQ(f.colour(first), (Colour{0, 0, 0})) << "entry " << first;
            EXPECT_EQ(f.colour(255), set.table == Table::SharedWhite ? (Colour{255, 255, 255}) : (Colour{0, 0, 0}));
            if (!sharedReference) sharedReference = &f;
            // Stops before entry 255, the one place where the two shared kinds differ.
            for (int i = 0; i < 255; ++i) ASSERT_EQ(f.colour(i), sharedReference->colour(i)) << "entry " << i;
            break;
        case Table::Standard16:
            for (int i = 0; i < 256; ++i) {
                ASSERT_EQ(f.colour(i), i < 16 ? standard[i] : (Colour{0, 0, 0})) << "entry " << i;
            }
            break;
        }
    });
}

TEST_F(FrameInventory, PixelsStayInTheirSpeciesRangeAroundABlackBackground) {
    ForEachFrame([](const SetRow& set, int, const Frame& f) {
        EXPECT_EQ(f.colour(set.background), (Colour{0, 0, 0}));
        std::set<int> used;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) used.insert(f.at(x, y));
        }
        // A std::set is sorted, so its first and last elements are the lowest and highest index in
        // use.
        EXPECT_GE(*used.begin(), set.pixels.lo);
        EXPECT_LE(*used.rbegin(), set.pixels.hi);
        EXPECT_GT(used.size(), 3u) << "an animal, shaded";
        if (set.table == Table::Standard16) {
            // Black, dark grey, light grey and white, and nothing else; each of the greys
            // and white shows.
            for (int v : used) EXPECT_TRUE(v == 0 || v == 7 || v == 8 || v == 15) << "entry " << v;
            for (int v : {7, 8, 15}) EXPECT_TRUE(used.count(v)) << "entry " << v;
        }
        // The uniform table needs no such check: entry 0 is its only black, as every other entry
        // has a part above 0.
        if (set.table != Table::Uniform) {
            // No other entry of the range is black, so the margins are exactly the background.
            for (int v : used) {
                if (v != set.background) {
                    EXPECT_NE(f.colour(v), (Colour{0, 0, 0})) << "entry " << v;
                }
            }
        }
    });
}

TEST_F(FrameInventory, BlackMarginsMatchTheInventory) {
    ForEachFrame([&](const SetRow& set, int, const Frame& f) {
        const Margins m = Measure(f, set.background);
        EXPECT_GE(m.left, set.left.lo);
        EXPECT_LE(m.left, set.left.hi);
        EXPECT_GE(m.right, set.right.lo);
        EXPECT_LE(m.right, set.right.hi);
        EXPECT_GE(m.top, set.top.lo);
        EXPECT_LE(m.top, set.top.hi);
        EXPECT_GE(m.bottom, set.bottom.lo);
        EXPECT_LE(m.bottom, set.bottom.hi);
        // The stepping code erases trails with these margins: at least 6 columns and
        // 4 rows everywhere, 17 and 19 for the drifting Pterosaur.
        EXPECT_GE(std::min(m.left, m.right), set.width == 184 ? 17 : 6);
        EXPECT_GE(std::min(m.top, m.bottom), set.width == 184 ? 19 : 4);
    });
}

// The saver holds each wing beat of a Pterosaur for one to six seconds and then swaps
// the frame in place: only the wings may change, the body and head keep their pixels
// (the head with the crest and the beak: the top right of the frame, which no wing
// reaches), or the animal jumps at every beat.
TEST_F(FrameInventory, PterosaurHeadKeepsItsPlaceBetweenWingBeats) {
    // Index of the current set's first frame: 13 at PTERF (5 + 4 + 4) and 15 at P16F.
    size_t k = 0;
    for (const SetRow& set : kSets) {
        if (set.width == 184) {
            SCOPED_TRACE(set.prefix);
            ASSERT_EQ(set.count, 2);
            const Frame& a = frames()[k];
            const Frame& b = frames()[k + 1];
            ASSERT_FALSE(a.file.empty());
            ASSERT_FALSE(b.file.empty());
            int lit = 0;
            for (int y = 0; y < 60; ++y) {
                // The box covers columns 110 to 183 of the top 60 rows.
                for (int x = 110; x < set.width; ++x) {
                    ASSERT_EQ(a.at(x, y), b.at(x, y)) << "at " << x << "," << y;
                    lit += a.at(x, y) != set.background;
                }
            }
            // Without this, a box holding nothing but background would pass as unchanged.
            EXPECT_GT(lit, 300) << "the head and beak lie in that box";
        }
        // Has to run for the skipped sets as well, or k would no longer point at the set's own
        // frames.
        k += static_cast<size_t>(set.count);
    }
}

TEST_F(FrameInventory, FramesOfASetDifferSoTheyAnimate) {
    size_t k = 0;
    for (const SetRow& set : kSets) {
        for (int i = 0; i < set.count; ++i, ++k) {
            // The first frame of a set has no predecessor in it; comparing it would reach into the
            // set before.
            if (i > 0) {
                EXPECT_NE(frames()[k].file, frames()[k - 1].file) << FrameName(set, i) << " repeats the frame before";
            }
        }
    }
}

// The saver's palette comes from whichever frame loads first. Every colour that any
// species draws with is in the uniform table and in the shared table, so on a
// 256-colour screen each species shows its own colours whichever table is the palette.
TEST_F(FrameInventory, EverySpeciesColourIsInBothPalettes) {
    std::set<Colour> uniform, shared;
    ForEachFrame([&](const SetRow& set, int, const Frame& f) {
        // One frame per kind is enough, since ColourTablesHaveTheirStructure holds the others to
        // the same entries.
        if (set.table == Table::Uniform && uniform.empty()) {
            for (int i = 0; i < 256; ++i) uniform.insert(f.colour(i));
        }
        if (set.table == Table::SharedWhite && shared.empty()) {
            for (int i = 0; i < 256; ++i) shared.insert(f.colour(i));
        }
    });
    ASSERT_FALSE(uniform.empty());
    ASSERT_FALSE(shared.empty());
    ForEachFrame([&](const SetRow& set, int, const Frame& f) {
        // The 16-colour frames are left out: their greys of 128 and 192 are not among the uniform
        // table's steps.
        if (set.table == Table::Standard16) return;
        // A frame's colours are in its own table by construction, so the other table is the one to
        // search.
        const std::set<Colour>& other = set.table == Table::Uniform ? shared : uniform;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const Colour c = f.colour(f.at(x, y));
                ASSERT_TRUE(other.count(c))
                    << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << " at " << x << "," << y;
            }
        }
    });
}

TEST(ModuleIcon, Icon100IsOne32By32ImageIn16Colours) {
    const platform::ResourceEntry* icon = nullptr;
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& e = tarvoResources.entries[i];
        if (!e.typeName && !e.name && e.nameId == 100 && (e.typeId == 3 || e.typeId == 14)) icon = &e;
    }
    ASSERT_NE(icon, nullptr);
    const auto* p = static_cast<const uint8_t*>(icon->data);
    const std::vector<uint8_t> b(p, p + icon->size);
    // 22 bytes of file header and directory entry plus a 40-byte bitmap header, the part read at
    // fixed places below.
    ASSERT_GE(b.size(), 22u + 40u);
    EXPECT_EQ(Read16(b, 0), 0);
    EXPECT_EQ(Read16(b, 2), 1) << "an icon file";
    EXPECT_EQ(Read16(b, 4), 1) << "one image";
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 16);
    const uint32_t bytes = Read32(b, 14), offset = Read32(b, 18);
    EXPECT_EQ(offset, 22u);
    // Bitmap header, 16 colours of 4 bytes, 32 * 32 pixels at 4 bits, and 32 * 32 mask bits: 744
    // bytes.
    EXPECT_EQ(bytes, 40u + 64u + 512u + 128u);
    EXPECT_EQ(b.size(), offset + bytes);
    EXPECT_EQ(Read32(b, offset), 40u);
    EXPECT_EQ(Read32(b, offset + 4), 32u);
    EXPECT_EQ(Read32(b, offset + 8), 64u) << "XOR and AND masks together";
    EXPECT_EQ(Read16(b, offset + 14), 4);
    // Some of it is opaque and some transparent, and the picture uses several colours.
    const size_t xorAt = offset + 40 + 64, andAt = xorAt + 512;
    int opaque = 0;
    std::set<int> colours;
    for (int i = 0; i < 1024; ++i) {
        // A mask row is 32 bits, exactly 4 bytes, so there is no padding and i can run straight
        // through. Pixel 10 is bit 5 of byte 1, and a set bit means transparent.
        const bool transparent = (b[andAt + i / 8] >> (7 - i % 8)) & 1;
        if (transparent) continue;
        ++opaque;
        // Two pixels share a byte, the left one in the high half: pixel 10 is the high half of
        // byte 5, pixel 11 the low half.
        colours.insert((b[xorAt + i / 2] >> (i % 2 ? 0 : 4)) & 15);
    }
    EXPECT_GT(opaque, 150);
    EXPECT_LT(opaque, 900);
    EXPECT_GE(colours.size(), 3u);
}

}  // namespace

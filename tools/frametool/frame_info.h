// What frametool info reports about a frame file: its size, colour table,
// background and black margins, read straight from the BMP bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace frametool {

enum class TableKind : uint8_t {
    None,        // no colour table (FrameColorCount 0)
    Uniform,     // the Stegosaurus table: red i/32, green (i/4) mod 8, blue i mod 4
    Shared,      // the table shared by T-Rex, Triceratops and Pterosaur
    Standard16,  // the 16 display colours, then black
    Other,
};
const char* TableKindName(TableKind kind);

// The species' ranges of the shared table; the first entry of each is black.
struct SharedRange {
    uint16_t first;
    uint16_t last;
    const char* species;
};
inline constexpr SharedRange SharedRanges[] = {{0, 23, "T-Rex"}, {32, 53, "Triceratops"}, {96, 115, "Pterosaur"}};

struct FrameReport {
    int32_t width{0};
    int32_t height{0};  // as stored: positive for bottom-up rows
    uint16_t bitCount{0};
    uint32_t fileBytes{0};  // bytes examined (the file, or the expansion)
    uint32_t bfSize{0};
    uint32_t bfOffBits{0};
    uint32_t clrUsed{0};
    uint16_t colorCount{0};  // FrameColorCount
    int64_t packedBytes{0};  // bfSize - bfOffBits + 4 x colours + 40
    TableKind table{TableKind::None};
    int16_t entry255{-1};     // 0 black, 1 white, 2 other, -1 no such entry
    uint16_t lowestIndex{0};  // pixel values used
    uint16_t highestIndex{0};
    uint16_t distinctIndexes{0};
    int16_t corners[4]{};    // top-left, top-right, bottom-left, bottom-right
    int16_t background{-1};  // the corners' common value, -1 when they differ
    int32_t marginLeft{0};   // unbroken black columns and rows, as shown
    int32_t marginRight{0};
    int32_t marginTop{0};
    int32_t marginBottom{0};
};

// Reads a BMP file held in bytes. Returns false with a reason in error when it is
// not a frame file this tool understands (too short, not "BM", header or rows not
// fitting the bytes, not 1, 4 or 8 bits per pixel, compressed).
bool AnalyseFrame(const uint8_t* bytes, size_t length, FrameReport& report, std::string& error);

// The report as frametool info prints it, one "name: value" line per item.
std::string DescribeFrame(const FrameReport& report);

}  // namespace frametool

// Small 8-bit frame files made in a test: a colour table and rows of indexes,
// written as a BMP file the way the frame generator writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixture {

struct Color {
    uint8_t r, g, b;
};

struct FrameSpec {
    int32_t width{8};
    int32_t height{6};
    bool topDown{false};  // negative biHeight
    uint16_t bitCount{8};
    uint32_t clrUsed{256};
    std::vector<Color> table;     // written as RGBQUADs; FrameColorCount entries
    std::vector<uint8_t> pixels;  // width x height indexes (grey levels at 24 bits), top row first
};

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The BMP file: 14-byte file header, 40-byte info header, the table, then the rows
// bottom-up (top-down when asked), each filled to a multiple of 4 bytes.
inline std::vector<uint8_t> BuildBmp(const FrameSpec& picture) {
    uint32_t tableBytes = 4 * static_cast<uint32_t>(picture.table.size());
    uint32_t offBits = 14 + 40 + tableBytes;
    uint32_t rowBytes = ((static_cast<uint32_t>(picture.width) * picture.bitCount + 31) / 32) * 4;
    uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
    std::vector<uint8_t> out(offBits + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, offBits + imageBytes);
    Put32(out, 10, offBits);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(picture.width));
    Put32(out, 22, static_cast<uint32_t>(picture.topDown ? -picture.height : picture.height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(picture.bitCount);
    Put32(out, 34, imageBytes);
    Put32(out, 46, picture.clrUsed);
    Put32(out, 50, picture.clrUsed);
    for (size_t i = 0; i < picture.table.size(); ++i) {
        out[54 + 4 * i] = picture.table[i].b;
        out[55 + 4 * i] = picture.table[i].g;
        out[56 + 4 * i] = picture.table[i].r;
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        int32_t stored = picture.topDown ? y : picture.height - 1 - y;
        uint8_t* row = out.data() + offBits + rowBytes * static_cast<uint32_t>(stored);
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t v = picture.pixels[static_cast<size_t>(y * picture.width + x)];
            if (picture.bitCount == 24) {  // no table: the value is a grey level
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
                continue;
            }
            uint32_t bit = static_cast<uint32_t>(x) * picture.bitCount;
            row[bit / 8] |= static_cast<uint8_t>(v << (8 - picture.bitCount - bit % 8));
        }
    }
    return out;
}

// The 16 colours of a 16-colour display, in their usual order.
// clang-format off
inline const Color StandardColors[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
// clang-format on

inline std::vector<Color> UniformTable() {
    const uint8_t redGreen[8] = {0, 37, 72, 109, 146, 182, 219, 255};
    const uint8_t blue[4] = {0, 85, 170, 255};
    std::vector<Color> table(256);
    for (int i = 0; i < 256; ++i) table[i] = {redGreen[i / 32], redGreen[(i / 4) % 8], blue[i % 4]};
    return table;
}

inline std::vector<Color> StandardTable() {
    std::vector<Color> table(256, Color{0, 0, 0});
    for (int i = 0; i < 16; ++i) table[i] = StandardColors[i];
    return table;
}

// The table shared by T-Rex (0-23), Triceratops (32-53) and Pterosaur (96-115):
// each range starts with black; entry 255 white or black.
inline std::vector<Color> SharedTable(bool whiteLast) {
    std::vector<Color> table(256, Color{0, 0, 0});
    for (int i = 1; i <= 23; ++i) table[i] = {static_cast<uint8_t>(40 + 8 * i), static_cast<uint8_t>(60 + 4 * i), 30};
    for (int i = 33; i <= 53; ++i) table[i] = {90, static_cast<uint8_t>(20 + 8 * (i - 32)), 40};
    for (int i = 97; i <= 115; ++i) table[i] = {120, 100, static_cast<uint8_t>(40 + 9 * (i - 96))};
    if (whiteLast) table[255] = {255, 255, 255};
    return table;
}

}  // namespace fixture

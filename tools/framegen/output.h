// What the generator writes besides the frames: the contact sheet, a GIF of each
// cycle for checking the motion, and icon 100.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames.h"

namespace framegen {

struct RgbImage {
    int width{0};
    int height{0};
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
};

bool WritePng(const std::string& path, const RgbImage& image);

// Every frame twice its size on a mid-grey ground, one row per cycle, and the
// Stegosaurus and the T-Rex once more as the other palette shows them.
RgbImage ContactSheet();

// One frame as the colours of its own table show it, or mapped to the nearest colours
// of another table (what a 256-colour screen shows when that table is the palette).
RgbImage FrameColours(const IndexImage& frame, const ColourTable& own, const ColourTable* shownThrough);

// A looping GIF of one set, each frame scale times its size.
bool WriteCycleGif(const std::string& path, int setIndex, int scale);

// Icon 100: a 32 x 32 icon file in 16 colours (XOR and AND masks).
std::vector<uint8_t> IconFile();
// The icon as a picture (for the contact sheet and checks): transparent pixels grey.
RgbImage IconPicture(int scale);

}  // namespace framegen

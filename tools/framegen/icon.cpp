// Icon 100: a Stegosaurus in profile, 32 x 32 in the 16 standard colours. Pixels
// around the animal are transparent (AND mask set); a black rim keeps the shape
// readable on any desktop colour.
#include "output.h"

namespace framegen {

namespace {

constexpr int IconSize = 32;

// At 32 x 32 every pixel counts, so the icon is drawn pixel by pixel: a Stegosaurus
// walking right, its hips high over long hind legs, a small head low on a neck that
// slopes down, two rows of plates (near red, far dark red, each rimmed in black and
// the largest over the hips), two pairs of tail spikes, and the far legs green
// behind the near ones.
//   . transparent  k black  g dark green  o olive  r dark red  R red
//   w light grey   d dark grey
constexpr const char* IconRows[IconSize] = {
    // clang-format off
    "................................",
    "................................",
    "............kkk.................",
    "...........kkRkk................",
    "..........kkRRRkkkkk............",
    ".......kkkkRRRRrkkrkk...........",
    "......kkrkkRRRRrkrrrk...........",
    "......krrrkRRRRrkrrrk...........",
    "k..k..krrrkkRRRkkrrrk...........",
    "wkkwk.krrrkkRRRkkrrrkkkk........",
    "wkkwkkkrrrkkRRRkkrrrkkRkk.......",
    "kwkkwdkrgggggggkkrrrkRRrk.......",
    "kwdkwkggggggggggggrrkRRrk.......",
    "kkk.ggggggggggggggggkRRrk.......",
    "ggggggggggggggggggggggRrk.......",
    "gggggggggggggggggggggggrk.......",
    "kkggggggggggggggggggggggkk......",
    ".kkkoogggggggggggggggggggkk.....",
    "...kkkogggggggggggggggggggkkkk..",
    ".....kkogggggggggggggggggggggkkk",
    "......kkggggggggggggggggggggkggk",
    ".......kgggggggggggggggggggggggk",
    ".......kggggooooooogggoooogggggk",
    ".......kggggkkkkkkkgggkkkkooookk",
    ".......kggggkgggk.kgggkggkkkkkk.",
    ".......kggggkgggk.kgggkggk......",
    ".......kggggkgggk.kgggkggk......",
    ".......kggggkgggk.kgggkggk......",
    ".......kggggkgggk.kgggkggk......",
    ".......kkkkkkkkkk.kkkkkkkk......",
    "................................",
    "................................",
    // clang-format on
};

uint8_t IconColour(char c) {
    switch (c) {
    case 'r': return 1;
    case 'g': return 2;
    case 'o': return 3;
    case 'w': return 7;
    case 'd': return 8;
    case 'R': return 9;
    default: return 0;
    }
}

struct IconImage {
    IndexImage colours;
    std::vector<uint8_t> transparent;
};

IconImage DrawIcon() {
    IconImage icon;
    icon.colours.width = IconSize;
    icon.colours.height = IconSize;
    for (int y = 0; y < IconSize; ++y) {
        for (int x = 0; x < IconSize; ++x) {
            const char c = IconRows[y][x];
            icon.colours.pixels.push_back(IconColour(c));
            icon.transparent.push_back(c == '.' ? 1 : 0);
        }
    }
    return icon;
}

void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v & 0xFF));
    o.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}

}  // namespace

std::vector<uint8_t> IconFile() {
    const IconImage icon = DrawIcon();
    const ColourTable table = StandardTable16();
    constexpr uint32_t XorBytes = IconSize * IconSize / 2, AndBytes = IconSize * IconSize / 8;
    constexpr uint32_t ImageBytes = 40 + 16 * 4 + XorBytes + AndBytes;
    std::vector<uint8_t> o;
    // ICONDIR and its one ICONDIRENTRY.
    Put16(o, 0);
    Put16(o, 1);
    Put16(o, 1);
    o.push_back(IconSize);
    o.push_back(IconSize);
    o.push_back(16);
    o.push_back(0);
    Put16(o, 1);
    Put16(o, 4);
    Put32(o, ImageBytes);
    Put32(o, 22);
    // BITMAPINFOHEADER: the height counts the XOR and the AND mask.
    Put32(o, 40);
    Put32(o, IconSize);
    Put32(o, IconSize * 2);
    Put16(o, 1);
    Put16(o, 4);
    Put32(o, 0);
    Put32(o, XorBytes + AndBytes);
    Put32(o, 0);
    Put32(o, 0);
    Put32(o, 0);
    Put32(o, 0);
    for (int i = 0; i < 16; ++i) {
        o.push_back(table[i].b);
        o.push_back(table[i].g);
        o.push_back(table[i].r);
        o.push_back(0);
    }
    for (int y = IconSize - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < IconSize; x += 2) {
            o.push_back(static_cast<uint8_t>((icon.colours.at(x, y) << 4) | icon.colours.at(x + 1, y)));
        }
    }
    for (int y = IconSize - 1; y >= 0; --y) {
        for (int x = 0; x < IconSize; x += 8) {
            uint8_t bits = 0;
            for (int k = 0; k < 8; ++k) bits |= static_cast<uint8_t>(icon.transparent[y * IconSize + x + k] << (7 - k));
            o.push_back(bits);
        }
    }
    return o;
}

RgbImage IconPicture(int scale) {
    const IconImage icon = DrawIcon();
    const ColourTable table = StandardTable16();
    RgbImage r;
    r.width = IconSize * scale;
    r.height = IconSize * scale;
    r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const int i = (y / scale) * IconSize + x / scale;
            // Transparent pixels as a light desktop so the black rim shows.
            const TableEntry c = icon.transparent[i] ? TableEntry{0, 128, 128} : table[icon.colours.pixels[i]];
            const size_t d = (static_cast<size_t>(y) * r.width + x) * 3;
            r.rgb[d] = c.r;
            r.rgb[d + 1] = c.g;
            r.rgb[d + 2] = c.b;
        }
    }
    return r;
}

}  // namespace framegen

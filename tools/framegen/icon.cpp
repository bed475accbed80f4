// Icon 100: a Stegosaurus in profile, 32 x 32 in the 16 standard colours, drawn with
// the same toolkit as the frames. Pixels less than half covered are transparent (AND
// mask set); a black rim keeps the shape readable on any desktop colour.
#include "output.h"

namespace framegen {

namespace {

constexpr int IconSize = 32;

Material IconMaterial(Rgb shadow, Rgb base, Rgb lit) {
    Material m;
    m.shadow = shadow;
    m.base = base;
    m.lit = lit;
    m.outline = {0, 0, 0};
    m.outlineWidth = 0.9;
    m.innerOutline = 0.0;
    m.thickness = 3;
    return m;
}

std::vector<Part> IconParts() {
    const Rgb darkGreen{0, 128, 0}, olive{128, 128, 0}, darkRed{128, 0, 0}, red{255, 0, 0}, grey{192, 192, 192},
        darkGrey{128, 128, 128};
    std::vector<Part> parts;
    // Far legs, green like the near ones; the black rim sets them apart.
    Part far;
    far.material = IconMaterial(darkGreen, darkGreen, darkGreen);
    far.prims.push_back(Capsule({15.5, 20}, {15.8, 28.2}, 2.2, 1.8));
    far.prims.push_back(Capsule({23.6, 21}, {24.2, 28.2}, 1.9, 1.6));
    parts.push_back(far);
    // Plates along the back, largest over the hips.
    Part plates;
    plates.material = IconMaterial(darkRed, darkRed, red);
    const double xs[] = {7.5, 12, 16.5, 21};
    const double hs[] = {5.5, 7.5, 7.0, 5.0};
    const double bases[] = {15.0, 13.2, 13.0, 14.6};
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i], base = bases[i];
        // Narrow and apart, so that the background shows between them.
        plates.prims.push_back(Polygon({{x - 1.7, base + 2},
                                        {x - 1.9, base - hs[i] * 0.5},
                                        {x - 0.4, base - hs[i]},
                                        {x + 1.5, base - hs[i] * 0.5},
                                        {x + 1.6, base + 2}},
                                       0.6));
    }
    parts.push_back(plates);
    // Body, tail, neck and head in one.
    Part body;
    body.material = IconMaterial(darkGreen, darkGreen, olive);
    body.blend = 2.5;
    body.prims.push_back(Ellipse({15, 18}, 9.5, 5.6, -4));
    body.prims.push_back(Capsule({8, 17.5}, {1.2, 20.5}, 3.6, 1.1));
    body.prims.push_back(Capsule({22, 19.5}, {27, 22.5}, 3.6, 2.6));
    body.prims.push_back(Ellipse({28, 23.2}, 3.4, 2.5, 15));
    parts.push_back(body);
    // Tail spikes.
    Part spikes;
    spikes.material = IconMaterial(darkGrey, grey, grey);
    spikes.material.outlineWidth = 0.6;
    spikes.prims.push_back(Capsule({3.0, 19.0}, {0.6, 15.0}, 1.2, 0.6));
    spikes.prims.push_back(Capsule({5.2, 18.2}, {4.0, 13.8}, 1.2, 0.6));
    parts.push_back(spikes);
    // Near legs.
    Part legs;
    legs.material = IconMaterial(darkGreen, darkGreen, olive);
    legs.prims.push_back(Capsule({10.5, 19.5}, {10.2, 28.2}, 2.9, 2.0));
    legs.prims.push_back(Capsule({19.8, 21}, {19.6, 28.2}, 2.3, 1.8));
    parts.push_back(legs);
    Part eye;
    eye.material.flat = true;
    eye.material.base = {255, 255, 255};
    eye.prims.push_back(Circle({28.5, 22.2}, 0.75));
    parts.push_back(eye);
    return parts;
}

struct IconImage {
    IndexImage colours;
    std::vector<uint8_t> transparent;
};

IconImage DrawIcon() {
    const Picture pic = Render(IconParts(), IconSize, IconSize);
    const ColourTable table = StandardTable16();
    const std::vector<uint8_t> entries = {0, 1, 2, 3, 7, 8, 9, 10, 11, 15};
    IconImage icon;
    icon.colours.width = IconSize;
    icon.colours.height = IconSize;
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
        const bool opaque = pic.coverage[i] >= 0.5f;
        const Rgb c = opaque ? Scale(pic.pixels[i], 1.0 / pic.coverage[i]) : Rgb{};
        icon.colours.pixels.push_back(opaque ? NearestEntry(table, entries, c) : 0);
        icon.transparent.push_back(opaque ? 0 : 1);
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

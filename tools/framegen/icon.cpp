// Icon 100 (being drawn).
#include "output.h"
namespace framegen {
namespace {
IndexImage IconPixels(std::vector<uint8_t>& mask) {
  IndexImage img; img.width = 32; img.height = 32; img.pixels.assign(1024, 0); mask.assign(1024, 1);
  for (int y = 8; y < 24; ++y) for (int x = 8; x < 24; ++x) { img.pixels[y*32+x] = 2; mask[y*32+x] = 0; }
  return img;
}
void Put16(std::vector<uint8_t>& o, uint32_t v) { o.push_back(v & 0xFF); o.push_back((v >> 8) & 0xFF); }
void Put32(std::vector<uint8_t>& o, uint32_t v) { Put16(o, v & 0xFFFF); Put16(o, v >> 16); }
}
std::vector<uint8_t> IconFile() {
  std::vector<uint8_t> mask;
  const IndexImage img = IconPixels(mask);
  const ColourTable t = StandardTable16();
  std::vector<uint8_t> o;
  const uint32_t xorBytes = 32 * 16, andBytes = 32 * 4, bytes = 40 + 64 + xorBytes + andBytes;
  Put16(o, 0); Put16(o, 1); Put16(o, 1);
  o.push_back(32); o.push_back(32); o.push_back(16); o.push_back(0);
  Put16(o, 1); Put16(o, 4); Put32(o, bytes); Put32(o, 22);
  Put32(o, 40); Put32(o, 32); Put32(o, 64); Put16(o, 1); Put16(o, 4); Put32(o, 0);
  Put32(o, xorBytes + andBytes); Put32(o, 0); Put32(o, 0); Put32(o, 0); Put32(o, 0);
  for (int i = 0; i < 16; ++i) { o.push_back(t[i].b); o.push_back(t[i].g); o.push_back(t[i].r); o.push_back(0); }
  for (int y = 31; y >= 0; --y)
    for (int x = 0; x < 32; x += 2) o.push_back(static_cast<uint8_t>((img.at(x, y) << 4) | img.at(x + 1, y)));
  for (int y = 31; y >= 0; --y)
    for (int x = 0; x < 32; x += 8) {
      uint8_t b = 0;
      for (int k = 0; k < 8; ++k) b |= static_cast<uint8_t>(mask[y * 32 + x + k] << (7 - k));
      o.push_back(b);
    }
  return o;
}
RgbImage IconPicture(int scale) {
  std::vector<uint8_t> mask;
  const IndexImage img = IconPixels(mask);
  const ColourTable t = StandardTable16();
  RgbImage r; r.width = 32 * scale; r.height = 32 * scale; r.rgb.resize(r.width * r.height * 3);
  for (int y = 0; y < r.height; ++y) for (int x = 0; x < r.width; ++x) {
    const int i = (y / scale) * 32 + x / scale;
    const TableEntry c = mask[i] ? TableEntry{160, 160, 160} : t[img.pixels[i]];
    const size_t d = (static_cast<size_t>(y) * r.width + x) * 3;
    r.rgb[d] = c.r; r.rgb[d + 1] = c.g; r.rgb[d + 2] = c.b;
  }
  return r;
}
}

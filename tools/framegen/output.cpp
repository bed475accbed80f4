// PNG contact sheet and GIF cycles.
#include "output.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>

namespace framegen {

namespace {

// Fills red, green and blue alike, so one byte value is enough to paint the whole sheet.
constexpr uint8_t SheetGrey = 128;
// Used as the outer margin and as the space between neighbouring frames and rows; the sizing pass
// and the drawing pass of ContactSheet both rely on it.
constexpr int SheetGap = 12;
constexpr int SheetScale = 2;

// Plain squared RGB distance over all 256 entries, without the channel weights NearestEntry uses.
// Only a strictly smaller distance replaces the best, so ties go to the lowest index: in the
// 16-colour table entries 16 to 255 are zero, and black still resolves to entry 0.
uint8_t NearestInTable(const ColourTable& t, TableEntry c) {
    int best = 0;
    long bestDistance = 1L << 40;
    for (int i = 0; i < 256; ++i) {
        const long dr = c.r - t[i].r, dg = c.g - t[i].g, db = c.b - t[i].b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// Copies src with its top left corner at (x0, y0), turning each source pixel into a scale x scale
// block by integer division: at scale 2, columns 0 and 1 both read source column 0. Pixels that
// fall outside dst are dropped.
void Blit(RgbImage& dst, const RgbImage& src, int x0, int y0, int scale) {
    for (int y = 0; y < src.height * scale; ++y) {
        for (int x = 0; x < src.width * scale; ++x) {
            const int dx = x0 + x, dy = y0 + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            const size_t s = (static_cast<size_t>(y / scale) * src.width + x / scale) * 3;
            const size_t d = (static_cast<size_t>(dy) * dst.width + dx) * 3;
            dst.rgb[d] = src.rgb[s];
            dst.rgb[d + 1] = src.rgb[s + 1];
            dst.rgb[d + 2] = src.rgb[s + 2];
        }
    }
}

// One captioned row of the contact sheet; set is an index into frameSets.
struct SheetRow {
    int set;
    TableKind shownThrough;
    // Selects whether shownThrough is applied. When false the frames keep the colours of their own
    // table and shownThrough has no effect on the picture.
    bool other;
    const char* label;
};

// A 5 x 7 font for the sheet's captions: the letters, digits and marks they use.
struct Glyph {
    char c;
    // Top row first, five characters a row; '#' is ink and anything else leaves the ground as it
    // is.
    const char* rows[7];
};
// A caption character without an entry here, such as the space, draws nothing but still takes up
// its cell, so a new caption may need new glyphs.
constexpr Glyph Font[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", ".#..."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};

constexpr int LabelScale = 2;
// 14 pixels of text and 8 of space below it, 22 in all.
constexpr int LabelHeight = 7 * LabelScale + 8;

// Each character takes a cell of six font columns, five for the glyph and one blank, so at scale 2
// the character at i = 3 starts 36 pixels right of x0. Text running past the picture is cut off,
// not wrapped; the sheet's width is worked out without regard to its captions.
void DrawText(RgbImage& dst, int x0, int y0, const char* text) {
    for (int i = 0; text[i]; ++i) {
        for (const Glyph& g : Font) {
            if (g.c != text[i]) continue;
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 5; ++c) {
                    if (g.rows[r][c] != '#') continue;
                    for (int dy = 0; dy < LabelScale; ++dy) {
                        for (int dx = 0; dx < LabelScale; ++dx) {
                            const int x = x0 + (i * 6 + c) * LabelScale + dx, y = y0 + r * LabelScale + dy;
                            if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
                            const size_t d = (static_cast<size_t>(y) * dst.width + x) * 3;
                            dst.rgb[d] = dst.rgb[d + 1] = dst.rgb[d + 2] = 240;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the tests matters: png_jmpbuf may only be touched once png exists. With no
    // error handlers installed, libpng reports a later failure by jumping back to this setjmp,
    // which then returns non-zero, so failed creation and failed writing share the one cleanup
    // path.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Rows are packed without padding, so row y starts at y * width * 3.
        png_write_row(png, const_cast<png_bytep>(&image.rgb[static_cast<size_t>(y) * image.width * 3]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

// Looks each index up in the frame's own table and, if shownThrough is not null, replaces that
// colour by the closest one there. Index 112 of the uniform table is (109, 146, 0); through the 16
// standard colours it becomes olive (128, 128, 0), at a squared distance of 19 * 19 + 18 * 18 =
// 685.
RgbImage FrameColours(const IndexImage& frame, const ColourTable& own, const ColourTable* shownThrough) {
    RgbImage img;
    img.width = frame.width;
    img.height = frame.height;
    img.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        TableEntry c = own[frame.pixels[i]];
        if (shownThrough) c = (*shownThrough)[NearestInTable(*shownThrough, c)];
        img.rgb[i * 3] = c.r;
        img.rgb[i * 3 + 1] = c.g;
        img.rgb[i * 3 + 2] = c.b;
    }
    return img;
}

RgbImage ContactSheet() {
    // Each species in 256 colours, then as a 16-colour screen shows it (every colour
    // matched to the nearest of the 16 standard colours, as the display does), then
    // through the other 256-colour palette where another animal may have set it.
    const SheetRow rows[] = {
        {0, TableKind::Uniform, false, "STEGOSAURUS, FRAMES STEGF1-5, 256 COLOURS"},
        {0, TableKind::Standard16, true, "STEGOSAURUS, 16 COLOURS"},
        {0, TableKind::SharedWhiteTop, true, "STEGOSAURUS, 256 COLOURS, PALETTE OF ANOTHER ANIMAL"},
        {1, TableKind::SharedWhiteTop, false, "TRICERATOPS, FRAMES TRICF1-4, 256 COLOURS"},
        {1, TableKind::Standard16, true, "TRICERATOPS, 16 COLOURS"},
        {2, TableKind::SharedWhiteTop, false, "T-REX, FRAMES TREXF1-4, 256 COLOURS"},
        {2, TableKind::Standard16, true, "T-REX, 16 COLOURS"},
        {2, TableKind::Uniform, true, "T-REX, 256 COLOURS, PALETTE OF THE STEGOSAURUS"},
        {3, TableKind::SharedBlackTop, false, "PTEROSAUR PTERF1-2 (256 COLOURS), P16F1-2 (16 COLOURS), ICON"},
    };
    // Every set is drawn and fitted once up front, because several rows show the same frames
    // through different tables.
    std::vector<std::vector<IndexImage>> frames(FrameSetCount);
    for (int s = 0; s < FrameSetCount; ++s) {
        for (int f = 0; f < frameSets[s].count; ++f) frames[s].push_back(DrawFrame(s, f));
    }
    // First pass: measure the sheet. The heights added here must match the steps y takes in the
    // drawing pass below, or the last rows would be cut off or leave a spare strip.
    int width = 0, height = SheetGap;
    for (const SheetRow& row : rows) {
        const FrameSetSpec& frameSet = frameSets[row.set];
        int count = frameSet.count;
        if (row.set == 3) count += frameSets[4].count;  // the 16-colour pair beside the Pterosaur
        width = std::max(width, SheetGap + count * (frameSet.width * SheetScale + SheetGap));
        height += LabelHeight + frameSet.height * SheetScale + SheetGap;
    }
    // Must equal the size of IconPicture(4), which is placed at the end of the Pterosaur row.
    const int iconSize = 32 * 4;
    // The Pterosaur row also holds the icon, so it is measured again with it. The factor 4 stands
    // for the frames of sets 3 and 4 together and has to follow their counts.
    width = std::max(width, SheetGap + 4 * (frameSets[3].width * SheetScale + SheetGap) + iconSize + SheetGap);
    RgbImage sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.rgb.assign(static_cast<size_t>(width) * height * 3, SheetGrey);
    int y = SheetGap;
    for (const SheetRow& row : rows) {
        const FrameSetSpec& frameSet = frameSets[row.set];
        const ColourTable own = MakeTable(frameSet.table);
        const ColourTable through = MakeTable(row.shownThrough);
        DrawText(sheet, SheetGap, y, row.label);
        y += LabelHeight;
        int x = SheetGap;
        // Captures x by reference, so each call carries on to the right of the frames already
        // placed; that is how two sets and the icon share one row.
        auto place = [&](int set, const ColourTable& table, const ColourTable* shown) {
            for (const IndexImage& fr : frames[set]) {
                Blit(sheet, FrameColours(fr, table, shown), x, y, SheetScale);
                x += fr.width * SheetScale + SheetGap;
            }
        };
        place(row.set, own, row.other ? &through : nullptr);
        if (row.set == 3) place(4, MakeTable(frameSets[4].table), nullptr);
        // Scale 1, since IconPicture has already enlarged the icon four times.
        if (row.set == 3) Blit(sheet, IconPicture(4), x, y, 1);
        y += frameSet.height * SheetScale + SheetGap;
    }
    return sheet;
}

// Writes the screen description with a global colour map, then the loop extension, then for each
// frame a control block, an image descriptor and its lines. The first failure clears ok, which
// skips all later writes but still reaches the cleanup at the end.
bool WriteCycleGif(const std::string& path, int setIndex, int scale) {
    const FrameSetSpec& frameSet = frameSets[setIndex];
    const ColourTable table = MakeTable(frameSet.table);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    GifColorType colours[256];
    // Keeps all 256 entries in table order, so the frames' palette indices can be written as GIF
    // pixels unchanged.
    for (int i = 0; i < 256; ++i) colours[i] = {table[i].r, table[i].g, table[i].b};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int w = frameSet.width * scale, h = frameSet.height * scale;
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    // Sub-block number 1 followed by a 16-bit repeat count, low byte first; a count of 0 repeats
    // for ever.
    unsigned char loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int f = 0; f < frameSet.count && ok; ++f) {
        const IndexImage frame = DrawFrame(setIndex, f);
        GraphicsControlBlock gcb{};
        // The saver's cadence: a walker shows each frame for one 50 ms step; a
        // Pterosaur holds each wing beat for 16 to 115 steps, 65 on average.
        gcb.DelayTime = setIndex >= 3 ? 65 * 5 : 5;
        // Each image covers the whole canvas and is opaque, background included, so nothing of the
        // previous frame shows through.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; y < h && ok; ++y) {
            // Enlarges by repeating: each frame pixel is written scale times across, and each
            // frame row is sent scale times.
            for (int x = 0; x < w; ++x) line[x] = frame.at(x / scale, y / scale);
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    // Closing comes first in the condition so that the file is closed even when an earlier write
    // has failed.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace framegen

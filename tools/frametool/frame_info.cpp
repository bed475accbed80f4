// frametool info's reading of a frame file.
#include "tools/frametool/frame_info.h"

#include <cstdio>
#include <vector>

#include "assets/frame_codec_format.h"

namespace frametool {

namespace {

// Turns the raw bytes of a BMP file into a report of its geometry, colour table, pixel values,
// background and black margins, then prints that report as text. AnalyseFrame runs in two stages:
// it first reads the header fields and refuses whatever does not fit the given length, and only
// then decodes the colour table and pixels. The later reads carry no bounds checks of their own,
// so they depend on that order. DescribeFrame works from the filled report alone and never sees
// the bytes.
struct Rgb {
    uint8_t r, g, b;
};

// Compared position by position, so the order matters as much as the values.
constexpr Rgb StandardColors[16] = {
    // clang-format off
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    // clang-format on
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255}};
// The steps are uneven (37, then 35, then 37), so the levels are listed rather than computed, and
// a table must match them exactly.
constexpr uint8_t UniformRedGreen[8] = {0, 37, 72, 109, 146, 182, 219, 255};
constexpr uint8_t UniformBlue[4] = {0, 85, 170, 255};

// Assembles little-endian bytes one at a time, so neither the host's byte order nor the alignment
// of p matters: 0x36, 0x04, 0, 0 gives 54 + 1024 = 1078. The casts come before the shifts because
// a byte promoted to int could be shifted into the sign bit.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Same(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool IsBlack(const Rgb& c) { return c.r == 0 && c.g == 0 && c.b == 0; }
bool IsWhite(const Rgb& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// Tries the exact patterns before the looser Shared test, and anything unmatched is Other.
TableKind ClassifyTable(const std::vector<Rgb>& table) {
    if (table.empty()) return TableKind::None;
    size_t n = table.size();
    if (n == 256) {
        bool uniform = true;
        for (size_t i = 0; i < n && uniform; ++i) {
            // Entry 77, for example, must be red level 77 / 32 = 2 (72), green level 19 mod 8 = 3
            // (109) and blue level 77 mod 4 = 1 (85).
            Rgb want{UniformRedGreen[i / 32], UniformRedGreen[(i / 4) % 8], UniformBlue[i % 4]};
            uniform = Same(table[i], want);
        }
        if (uniform) return TableKind::Uniform;
    }
    // Sixteen entries are enough; a longer table qualifies only if everything after the first 16
    // is black.
    if (n >= 16) {
        bool standard = true;
        for (size_t i = 0; i < n && standard; ++i)
            standard = i < 16 ? Same(table[i], StandardColors[i]) : IsBlack(table[i]);
        if (standard) return TableKind::Standard16;
    }
    if (n == 256) {
        // Each species' range starts with its black background and holds colours
        // of its own; the last entry is white or black.
        bool shared = IsBlack(table[255]) || IsWhite(table[255]);
        for (const SharedRange& range : SharedRanges) {
            if (!shared) break;
            bool coloured = false;
            // Starts after the range's black first entry. One non-black entry is enough, so an
            // all-black table does not pass as Shared.
            for (uint16_t i = range.first + 1; i <= range.last; ++i) coloured |= !IsBlack(table[i]);
            shared = IsBlack(table[range.first]) && coloured;
        }
        if (shared) return TableKind::Shared;
    }
    return TableKind::Other;
}

}  // namespace

const char* TableKindName(TableKind kind) {
    switch (kind) {
    case TableKind::None: return "none";
    case TableKind::Uniform: return "uniform";
    case TableKind::Shared: return "shared";
    case TableKind::Standard16: return "16 standard colours";
    case TableKind::Other: return "other";
    }
    return "other";
}

bool AnalyseFrame(const uint8_t* bytes, size_t length, FrameReport& report, std::string& error) {
    // Clears results from an earlier call, since the distinct count and margins below are built up
    // by increments. On a later failure the report keeps the header fields read so far.
    report = FrameReport{};
    if (length < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a BMP file (no \"BM\" at the start)";
        return false;
    }
    // Covers the fixed-offset header reads that follow, so it has to come before them.
    if (length < OffsetColorTable) {
        error = "too short for a BMP file (" + std::to_string(length) + " bytes)";
        return false;
    }
    report.fileBytes = static_cast<uint32_t>(length);
    report.bfSize = Read32(bytes + OffsetBfSize);
    report.bfOffBits = Read32(bytes + OffsetBfOffBits);
    uint32_t biSize = Read32(bytes + OffsetBiSize);
    // Width and height are signed: a negative height marks rows stored top-down, and a negative
    // width is refused below.
    report.width = static_cast<int32_t>(Read32(bytes + OffsetBiWidth));
    report.height = static_cast<int32_t>(Read32(bytes + OffsetBiHeight));
    report.bitCount = Read16(bytes + OffsetBiBitCount);
    uint32_t compression = Read32(bytes + OffsetBiCompression);
    report.clrUsed = Read32(bytes + OffsetBiClrUsed);
    report.colorCount = ColorTableEntries(report.clrUsed, report.bitCount);
    // Computed in 64 bits, so an offset larger than bfSize gives a negative result instead of
    // wrapping. With bfSize 6078, bfOffBits 1078 and 256 colours it is 5000 + 1024 + 40 = 6064.
    report.packedBytes = static_cast<int64_t>(report.bfSize) - report.bfOffBits +
                         4 * static_cast<int64_t>(report.colorCount) + InfoHeaderBytes;

    // Longer info headers are accepted, because the colour table is located from biSize and not
    // from a fixed offset.
    if (biSize < InfoHeaderBytes) {
        error = "info header of " + std::to_string(biSize) + " bytes (40 expected)";
        return false;
    }
    if (report.bitCount != 1 && report.bitCount != 4 && report.bitCount != 8) {
        error = std::to_string(report.bitCount) + " bits per pixel (1, 4 or 8 expected)";
        return false;
    }
    if (compression != 0) {
        error = "compressed pixel rows (biCompression " + std::to_string(compression) + ")";
        return false;
    }
    // The lower bound on height also makes the negation below free of overflow.
    if (report.width <= 0 || report.height == 0 || report.width > 32767 || report.height > 32767 ||
        report.height < -32767) {
        error = "bad size " + std::to_string(report.width) + " x " + std::to_string(report.height);
        return false;
    }
    // 64-bit arithmetic keeps a huge biSize from wrapping round to a small offset that would pass
    // the check.
    uint64_t tableStart = FileHeaderBytes + static_cast<uint64_t>(biSize);
    uint64_t tableEnd = tableStart + 4ull * report.colorCount;
    if (tableEnd > length) {
        error = "colour table of " + std::to_string(report.colorCount) + " entries runs past the end (" +
                std::to_string(length) + " bytes)";
        return false;
    }
    uint32_t rows = static_cast<uint32_t>(report.height < 0 ? -report.height : report.height);
    // Rows are padded to a multiple of four bytes: 10 pixels at 8 bits are 80 bits, (80 + 31) / 32
    // = 3 words, 12 bytes.
    uint64_t rowBytes = ((static_cast<uint64_t>(report.width) * report.bitCount + 31) / 32) * 4;
    // A gap between table and rows is allowed, an overlap is not. Passing this keeps every row
    // that pixel() reads inside the buffer.
    if (report.bfOffBits < tableEnd || report.bfOffBits + rowBytes * rows > length) {
        error = "pixel rows at " + std::to_string(report.bfOffBits) + " (" + std::to_string(rowBytes * rows) +
                " bytes) do not fit the " + std::to_string(length) + " bytes after the colour table";
        return false;
    }

    std::vector<Rgb> table(report.colorCount);
    for (uint16_t i = 0; i < report.colorCount; ++i) {
        const uint8_t* q = bytes + tableStart + 4u * i;
        // BMP table entries are stored blue, green, red, then an unused byte.
        table[i] = Rgb{q[2], q[1], q[0]};
    }
    report.table = ClassifyTable(table);
    // With fewer than 256 entries the field keeps its default of -1.
    if (report.colorCount > 255) report.entry255 = IsBlack(table[255]) ? 0 : IsWhite(table[255]) ? 1 : 2;

    int32_t w = report.width;
    int32_t h = static_cast<int32_t>(rows);
    // Pixel at column x of row y counted from the top, as the image appears.
    auto pixel = [&](int32_t x, int32_t y) -> uint16_t {
        // Bottom-up files store the last visible row first: with h = 50, y = 0 reads stored row
        // 49.
        int32_t stored = report.height > 0 ? h - 1 - y : y;
        const uint8_t* row = bytes + report.bfOffBits + rowBytes * static_cast<uint64_t>(stored);
        uint32_t bit = static_cast<uint32_t>(x) * report.bitCount;
        uint8_t byte = row[bit / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so byte
        // 1 is shifted by 8 - 4 - 4 = 0 and yields its low half.
        int shift = 8 - report.bitCount - static_cast<int>(bit % 8);
        return static_cast<uint16_t>((byte >> shift) & ((1u << report.bitCount) - 1));
    };
    auto black = [&](int32_t x, int32_t y) {
        uint16_t v = pixel(x, y);
        // A pixel value beyond the end of the table counts as not black, which also ends a margin.
        return v < table.size() && IsBlack(table[v]);
    };

    bool used[256] = {};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) used[pixel(x, y)] = true;
    bool first = true;
    // Ascending order makes the first used value the lowest and the last one assigned the highest.
    // The size check guarantees at least one pixel, so both get set.
    for (uint16_t v = 0; v < 256; ++v) {
        if (!used[v]) continue;
        if (first) report.lowestIndex = v;
        first = false;
        report.highestIndex = v;
        report.distinctIndexes += 1;
    }
    report.corners[0] = static_cast<int16_t>(pixel(0, 0));
    report.corners[1] = static_cast<int16_t>(pixel(w - 1, 0));
    report.corners[2] = static_cast<int16_t>(pixel(0, h - 1));
    report.corners[3] = static_cast<int16_t>(pixel(w - 1, h - 1));
    bool agree = report.corners[0] == report.corners[1] && report.corners[0] == report.corners[2] &&
                 report.corners[0] == report.corners[3];
    report.background = agree ? report.corners[0] : -1;

    // Margins go by colour, not index, so different black entries may mix. Each side is counted
    // independently: an entirely black frame reports the full width for both left and right, and
    // the full height for top and bottom.
    auto columnBlack = [&](int32_t x) {
        for (int32_t y = 0; y < h; ++y)
            if (!black(x, y)) return false;
        return true;
    };
    auto rowBlack = [&](int32_t y) {
        for (int32_t x = 0; x < w; ++x)
            if (!black(x, y)) return false;
        return true;
    };
    while (report.marginLeft < w && columnBlack(report.marginLeft)) report.marginLeft += 1;
    while (report.marginRight < w && columnBlack(w - 1 - report.marginRight)) report.marginRight += 1;
    while (report.marginTop < h && rowBlack(report.marginTop)) report.marginTop += 1;
    while (report.marginBottom < h && rowBlack(h - 1 - report.marginBottom)) report.marginBottom += 1;
    return true;
}

std::string DescribeFrame(const FrameReport& r) {
    std::string out;
    char line[256];
    int32_t rows = r.height < 0 ? -r.height : r.height;
    std::snprintf(line, sizeof line, "size: %d x %d, %u bits per pixel, %s rows\n", r.width, rows, r.bitCount,
                  r.height > 0 ? "bottom-up" : "top-down");
    out += line;
    std::snprintf(line, sizeof line, "file size: %u bytes (bfSize %u, bfOffBits %u)\n", r.fileBytes, r.bfSize,
                  r.bfOffBits);
    out += line;
    // The cast matches %lld on platforms where int64_t is a plain long.
    std::snprintf(line, sizeof line, "packed size: %lld bytes\n", static_cast<long long>(r.packedBytes));
    out += line;
    std::snprintf(line, sizeof line, "colours: %u (biClrUsed %u)\n", r.colorCount, r.clrUsed);
    out += line;
    std::string table = TableKindName(r.table);
    if (r.table == TableKind::Shared) {
        table += " (ranges";
        for (const SharedRange& range : SharedRanges) {
            std::snprintf(line, sizeof line, " %u-%u", range.first, range.last);
            table += line;
        }
        // Two wordings suffice, as ClassifyTable returns Shared only when entry 255 is black or
        // white.
        table += r.entry255 == 0 ? "; entry 255 black)" : "; entry 255 white)";
    }
    out += "colour table: " + table + "\n";
    std::snprintf(line, sizeof line, "pixels: entries %u to %u, %u distinct\n", r.lowestIndex, r.highestIndex,
                  r.distinctIndexes);
    out += line;
    if (r.background >= 0)
        std::snprintf(line, sizeof line, "background index: %d\n", r.background);
    else
        std::snprintf(line, sizeof line, "background index: none (corners %d %d %d %d)\n", r.corners[0], r.corners[1],
                      r.corners[2], r.corners[3]);
    out += line;
    std::snprintf(line, sizeof line, "black margins: left %d, right %d, top %d, bottom %d\n", r.marginLeft,
                  r.marginRight, r.marginTop, r.marginBottom);
    out += line;
    return out;
}

}  // namespace frametool

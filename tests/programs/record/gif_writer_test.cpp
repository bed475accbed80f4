// The GIF writer: read back with giflib, the frames show what the screen
// showed, in every colour mode, and equal frames only lengthen the delay;
// unchanged pixels may be transparent, the bytes do not depend on the number
// of threads, and a pipe gets the whole file.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "gif_writer.h"

namespace {

constexpr int W = 13;
constexpr int H = 7;

struct Screen {
    std::vector<uint8_t> bits;
    platform::PaletteColor palette[256]{};
    platform::ScreenPixels pixels{};
    explicit Screen(platform::ColorMode mode) {
        int bytes = mode == platform::ColorMode::TrueColor ? 4 : 1;
        bits.assign(static_cast<size_t>(W) * H * bytes, 0);
        for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
        pixels = {W, H, mode, bits.data(), W * bytes, palette};
    }
    void Set(int x, int y, uint32_t value) {
        if (pixels.mode == platform::ColorMode::TrueColor)
            std::memcpy(&bits[(y * W + x) * 4], &value, 4);
        else
            bits[y * W + x] = static_cast<uint8_t>(value);
    }
    uint32_t Rgb(int x, int y) const {
        if (pixels.mode == platform::ColorMode::TrueColor) {
            uint32_t v;
            std::memcpy(&v, &bits[(y * W + x) * 4], 4);
            return v & 0xFFFFFF;
        }
        const platform::PaletteColor& c = palette[bits[y * W + x]];
        return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }
    // Every pixel's colour, row by row.
    std::vector<uint32_t> Picture() const {
        std::vector<uint32_t> rgb;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) rgb.push_back(Rgb(x, y));
        return rgb;
    }
};

// The frames of a GIF as RGB pictures, composed as a viewer shows them.
std::vector<std::vector<uint32_t>> ReadFrames(const std::string& path, std::vector<int>& delays) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    std::vector<std::vector<uint32_t>> frames;
    if (!gif) return frames;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    std::vector<uint32_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        // Every frame stays on the screen under the next, whose transparent
        // pixels let it show through.
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        for (int y = 0; y < image.ImageDesc.Height; ++y)
            for (int x = 0; x < image.ImageDesc.Width; ++x) {
                int index = image.RasterBits[y * image.ImageDesc.Width + x];
                // Every index, the transparent one too, is one of the table's.
                EXPECT_LT(index, map->ColorCount);
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                GifColorType c = map->Colors[index];
                canvas[(image.ImageDesc.Top + y) * gif->SWidth + image.ImageDesc.Left + x] =
                    (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
            }
        delays.push_back(gcb.DelayTime);
        frames.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

class GifWriterTest : public ::testing::TestWithParam<platform::ColorMode> {
protected:
    std::string Path() { return ::testing::TempDir() + "gif_writer_" + std::to_string(getpid()) + ".gif"; }
};

TEST_P(GifWriterTest, FramesReadBackAsTheScreenShowedThem) {
    Screen screen(GetParam());
    record::GifWriter gif;
    std::string error;
    std::string path = Path();
    ASSERT_TRUE(gif.Open(path, W, H, error)) << error;

    std::vector<std::vector<uint32_t>> expected;
    bool trueColor = GetParam() == platform::ColorMode::TrueColor;
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));  // all black
    expected.push_back(screen.Picture());
    screen.Set(0, 0, trueColor ? 0xFF8000 : 200);
    screen.Set(W - 1, H - 1, trueColor ? 0x0000FF : 17);
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));  // unchanged: one frame of 10
    expected.push_back(screen.Picture());
    screen.Set(6, 3, trueColor ? 0x123456 : 99);
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    expected.push_back(screen.Picture());
    ASSERT_TRUE(gif.Close(error)) << error;

    std::vector<int> delays;
    auto frames = ReadFrames(path, delays);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i], expected[i]);
    }
    EXPECT_EQ(delays, (std::vector<int>{5, 10, 5}));
    unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, GifWriterTest,
                         ::testing::Values(platform::ColorMode::Colors16, platform::ColorMode::Colors256,
                                           platform::ColorMode::TrueColor));

// A screen of 97 x 61 with sprites that move and change, a textured corner
// that stays, a block of noise (enough colour changes to fill the coder's table)
// and, in the index modes, the palette changing half way (fewer than 256
// colours in all, as a GIF with one colour table holds), shown as it is or
// enlarged, with a strip of black beyond it or none: every frame read back
// is the screen as it was, and the file is the same byte for byte whether one
// thread compresses the frames or four.
struct Enlargement {
    int scale;
    int strip;  // GIF pixels beyond the enlarged screen, at the right and below
};

class GifWriterSequence : public ::testing::TestWithParam<std::tuple<platform::ColorMode, Enlargement>> {};

TEST_P(GifWriterSequence, MovingPicturesReadBackFrameForFrame) {
    constexpr int SW = 97, SH = 61;
    const platform::ColorMode mode = std::get<0>(GetParam());
    const Enlargement enlargement = std::get<1>(GetParam());
    const int scale = enlargement.scale;
    const int gifWidth = SW * scale + enlargement.strip, gifHeight = SH * scale + enlargement.strip;
    const bool trueColor = mode == platform::ColorMode::TrueColor;
    const int bytes = trueColor ? 4 : 1;
    std::vector<uint8_t> bits(static_cast<size_t>(SW) * SH * bytes, 0);
    platform::PaletteColor palette[256]{};
    for (int i = 1; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i)};
    platform::ScreenPixels pixels{SW, SH, mode, bits.data(), SW * bytes, palette};
    auto set = [&](int x, int y, uint32_t value) {
        if (x < 0 || y < 0 || x >= SW || y >= SH) return;
        if (trueColor)
            std::memcpy(&bits[(static_cast<size_t>(y) * SW + x) * 4], &value, 4);
        else
            bits[static_cast<size_t>(y) * SW + x] = static_cast<uint8_t>(value);
    };
    auto rgb = [&](int x, int y) -> uint32_t {
        if (trueColor) {
            uint32_t v;
            std::memcpy(&v, &bits[(static_cast<size_t>(y) * SW + x) * 4], 4);
            return v & 0xFFFFFF;
        }
        const platform::PaletteColor& c = palette[bits[static_cast<size_t>(y) * SW + x]];
        return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    };
    // Index modes use entries 1 to 100, so that both palettes' colours fit in the
    // file's one table of 256.
    auto value = [&](uint32_t n) -> uint32_t { return trueColor ? ((n * 2654435761u) >> 8) % 200 : 1 + n % 100; };
    // A 4-bit-per-pixel style texture in the corner that never changes.
    for (int y = 40; y < SH; ++y)
        for (int x = 0; x < 30; ++x) set(x, y, value(static_cast<uint32_t>(x * 5 + y * 11)));

    std::vector<std::vector<uint32_t>> expected;
    std::vector<int> expectedDelays;
    std::vector<std::string> files;
    for (int threads : {1, 4}) {
        std::string path =
            ::testing::TempDir() + "gif_sequence_" + std::to_string(getpid()) + "_" + std::to_string(threads) + ".gif";
        files.push_back(path);
        std::vector<uint8_t> start = bits;
        record::GifWriter gif(threads);
        std::string error;
        ASSERT_TRUE(gif.Open(path, gifWidth, gifHeight, error, scale)) << error;
        for (int step = 0; step < 24; ++step) {
            // Two sprites: one walks right, one drifts down; the trail is erased.
            for (int y = 0; y < 12; ++y)
                for (int x = -3; x < 17; ++x)
                    set(step * 3 + x, 5 + y, x < 0 ? 0 : value(static_cast<uint32_t>(x + y * 7 + step)));
            for (int y = -2; y < 9; ++y)
                for (int x = 0; x < 9; ++x) set(70 + x, step + y, y < 0 ? 0 : value(static_cast<uint32_t>(x * y + 3)));
            if (step == 10) {  // noise
                std::mt19937 random(7);
                for (int y = 20; y < 60; ++y)
                    for (int x = 35; x < 95; ++x) set(x, y, value(random()));
            }
            if (step == 12 && !trueColor)
                for (int i = 1; i < 256; ++i) palette[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 40};
            int delay = step % 3 == 2 ? 0 : 5;  // now and then a frame equal to the one before
            for (int repeat = 0; repeat < (delay == 0 ? 2 : 1); ++repeat) {
                ASSERT_TRUE(gif.AddFrame(pixels, 5, error)) << error;
                if (threads == 1) {
                    std::vector<uint32_t> picture;
                    for (int y = 0; y < gifHeight; ++y)
                        for (int x = 0; x < gifWidth; ++x)
                            picture.push_back(x < SW * scale && y < SH * scale ? rgb(x / scale, y / scale) : 0);
                    if (!expected.empty() && picture == expected.back()) {
                        expectedDelays.back() += 5;
                    } else {
                        expected.push_back(picture);
                        expectedDelays.push_back(5);
                    }
                }
            }
        }
        ASSERT_TRUE(gif.Close(error)) << error;
        bits = start;
        for (int i = 1; i < 256; ++i)
            palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i)};
    }
    std::vector<int> delays;
    auto frames = ReadFrames(files[0], delays);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(frames[i] == expected[i]);
    }
    EXPECT_EQ(delays, expectedDelays);
    std::ifstream a(files[0], std::ios::binary), b(files[1], std::ios::binary);
    std::string one((std::istreambuf_iterator<char>(a)), {}), four((std::istreambuf_iterator<char>(b)), {});
    EXPECT_TRUE(one == four) << "one thread and four threads wrote different files";
    for (const std::string& f : files) unlink(f.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndScales, GifWriterSequence,
    ::testing::Combine(::testing::Values(platform::ColorMode::Colors16, platform::ColorMode::Colors256,
                                         platform::ColorMode::TrueColor),
                       ::testing::Values(Enlargement{1, 0}, Enlargement{2, 1}, Enlargement{3, 2})));

// Over a textured screen, a frame that changes two far-apart pixels is written
// as a rectangle of transparent pixels around them, with one colour table for
// the whole file.
TEST(GifWriter, UnchangedPixelsAroundChangesAreTransparent) {
    Screen screen(platform::ColorMode::Colors256);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) screen.Set(x, y, static_cast<uint32_t>(1 + (x * 3 + y * 5) % 9));
    record::GifWriter gif;
    std::string error;
    std::string path = ::testing::TempDir() + "gif_writer_transparent_" + std::to_string(getpid()) + ".gif";
    ASSERT_TRUE(gif.Open(path, W, H, error));
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    screen.Set(1, 1, 200);
    screen.Set(W - 2, H - 2, 201);
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    ASSERT_TRUE(gif.Close(error)) << error;

    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    ASSERT_EQ(file->ImageCount, 2);
    EXPECT_NE(file->SColorMap, nullptr);
    const SavedImage& second = file->SavedImages[1];
    EXPECT_EQ(second.ImageDesc.ColorMap, nullptr);
    EXPECT_EQ(second.ImageDesc.Left, 1);
    EXPECT_EQ(second.ImageDesc.Top, 1);
    EXPECT_EQ(second.ImageDesc.Width, W - 2);
    EXPECT_EQ(second.ImageDesc.Height, H - 2);
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(file, 1, &gcb);
    ASSERT_NE(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    int transparent = 0;
    for (int i = 0; i < second.ImageDesc.Width * second.ImageDesc.Height; ++i)
        transparent += second.RasterBits[i] == gcb.TransparentColor;
    EXPECT_GE(transparent, (W - 2) * (H - 2) - 2 - 20);  // the two changes, and runs kept whole
    DGifCloseFile(file, &code);
    unlink(path.c_str());
}

// Output that cannot be rewound (a pipe) is held and written whole at the end.
TEST(GifWriter, PipeGetsTheWholeFile) {
    std::string fifo = ::testing::TempDir() + "gif_writer_fifo_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign((std::istreambuf_iterator<char>(in)), {});
    });
    Screen screen(platform::ColorMode::Colors256);
    record::GifWriter gif;
    std::string error;
    bool ok = gif.Open(fifo, W, H, error);
    screen.Set(3, 3, 50);
    ok = ok && gif.AddFrame(screen.pixels, 5, error);
    screen.Set(4, 3, 60);
    ok = ok && gif.AddFrame(screen.pixels, 5, error);
    ok = ok && gif.Close(error);
    reader.join();
    unlink(fifo.c_str());
    ASSERT_TRUE(ok) << error;
    std::string path = ::testing::TempDir() + "gif_writer_from_pipe_" + std::to_string(getpid()) + ".gif";
    {
        std::ofstream out(path, std::ios::binary);
        out << received;
    }
    std::vector<int> delays;
    auto frames = ReadFrames(path, delays);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1][3 * W + 4], screen.Rgb(4, 3));
    EXPECT_EQ(frames[1][3 * W + 3], screen.Rgb(3, 3));
    unlink(path.c_str());
}

TEST(GifWriter, ScreenOfAnotherSizeIsRefused) {
    Screen screen(platform::ColorMode::Colors256);
    record::GifWriter gif;
    std::string error;
    std::string path = ::testing::TempDir() + "gif_writer_size_" + std::to_string(getpid()) + ".gif";
    ASSERT_TRUE(gif.Open(path, W + 1, H, error));
    EXPECT_FALSE(gif.AddFrame(screen.pixels, 5, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    gif.Close(error);
    unlink(path.c_str());
}

TEST(GifWriter, UnwritablePathIsReported) {
    record::GifWriter gif;
    std::string error;
    EXPECT_FALSE(gif.Open("/nonexistent-folder/x.gif", W, H, error));
    EXPECT_NE(error.find("/nonexistent-folder/x.gif"), std::string::npos) << error;
}

}  // namespace

// Told which rows changed since the screen before, the writer compares only
// those (and the rows it still keeps in other bytes) and writes the same file
// as when it compares every row: through an invisible change of palette and
// pixels and back, and a repeat of an unchanged screen.
TEST(GifWriter, ChangedRowsGiveTheSameFileAsComparingEveryRow) {
    std::string files[2];
    for (int hinted = 0; hinted < 2; ++hinted) {
        Screen screen(platform::ColorMode::Colors256);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) screen.Set(x, y, static_cast<uint32_t>(1 + (x * 3 + y * 5) % 9));
        record::GifWriter gif;
        std::string error;
        std::string path = ::testing::TempDir() + "gif_writer_rows_" + std::to_string(hinted) + "_" +
                           std::to_string(getpid()) + ".gif";
        ASSERT_TRUE(gif.Open(path, W, H, error));
        auto add = [&](record::Rows changed) {
            ASSERT_TRUE(hinted ? gif.AddFrame(screen.pixels, 5, error, changed) : gif.AddFrame(screen.pixels, 5, error))
                << error;
        };
        add({});
        screen.Set(3, 2, 200);
        add({2, 3});
        // Index 210 made the colour of the pixel at (6, 1) (index 6), and that
        // pixel moved to it: nothing visible, then the palette comes back while
        // another row changes, and the pixel shows the colour of index 210.
        screen.palette[210] = screen.palette[6];
        screen.Set(6, 1, 210);
        add({1, 2});
        screen.palette[210] = {210, 45, 7};
        screen.Set(4, 5, 201);
        add({5, 6});
        add({0, 0});
        screen.Set(0, 0, 202);
        screen.Set(W - 1, H - 1, 203);
        add({0, H});
        ASSERT_TRUE(gif.Close(error)) << error;
        std::ifstream in(path, std::ios::binary);
        files[hinted].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        unlink(path.c_str());
    }
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}

// At the end the colour table is renumbered, the colours of the frames of
// fewest colours first, and cut to the colours used: two colours first seen
// late that most frames then use alone come first, and the frames still read
// back as the screen showed them; a pipe gets the same bytes as a file.
TEST(GifWriter, ColoursMostFramesUseComeFirst) {
    Screen screen(platform::ColorMode::Colors256);
    std::vector<std::vector<uint32_t>> expected;
    auto record = [&](record::GifWriter& gif, const std::string& path, bool keep) {
        std::string error;
        ASSERT_TRUE(gif.Open(path, W, H, error)) << error;
        for (int x = 0; x < 20; ++x) screen.Set(x % W, x / W, static_cast<uint32_t>(x + 1));  // 20 colours
        ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
        if (keep) expected.push_back(screen.Picture());
        for (int step = 0; step < 10; ++step) {  // then only two new ones, far down the table
            screen.Set(6, 5, step % 2 ? 40 : 41);
            screen.Set(7, 5, step % 2 ? 41 : 40);
            ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
            if (keep) expected.push_back(screen.Picture());
        }
        ASSERT_TRUE(gif.Close(error)) << error;
    };
    const std::string path = ::testing::TempDir() + "gif_writer_order_" + std::to_string(getpid()) + ".gif";
    {
        record::GifWriter gif;
        record(gif, path, true);
    }
    std::vector<int> delays;
    const auto frames = ReadFrames(path, delays);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(frames[i] == expected[i]);
    }
    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->SColorMap, nullptr);
    EXPECT_EQ(file->SColorMap->ColorCount, 32);  // 22 colours and black
    const GifColorType first = file->SColorMap->Colors[0], second = file->SColorMap->Colors[1];
    auto rgb = [](const GifColorType& c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue; };
    const platform::PaletteColor& a = screen.palette[40];
    const platform::PaletteColor& b = screen.palette[41];
    EXPECT_EQ(rgb(first), (uint32_t(a.r) << 16) | (uint32_t(a.g) << 8) | a.b);
    EXPECT_EQ(rgb(second), (uint32_t(b.r) << 16) | (uint32_t(b.g) << 8) | b.b);
    DGifCloseFile(file, &code);

    // The same frames through a pipe.
    std::fill(screen.bits.begin(), screen.bits.end(), 0);
    const std::string fifo = ::testing::TempDir() + "gif_writer_order_fifo_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign((std::istreambuf_iterator<char>(in)), {});
    });
    {
        record::GifWriter gif;
        record(gif, fifo, false);
    }
    reader.join();
    unlink(fifo.c_str());
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(received == written) << "the pipe got other bytes than the file";
    unlink(path.c_str());
}

// Changed pixels of every colour the file has (four: a table of four entries
// would do), over a texture that stays: the transparent index is a fifth, and
// the table holds it too.
TEST(GifWriter, TheTransparentIndexIsInTheTable) {
    Screen screen(platform::ColorMode::Colors16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) screen.Set(x, y, static_cast<uint32_t>((x / 2 + y) % 4));
    record::GifWriter gif;
    std::string error;
    const std::string path = ::testing::TempDir() + "gif_writer_fifth_" + std::to_string(getpid()) + ".gif";
    ASSERT_TRUE(gif.Open(path, W, H, error));
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    std::vector<std::vector<uint32_t>> expected = {screen.Picture()};
    for (int step = 1; step < 4; ++step) {
        for (int corner = 0; corner < 4; ++corner)
            screen.Set(corner % 2 ? W - 1 : 0, corner / 2 ? H - 1 : 0, static_cast<uint32_t>((corner + step) % 4));
        ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
        expected.push_back(screen.Picture());
    }
    ASSERT_TRUE(gif.Close(error)) << error;
    std::vector<int> delays;
    const auto frames = ReadFrames(path, delays);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == expected[i]) << i;
    int code = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &code);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    bool transparent = false;
    for (int i = 1; i < file->ImageCount; ++i) {
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(file, i, &gcb);
        if (gcb.TransparentColor == NO_TRANSPARENT_COLOR) continue;
        transparent = true;
        EXPECT_LT(gcb.TransparentColor, file->SColorMap->ColorCount);
    }
    EXPECT_TRUE(transparent) << "no frame is transparent: the case is not made";
    DGifCloseFile(file, &code);
    unlink(path.c_str());
}

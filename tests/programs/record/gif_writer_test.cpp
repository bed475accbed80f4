// The GIF writer: read back with giflib, the frames show what the screen
// showed, in every colour mode, and equal frames only lengthen the delay.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <unistd.h>

#include <cstring>
#include <string>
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
        if (pixels.mode == platform::ColorMode::TrueColor) std::memcpy(&bits[(y * W + x) * 4], &value, 4);
        else bits[y * W + x] = static_cast<uint8_t>(value);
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
                if (index == gcb.TransparentColor) continue;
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
    auto snapshot = [&] {
        std::vector<uint32_t> rgb;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) rgb.push_back(screen.Rgb(x, y));
        return rgb;
    };
    bool trueColor = GetParam() == platform::ColorMode::TrueColor;
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));  // all black
    expected.push_back(snapshot());
    screen.Set(0, 0, trueColor ? 0xFF8000 : 200);
    screen.Set(W - 1, H - 1, trueColor ? 0x0000FF : 17);
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));  // unchanged: one frame of 10
    expected.push_back(snapshot());
    screen.Set(6, 3, trueColor ? 0x123456 : 99);
    ASSERT_TRUE(gif.AddFrame(screen.pixels, 5, error));
    expected.push_back(snapshot());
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

TEST(GifWriter, ScreenOfAnotherSizeIsRefused) {
    Screen screen(platform::ColorMode::Colors256);
    record::GifWriter gif;
    std::string error;
    std::string path = ::testing::TempDir() + "gif_writer_size.gif";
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

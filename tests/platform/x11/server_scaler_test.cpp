// The server's enlargement must show exactly what enlarging here shows: on a
// real X server (DISPLAY; the test is skipped without one), a screen of random
// pixels is sent through the row presenter with the server enlarging it, read
// back from the window, and compared pixel for pixel with the enlargement in
// memory, at the scales of real desktops, up to a 3840 x 2160 window at scale 3
// (the scale whose inverse 16.16 cannot hold exactly).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "backend/x11/row_presenter.h"
#include "backend/x11/server_scaler.h"

namespace {
// Named before X's headers make TrueColor a macro.
constexpr platform::ColorMode Colors256 = platform::ColorMode::Colors256;
constexpr platform::ColorMode RgbColors = platform::ColorMode::TrueColor;
}  // namespace

// After the platform's headers: X makes TrueColor, None and Bool macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using platform::ColorMode;
using platform::ScreenPixels;
using platform::x11::ExactServerScale;

TEST(ExactServerScale, HoldsWhereTheRoundingCannotMoveASample) {
    struct Case {
        int scale, extent;
        bool exact;
    };
    // clang-format off
    const Case cases[] = {
        {1, 1920, false},    // nothing to enlarge
        {2, 32767, true},    {4, 32767, true},  {8, 32767, true},  // powers of two are exact
        {3, 3840, true},     {3, 32000, true},  {3, 32767, false},
        {5, 32000, true},    {6, 16000, true},  {6, 20000, false}, {7, 16000, true},
        {9, 1920, false},    // beyond the scales a desktop is given
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ExactServerScale(c.scale, c.extent), c.exact) << c.scale << " " << c.extent;
}

class ServerEnlargement : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name || !(display = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }

    // The window's pixels as 0xRRGGBB, read back after the server has drawn.
    std::vector<uint32_t> Read(Window window, int width, int height) {
        XSync(display, False);
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // Sends a screen of random pixels enlarged `scale` times, whole and then in
    // two parts changed afterwards, and compares the window with the
    // enlargement in memory each time.
    void Check(int width, int height, int scale, ColorMode mode) {
        const int screenNumber = DefaultScreen(display);
        if (DisplayWidth(display, screenNumber) < width * scale ||
            DisplayHeight(display, screenNumber) < height * scale)
            GTEST_SKIP() << "the X screen is smaller than " << width * scale << " x " << height * scale;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window window =
            XCreateWindow(display, RootWindow(display, screenNumber), 0, 0, static_cast<unsigned>(width * scale),
                          static_cast<unsigned>(height * scale), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        platform::x11::RowPresenter rows;
        ASSERT_TRUE(rows.Open(display, window));

        const int bytes = mode == RgbColors ? 4 : 1;
        std::vector<uint8_t> bits(static_cast<size_t>(width) * height * bytes);
        std::mt19937 random(static_cast<unsigned>(scale * 1000 + width));
        for (uint8_t& b : bits) b = static_cast<uint8_t>(random());
        platform::PaletteColor colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = platform::PaletteColor{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                                static_cast<uint8_t>(random())};
        const ScreenPixels screen{
            static_cast<int16_t>(width),   static_cast<int16_t>(height), mode, bits.data(), width * bytes,
            bytes == 1 ? colours : nullptr};
        platform::desktop::PaletteMap palette;
        palette.Build(colours, rows.Format());

        auto expect = [&](const char* what) {
            std::vector<uint32_t> local(static_cast<size_t>(width) * scale * height * scale);
            platform::desktop::DevicePixels all{
                reinterpret_cast<uint8_t*>(local.data()), width * scale * 4, width * scale, height * scale, 0, 0};
            platform::desktop::EnlargeArea(screen, RECT{0, 0, screen.width, screen.height}, scale, rows.Format(),
                                           palette, all);
            for (uint32_t& p : local) p &= 0xFFFFFF;
            const std::vector<uint32_t> shown = Read(window, width * scale, height * scale);
            ASSERT_EQ(shown.size(), local.size());
            for (size_t i = 0; i < local.size(); ++i)
                ASSERT_EQ(shown[i], local[i]) << what << ": window pixel " << i % (width * scale) << ","
                                              << i / (width * scale) << " at scale " << scale;
        };
        rows.Send(screen, {RECT{0, 0, screen.width, screen.height}}, scale, palette, true);
        expect("the whole screen");
        // Two parts changed, one at the far corner.
        const std::vector<RECT> parts{RECT{3, 5, 40, 30},
                                      RECT{static_cast<int16_t>(width - 17), static_cast<int16_t>(height - 9),
                                           static_cast<int16_t>(width), static_cast<int16_t>(height)}};
        for (const RECT& r : parts)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left * bytes; x < r.right * bytes; ++x)
                    bits[static_cast<size_t>(y) * width * bytes + x] ^= 0xA5;
        rows.Send(screen, parts, scale, palette, false);
        expect("two changed parts");
        rows.Close();
        XDestroyWindow(display, window);
    }

    Display* display{nullptr};
};

TEST_F(ServerEnlargement, AtScaleTwoIndexAndTrueColour) {
    Check(320, 200, 2, Colors256);
    Check(320, 200, 2, RgbColors);
}

TEST_F(ServerEnlargement, AtScalesThreeAndFour) {
    Check(211, 97, 3, Colors256);
    Check(150, 90, 4, RgbColors);
}

TEST_F(ServerEnlargement, AcrossA3840By2160WindowAtScaleThree) { Check(1280, 720, 3, Colors256); }

}  // namespace

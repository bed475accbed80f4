// The desktop window's presentation, on SDL's dummy video driver, whose window
// surface is plain memory: only the changed rectangle is drawn again, while a
// palette change or an exposure draws the whole screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "backend/sdl/desktop_window.h"

namespace {

using platform::ColorMode;
using platform::PaletteColor;
using platform::ScreenPixels;

class DesktopWindowTest : public ::testing::Test {
protected:
    static constexpr int Width = 8, Height = 6, Scale = 2;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string error;
        // One device column and row more than the enlarged screen: they stay black.
        ASSERT_TRUE(m_window.Open("test", SDL_Rect{0, 0, Width * Scale + 1, Height * Scale + 1}, Scale,
                                  platform::ScreenSpec{Width, Height, ColorMode::Colors256}, false, error))
            << error;
        m_bits.assign(Width * Height, 1);
        for (int i = 0; i < 256; ++i) m_palette[i] = PaletteColor{static_cast<uint8_t>(i), 0, 0};
        m_screen = ScreenPixels{Width, Height, ColorMode::Colors256, m_bits.data(), Width, m_palette};
    }
    void TearDown() override {
        m_window.Close();
        SDL_Quit();
    }

    void Set(int x, int y, uint8_t index) { m_bits[static_cast<size_t>(y * Width + x)] = index; }
    void Present(RECT dirty) { m_window.Present(m_screen, dirty); }

    // The window's pixels as one letter per screen pixel ('.' black, 'a' + red
    // for the rest), read at the top-left device pixel of each; the extra column
    // and row must be black.
    std::string Picture() {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window.Handle());
        EXPECT_NE(surface, nullptr);
        std::string picture;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                for (int d = 0; d < Scale * Scale; ++d) {
                    uint32_t value = Pixel(surface, x * Scale + d % Scale, y * Scale + d / Scale);
                    Uint8 rr, gg, bb;
                    SDL_GetRGB(value, surface->format, &rr, &gg, &bb);
                    if (d == 0) r = rr, g = gg, b = bb;
                    EXPECT_TRUE(rr == r && gg == g && bb == b) << "a screen pixel's device square is not one colour";
                }
                picture += r == 0 ? '.' : static_cast<char>('a' + r - 1);
            }
            picture += '\n';
        }
        for (int i = 0; i <= Width * Scale; ++i) {
            EXPECT_EQ(Pixel(surface, i, Height * Scale) & 0x00FFFFFFu, 0u) << "extra row";
            if (i <= Height * Scale) {
                EXPECT_EQ(Pixel(surface, Width * Scale, i) & 0x00FFFFFFu, 0u) << "extra column";
            }
        }
        return picture;
    }

    static uint32_t Pixel(SDL_Surface* surface, int x, int y) {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        return value;
    }

    platform::sdl::DesktopWindow m_window;
    std::vector<uint8_t> m_bits;
    PaletteColor m_palette[256]{};
    ScreenPixels m_screen;
};

TEST_F(DesktopWindowTest, OnlyTheDirtyRectangleIsDrawnAgain) {
    Present(RECT{0, 0, 1, 1});  // the first present draws everything
    EXPECT_EQ(Picture(), "aaaaaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\n");
    Set(2, 1, 3);
    Set(3, 1, 3);
    Set(7, 5, 2);  // changed, but outside the rectangle reported
    Present(RECT{2, 1, 4, 2});
    EXPECT_EQ(Picture(), "aaaaaaaa\naaccaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\n");
}

TEST_F(DesktopWindowTest, PaletteChangeAndExposureDrawTheWholeScreen) {
    Present(RECT{0, 0, Width, Height});
    Set(0, 0, 0);
    Set(7, 5, 4);  // outside the rectangle reported below
    m_palette[1] = PaletteColor{2, 0, 0};
    Present(RECT{0, 0, 1, 1});
    EXPECT_EQ(Picture(), ".bbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbd\n");

    Set(4, 4, 5);
    m_window.Exposed();  // shows the last screen whole at once, with nothing dirty
    EXPECT_EQ(Picture(), ".bbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbbbbb\nbbbbebbb\nbbbbbbbd\n");
}

TEST_F(DesktopWindowTest, PointsAndPresentsOutsideTheScreenAreClamped) {
    POINT p = m_window.ScreenPoint(Width * Scale + 5, -3);
    EXPECT_EQ(p.x, Width - 1);
    EXPECT_EQ(p.y, 0);
    p = m_window.ScreenPoint(5, 7);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
    Present(RECT{0, 0, Width, Height});
    Set(0, 0, 6);
    Present(RECT{-5, -5, 1, 1});
    Present(RECT{Width, Height, Width + 10, Height + 10});  // nothing of the screen: nothing drawn
    EXPECT_EQ(Picture().substr(0, 9), "faaaaaaa\n");
}

}  // namespace

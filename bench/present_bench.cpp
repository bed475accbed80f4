// One present of the saver's screen on a 1920 x 1080 desktop (a 960 x 540
// screen enlarged twice), through the desktop window as the saver shows it: the
// whole screen (the first present, a palette change) and one walker's dirty
// rectangle (a 200 x 120 frame moved by a few pixels), and two walkers at the two
// ends of the screen, whose dirty rectangle is as wide as the screen. With DISPLAY set the
// pixels go to that X server (XPutImage, with a round trip at the end of each
// present so that the server's work is counted); without one, into SDL's dummy
// driver's memory, which measures the enlargement alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/sdl/desktop_window.h"

namespace {

using platform::ColorMode;
using platform::PaletteColor;
using platform::ScreenPixels;

constexpr int DesktopWidth = 1920, DesktopHeight = 1080, Scale = 2;
constexpr int16_t Width = DesktopWidth / Scale, Height = DesktopHeight / Scale;

struct PresentFixture {
    platform::sdl::DesktopWindow window;
    std::vector<uint8_t> bits;
    PaletteColor palette[256]{};
    ScreenPixels screen;
    bool ready{false};

    explicit PresentFixture(ColorMode mode) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        int bpp = mode == ColorMode::TrueColor ? 4 : 1;
        bits.assign(static_cast<size_t>(Width) * Height * bpp, 0);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7 + i / 997);
        for (int i = 0; i < 256; ++i)
            palette[i] =
                PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i)};
        screen = ScreenPixels{Width,       Height,      mode,
                              bits.data(), Width * bpp, mode == ColorMode::TrueColor ? nullptr : palette};
        std::string error;
        ready = window.Open("present bench", SDL_Rect{0, 0, DesktopWidth, DesktopHeight}, Scale,
                            platform::ScreenSpec{Width, Height, mode}, false, error);
        if (ready) window.Present(screen, RECT{0, 0, Width, Height});
    }
    ~PresentFixture() {
        window.Close();
        SDL_Quit();
    }
    void Settle() { window.Finish(); }
    // Draws over the screen rectangle, as a walker's frame does.
    void Draw(int left, int top, int right, int bottom, uint8_t shade) {
        const int bpp = screen.mode == ColorMode::TrueColor ? 4 : 1;
        for (int y = top; y < bottom; ++y)
            for (int x = left * bpp; x < right * bpp; ++x) bits[static_cast<size_t>(y) * Width * bpp + x] ^= shade;
    }
};

void BM_PresentFullScreen(benchmark::State& state) {
    PresentFixture fixture(static_cast<ColorMode>(state.range(0)));
    if (!fixture.ready) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        fixture.window.Exposed();  // draws the last screen whole, as a palette change does
        fixture.Settle();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PresentDirtyRectangle(benchmark::State& state) {
    PresentFixture fixture(static_cast<ColorMode>(state.range(0)));
    if (!fixture.ready) {
        state.SkipWithError("no window");
        return;
    }
    int16_t x = 0;
    uint8_t shade = 1;
    for (auto _ : state) {
        x = static_cast<int16_t>((x + 4) % (Width - 204));
        fixture.Draw(x, 200, x + 204, 320, shade);
        shade = static_cast<uint8_t>(shade % 255 + 1);
        fixture.window.Present(fixture.screen, RECT{x, 200, static_cast<int16_t>(x + 204), 320});
        fixture.Settle();
    }
    state.SetItemsProcessed(state.iterations());
}

// A face-off: two walkers at the two ends of the screen make the platform's
// one dirty rectangle as wide as the screen; only their tiles are sent.
void BM_PresentTwoWalkersApart(benchmark::State& state) {
    PresentFixture fixture(static_cast<ColorMode>(state.range(0)));
    if (!fixture.ready) {
        state.SkipWithError("no window");
        return;
    }
    uint8_t shade = 1;
    for (auto _ : state) {
        fixture.Draw(10, 200, 214, 320, shade);
        fixture.Draw(Width - 214, 210, Width - 10, 330, shade);
        shade = static_cast<uint8_t>(shade % 255 + 1);
        fixture.window.Present(fixture.screen, RECT{10, 200, Width - 10, 330});
        fixture.Settle();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PresentFullScreen)
    ->Arg(static_cast<int>(ColorMode::Colors256))
    ->Arg(static_cast<int>(ColorMode::TrueColor))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentDirtyRectangle)
    ->Arg(static_cast<int>(ColorMode::Colors256))
    ->Arg(static_cast<int>(ColorMode::TrueColor))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentTwoWalkersApart)
    ->Arg(static_cast<int>(ColorMode::Colors256))
    ->Arg(static_cast<int>(ColorMode::TrueColor))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

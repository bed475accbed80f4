// The display hack's picture of the screen (the X11 window backend), without
// the X server: the work of one present in a 1920 x 1080 daemon window (a
// 960 x 540 screen enlarged twice) and in a 320 x 240 preview (the 640 x 480
// screen reduced smoothly), for the whole screen and for one walker's dirty
// rectangle (200 x 120).
#include <benchmark/benchmark.h>

#include <vector>

#include "backend/x11/window_picture.h"

namespace {

using platform::ColorMode;
using platform::PaletteColor;
using platform::ScreenPixels;
using platform::x11::PixelFormat;
using platform::x11::Size;
using platform::x11::WindowPicture;

struct Screen {
    Screen(int w, int h) : bits(static_cast<size_t>(w) * h) {
        for (int i = 0; i < 256; ++i)
            palette[i] =
                PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
        view.width = static_cast<int16_t>(w);
        view.height = static_cast<int16_t>(h);
        view.mode = ColorMode::Colors256;
        view.bits = bits.data();
        view.stride = w;
        view.palette = palette;
    }
    std::vector<uint8_t> bits;
    PaletteColor palette[256]{};
    ScreenPixels view;
};

void Present(benchmark::State& state, Size screenSize, Size window, RECT dirty) {
    Screen screen(screenSize.width, screenSize.height);
    WindowPicture picture(screenSize, window, PixelFormat{});
    picture.Update(screen.view,
                   RECT{0, 0, static_cast<int16_t>(screenSize.width), static_cast<int16_t>(screenSize.height)});
    // The changed part of the window, drawn into a buffer of rows as the
    // backend's sender holds them.
    std::vector<uint8_t> rows(static_cast<size_t>(window.width) * 4 * window.height);
    for (auto _ : state) {
        RECT changed = picture.Update(screen.view, dirty);
        if (changed.right > changed.left) picture.Draw(changed, rows.data(), (changed.right - changed.left) * 4);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}

void BM_HackWholeScreen1080(benchmark::State& state) { Present(state, {960, 540}, {1920, 1080}, RECT{0, 0, 960, 540}); }
void BM_HackWalker1080(benchmark::State& state) { Present(state, {960, 540}, {1920, 1080}, RECT{300, 200, 500, 320}); }
void BM_HackWholeScreenPreview(benchmark::State& state) {
    Present(state, {640, 480}, {320, 240}, RECT{0, 0, 640, 480});
}
void BM_HackWalkerPreview(benchmark::State& state) { Present(state, {640, 480}, {320, 240}, RECT{300, 200, 500, 320}); }

}  // namespace

BENCHMARK(BM_HackWholeScreen1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HackWalker1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HackWholeScreenPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HackWalkerPreview)->Unit(benchmark::kMicrosecond);

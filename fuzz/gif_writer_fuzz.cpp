// The recorder's GIF writer fed with random screens: sizes, a scale (with a
// strip of black beyond the enlarged screen or none), a colour mode, palettes
// and pixels from the input, several frames a file, written to a file of its
// own (so that the colour table is cut and renumbered at the end, every
// frame's codes with it). It must never read past a screen or crash on any
// of them.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange<int>(1, 96);
    const int height = in.ConsumeIntegralInRange<int>(1, 64);
    const int scale = in.ConsumeIntegralInRange<int>(1, 4);
    const int gifWidth = width * scale + in.ConsumeIntegralInRange<int>(0, scale - 1);
    const int gifHeight = height * scale + in.ConsumeIntegralInRange<int>(0, scale - 1);
    record::GifWriter gif;
    std::string error;
    static const std::string path = "/tmp/gif_writer_fuzz_" + std::to_string(getpid()) + ".gif";
    if (!gif.Open(path, gifWidth, gifHeight, error, scale)) return 0;
    std::vector<platform::PaletteColor> palette(256);
    const int frames = in.ConsumeIntegralInRange<int>(1, 6);
    // A recording keeps one colour mode (the writer refuses a change).
    const auto mode = static_cast<platform::ColorMode>(in.ConsumeIntegralInRange<int>(0, 2));
    for (int f = 0; f < frames && in.remaining_bytes() > 0; ++f) {
        const bool trueColor = mode == platform::ColorMode::TrueColor;
        if (!trueColor && in.ConsumeBool()) {
            for (platform::PaletteColor& c : palette) {
                c.r = in.ConsumeIntegral<uint8_t>();
                c.g = in.ConsumeIntegral<uint8_t>();
                c.b = in.ConsumeIntegral<uint8_t>();
            }
        }
        const int stride = width * (trueColor ? 4 : 1) + in.ConsumeIntegralInRange<int>(0, 3);
        // Exactly the screen's bytes, so that a read past it is seen.
        std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
        const bool sparse = in.ConsumeBool();  // a few changed pixels, as between most frames
        if (sparse) {
            for (int n = in.ConsumeIntegralInRange<int>(0, 16); n > 0; --n)
                bits[in.ConsumeIntegralInRange<size_t>(0, bits.size() - 1)] = in.ConsumeIntegral<uint8_t>();
        } else {
            std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(bits.size());
            for (size_t i = 0; i < bytes.size(); ++i) bits[i] = bytes[i];
        }
        if (mode == platform::ColorMode::Colors16)
            for (uint8_t& b : bits) b &= 0x0F;
        platform::ScreenPixels screen;
        screen.width = static_cast<int16_t>(width);
        screen.height = static_cast<int16_t>(height);
        screen.mode = mode;
        screen.bits = bits.data();
        screen.stride = stride;
        screen.palette = palette.data();
        if (!gif.AddFrame(screen, in.ConsumeIntegralInRange<int>(0, 500), error)) __builtin_trap();
    }
    if (!gif.Close(error)) __builtin_trap();
    unlink(path.c_str());
    return 0;
}

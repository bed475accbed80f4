// Screenshots as PNG files, in the colours the screen shows.
#include <png.h>
#include <algorithm>

#include <cstdio>
#include <vector>

#include "gdi/gdi_internal.h"
#include "platform/screen_pixels.h"
#include "platform/screenshot.h"

namespace platform {

// Writes a block of screen pixels as an 8-bit RGB PNG, turning each row into three bytes per pixel
// on the way. The two screenshot functions take the live framebuffer from gdi::Screen and pass it,
// or a window onto it, to this one. Bad input is refused before the file is opened, so it creates
// or truncates nothing.
bool SavePixelsPng(const ScreenPixels& pixels, const char* path) {
    if (!path || !pixels.bits || pixels.width <= 0 || pixels.height <= 0) return false;
    if (pixels.mode != ColorMode::TrueColor && !pixels.palette) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    // Constructed before setjmp, so an error jump from libpng skips no destructor and the buffer
    // is released on return.
    std::vector<png_byte> row(static_cast<size_t>(pixels.width) * 3);
    // libpng reports errors in the calls below by jumping back here, where the structures and the
    // file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* src = ScreenRow(pixels, y);
        for (int x = 0; x < pixels.width; ++x) {
            png_byte* out = &row[static_cast<size_t>(x) * 3];
            const uint32_t rgb = PixelRgb(pixels, src, x);
            out[0] = static_cast<png_byte>(rgb >> 16);
            out[1] = static_cast<png_byte>(rgb >> 8);
            out[2] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may first reach the disk at the close, so its result decides success.
    return std::fclose(file) == 0;
}

bool SaveScreenshot(const char* path) {
    if (!gdi::IsStarted()) return false;
    return SavePixelsPng(gdi::Screen(), path);
}

bool SaveScreenshotRect(const char* path, const RECT& area) {
    if (!gdi::IsStarted()) return false;
    ScreenPixels screen = gdi::Screen();
    int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
    int right = std::min<int>(area.right, screen.width), bottom = std::min<int>(area.bottom, screen.height);
    if (right <= left || bottom <= top) return false;
    int bytes = screen.mode == ColorMode::TrueColor ? 4 : 1;
    ScreenPixels part = screen;
    // The window shares the framebuffer and keeps its stride, so rows still step by full screen
    // lines. In an indexed mode with stride 640, left 10 and top 5 start at byte 3210.
    part.bits = screen.bits + static_cast<ptrdiff_t>(top) * screen.stride + left * bytes;
    part.width = static_cast<int16_t>(right - left);
    part.height = static_cast<int16_t>(bottom - top);
    return SavePixelsPng(part, path);
}

}  // namespace platform

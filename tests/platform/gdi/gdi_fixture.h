// Shared pieces of the GDI tests: a small screen per colour mode, and pictures
// of contexts as text, one character per pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/display.h"
#include "gdi/gdi_internal.h"
#include "platform/testing.h"
#include "win16/gdi.h"

namespace gdi_test {

using platform::ColorMode;

// The colours of the pictures. Anything else shows as '?'.
struct Ink {
    char ch;
    COLORREF color;
};
inline const std::vector<Ink>& Legend() {
    static const std::vector<Ink> legend{
        // clang-format off
        {'.', RGB(0, 0, 0)},       {'#', RGB(255, 255, 255)}, {'r', RGB(255, 0, 0)},
        {'g', RGB(0, 255, 0)},     {'b', RGB(0, 0, 255)},     {'y', RGB(255, 255, 0)},
        {'m', RGB(255, 0, 255)},   {'c', RGB(0, 255, 255)},   {'R', RGB(128, 0, 0)},
        {'G', RGB(0, 128, 0)},     {'B', RGB(0, 0, 128)},     {'Y', RGB(128, 128, 0)},
        {'M', RGB(128, 0, 128)},   {'C', RGB(0, 128, 128)},   {'l', RGB(192, 192, 192)},
        {'d', RGB(128, 128, 128)},
        // clang-format on
    };
    return legend;
}

inline COLORREF InkColor(char ch) {
    for (const Ink& ink : Legend())
        if (ink.ch == ch) return ink.color;
    ADD_FAILURE() << "no ink " << ch;
    return 0;
}

// Rows of the context's pixels (GetPixel), '\n' after each row.
inline std::string Picture(HDC hdc, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(hdc, static_cast<int16_t>(x), static_cast<int16_t>(y));
            char ch = '?';
            for (const Ink& ink : Legend())
                if (ink.color == c) ch = ink.ch;
            out += ch;
        }
        out += '\n';
    }
    return out;
}

// Joins rows given one per argument into the Picture form.
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* row : rows) {
        out += row;
        out += '\n';
    }
    return out;
}

// The whole screen's context as GetDC(0) gives it, made by the GDI alone: these
// tests link no window manager. ReleaseScreenDC gives it back as ReleaseDC does.
inline HDC ScreenDC() {
    return platform::gdi::CreateDisplayContext(platform::gdi::DisplayRelease::ReleaseDC, 0, {}, nullptr);
}
inline int16_t ReleaseScreenDC(HDC hdc) {
    return platform::gdi::FreeDisplayContext(hdc, platform::gdi::DisplayRelease::ReleaseDC) ? 1 : 0;
}

// One GDI over a small screen per test, and the check that nothing leaks.
class GdiTest : public ::testing::Test {
protected:
    void Start(ColorMode mode, int16_t width = 8, int16_t height = 8) { platform::gdi::Startup({width, height, mode}); }
    void SetUp() override { Start(ColorMode::Colors256); }
    void TearDown() override { platform::gdi::Shutdown(); }
    void ExpectNothingLive() {
        EXPECT_EQ(platform::testing::LiveGdiObjects(), 0);
        EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    }
    // Fills the whole context with one colour.
    static void Clear(HDC hdc, COLORREF color, int width = 8, int height = 8) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        FillRect(hdc, &all, brush);
        DeleteObject(brush);
    }
};

inline const char* ModeName(ColorMode mode) {
    switch (mode) {
    case ColorMode::Colors16: return "16 colours";
    case ColorMode::Colors256: return "256 colours";
    case ColorMode::TrueColor: return "true colour";
    }
    return "?";
}

inline constexpr ColorMode kAllModes[] = {ColorMode::Colors16, ColorMode::Colors256, ColorMode::TrueColor};

}  // namespace gdi_test

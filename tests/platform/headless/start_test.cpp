// Starting the platform over the headless backend without the font files: a run
// that needs text does not start and names the package; one without text does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "win16/gdi.h"

namespace {

TEST(FontFiles, WithoutTheFontPackageThePlatformDoesNotStartAndNamesThePackage) {
#if PLATFORM_BUILTIN_FONTS
    GTEST_SKIP() << "this build reads no font files";
#else
    platform::testing::UseFontDirectory("/nonexistent/fonts");
    platform::HeadlessOptions options;
    std::string error;
    EXPECT_FALSE(platform::StartHeadless(options, "", error));
    std::string why = platform::LastRunError();
    EXPECT_EQ(error, why);
    EXPECT_NE(why.find("xfonts-75dpi"), std::string::npos) << why;
    EXPECT_NE(why.find("/nonexistent/fonts/"), std::string::npos) << why;
    EXPECT_FALSE(platform::IsRunning());
    platform::testing::UseFontDirectory(nullptr);
    ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
    platform::Stop();
#endif
}

// A run that shows no text (an animation) starts without the font; text then
// draws nothing, and its metrics are the dialog font's, so that a window laid
// out in dialog units keeps its size.
TEST(FontFiles, WithoutTheFontPackageARunWithoutTextStartsAndTextDrawsAsBlanks) {
#if PLATFORM_BUILTIN_FONTS
    GTEST_SKIP() << "this build reads no font files";
#else
    platform::testing::UseFontDirectory("/nonexistent/fonts");
    platform::HeadlessOptions options;
    options.screen.width = 64;
    options.screen.height = 32;
    ASSERT_TRUE(platform::Start(std::make_unique<platform::HeadlessBackend>(options), platform::TextNeed::Optional))
        << platform::LastRunError();
    HDC hdc = GetDC(0);
    PatBlt(hdc, 0, 0, 64, 32, WHITENESS);
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    for (int stock : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
        SCOPED_TRACE(stock);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(static_cast<int16_t>(stock)));
        TEXTMETRIC metrics{};
        ASSERT_TRUE(GetTextMetrics(hdc, &metrics));
        EXPECT_EQ(metrics.tmHeight, 13);
        EXPECT_EQ(metrics.tmAveCharWidth, 6);
        EXPECT_EQ(LOWORD(GetTextExtent(hdc, "Password:", 9)), 9 * 6);
        TextOut(hdc, 2, 2, "Password:", 9);
        SelectObject(hdc, old);
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(GetPixel(hdc, static_cast<int16_t>(x), static_cast<int16_t>(y)), RGB(255, 255, 255))
                << "ink at " << x << ", " << y;
    ReleaseDC(0, hdc);
    platform::Stop();
    platform::testing::UseFontDirectory(nullptr);
#endif
}

}  // namespace

// Starting the platform over the headless backend: what stops it from starting
// and how it says so.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"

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

}  // namespace

// The glyph table built into a program without FreeType against the font files
// it was made from: every face, every glyph, every pixel.
#include <gtest/gtest.h>

#include "gdi/face_source.h"

namespace gdi_test {
namespace {

using platform::gdi::FaceData;
using platform::gdi::FaceFiles;

#if PLATFORM_BUILTIN_FONTS
TEST(FaceSources, TheBuiltInTableHoldsEveryGlyphOfTheFontFiles) { GTEST_SKIP() << "this build reads no font files"; }
#else
TEST(FaceSources, TheBuiltInTableHoldsEveryGlyphOfTheFontFiles) {
    const auto& files = platform::gdi::FreeTypeFaces();
    const auto& table = platform::gdi::BuiltInFaces();
    std::string error;
    ASSERT_TRUE(files.available(error)) << error;
    ASSERT_TRUE(table.available(error)) << error;
    for (size_t k = 0; k < FaceFiles().size(); ++k) {
        SCOPED_TRACE(FaceFiles()[k].name);
        int16_t fileCell = 0, tableCell = 0;
        ASSERT_TRUE(files.cell(k, fileCell));
        ASSERT_TRUE(table.cell(k, tableCell));
        EXPECT_EQ(fileCell, tableCell);
        FaceData a, b;
        ASSERT_TRUE(files.load(k, a));
        ASSERT_TRUE(table.load(k, b));
        EXPECT_EQ(a.ascender, b.ascender);
        EXPECT_EQ(a.descender, b.descender);
        int glyphs = 0;
        for (size_t c = 0; c < 256; ++c) {
            SCOPED_TRACE(c);
            ASSERT_EQ(a.present[c], b.present[c]);
            if (!a.present[c]) continue;
            ++glyphs;
            const auto& x = a.glyphs[c];
            const auto& y = b.glyphs[c];
            EXPECT_EQ(x.advance, y.advance);
            EXPECT_EQ(x.left, y.left);
            EXPECT_EQ(x.top, y.top);
            EXPECT_EQ(x.width, y.width);
            EXPECT_EQ(x.height, y.height);
            EXPECT_EQ(x.mask, y.mask);
        }
        // Printable ASCII and Latin-1 at least: a table that lost its glyphs
        // would compare equal to nothing above only by accident.
        EXPECT_GE(glyphs, 95 + 96 - 1);
    }
    // Past the last face both refuse.
    FaceData none;
    int16_t cell = 0;
    EXPECT_FALSE(table.load(FaceFiles().size(), none));
    EXPECT_FALSE(table.cell(FaceFiles().size(), cell));
}
#endif

}  // namespace
}  // namespace gdi_test

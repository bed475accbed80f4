// UTF-8 and UTF-16 both ways: every length of a UTF-8 sequence, a pair of
// surrogates, and what malformed input becomes.
#include <gtest/gtest.h>

#include "platform/wide_text.h"

namespace {

// Checks the conversions between UTF-8 and UTF-16 with pairs of equal texts, each row run in both
// directions, and then with malformed input. Such input is not refused: a bad byte, a sequence cut
// short or a lone surrogate becomes U+FFFD, and the text around it is kept.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(WideText, RoundTripsEverySequenceLength) {
    const Case cases[] = {
        {"ascii", "control.ini", u"control.ini"},
        {"two bytes", "J\xC3\xBCrgen", u"J\u00FCrgen"},
        {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"four bytes", "\xF0\x9F\xA6\x95", u"\U0001F995"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Utf16FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(platform::Utf8FromUtf16(c.utf16), c.utf8);
    }
}

TEST(WideText, MalformedInputBecomesTheReplacementCharacter) {
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(platform::Utf16FromUtf8("a\xFF"
                                      "b"),
              u"a\uFFFDb");
    EXPECT_EQ(platform::Utf16FromUtf8("\xC3"), u"\uFFFD");
    EXPECT_EQ(platform::Utf8FromUtf16(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(platform::Utf8FromUtf16(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace

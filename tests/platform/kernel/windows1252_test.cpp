// The platform's one conversion from UTF-8 to Windows-1252: the code page's
// bytes, and the UTF-8 sequences it refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows1252.h"

namespace {

// Checks the mapping between code points and Windows-1252 bytes in both directions, and the
// decoding of a single UTF-8 character. The mapping is tried on a table of pairs, then on all 256
// byte values, where the two functions must undo each other. The decoder takes its position by
// reference: it moves past a character it accepts and stays put at one it refuses.
TEST(Windows1252, TheCodePageBlock80To9FMapsBothWays) {
    struct Case {
        uint32_t codePoint;
        int byte;
    };
    const Case cases[] = {
        {0x20AC, 0x80},
        {0x201A, 0x82},
        {0x0192, 0x83},
        {0x201E, 0x84},
        {0x2026, 0x85},
        {0x2020, 0x86},
        {0x2021, 0x87},
        {0x02C6, 0x88},
        {0x2030, 0x89},
        {0x0160, 0x8A},
        {0x2039, 0x8B},
        {0x0152, 0x8C},
        {0x017D, 0x8E},
        {0x2018, 0x91},
        {0x2019, 0x92},
        {0x201C, 0x93},
        {0x201D, 0x94},
        {0x2022, 0x95},
        {0x2013, 0x96},
        {0x2014, 0x97},
        {0x02DC, 0x98},
        {0x2122, 0x99},
        {0x0161, 0x9A},
        {0x203A, 0x9B},
        {0x0153, 0x9C},
        {0x017E, 0x9E},
        {0x0178, 0x9F},
        // Latin-1 as itself; what the code page lacks has no byte.
        {0x41, 0x41},
        {0xA0, 0xA0},
        {0xE9, 0xE9},
        {0xFF, 0xFF},
        {0x0100, -1},
        {0x20AD, -1},
        {0x1F600, -1},
        {0x0000, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoint);
        EXPECT_EQ(platform::Windows1252ByteOf(c.codePoint), c.byte);
        // A row with -1 has no way back; cast to unsigned char it would become 0xFF, which is a
        // character of its own.
        if (c.byte >= 0) {
            EXPECT_EQ(platform::UnicodeOfWindows1252(static_cast<unsigned char>(c.byte)), c.codePoint);
        }
    }
    // Every byte the code page assigns comes back to itself; the five it leaves
    // unassigned have no character.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const uint32_t unicode = platform::UnicodeOfWindows1252(static_cast<unsigned char>(byte));
        const bool unassigned = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        // Zero is the answer for an unassigned byte but also the true character of byte 0, so byte
        // 0 is left out of the comparison.
        EXPECT_EQ(unicode == 0 && byte != 0, unassigned);
        if (!unassigned) {
            EXPECT_EQ(platform::Windows1252ByteOf(unicode), byte);
        }
    }
}

struct DecodeCase {
    const char* name;
    std::string text;
    bool decoded;
    uint32_t codePoint;
    size_t length;  // bytes taken
};

TEST(Windows1252, DecodesOneSoundUtf8CharacterAndRefusesTheRest) {
    // The refused rows each break a rule of UTF-8. C0 AF would be "/" (0x2F) in two bytes where
    // one is enough, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000,
    // one past the last code point.
    const DecodeCase cases[] = {
        {"ascii", "A", true, 0x41, 1},
        {"two bytes", "\xC3\xA9", true, 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", true, 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"only the first character", "\xC3\xA9x", true, 0xE9, 2},
        {"lone continuation byte", "\x80", false, 0, 0},
        {"cut short", "\xE2\x82", false, 0, 0},
        {"bad continuation", "\xC3\x41", false, 0, 0},
        {"overlong slash", "\xC0\xAF", false, 0, 0},
        {"surrogate", "\xED\xA0\x80", false, 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 0, 0},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t position = 0;
        uint32_t codePoint = 0xFFFF'FFFF;
        EXPECT_EQ(platform::DecodeUtf8Character(c.text.data(), c.text.size(), position, codePoint), c.decoded);
        // Refused rows have length 0, so this also checks that a refusal does not move the
        // position.
        EXPECT_EQ(position, c.length);
        if (c.decoded) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

}  // namespace

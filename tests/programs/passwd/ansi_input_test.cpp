// tarvo-passwd's input conversion: UTF-8 to Windows-1252, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "ansi_input.h"

namespace {

using passwd::AnsiResult;

struct Converted {
    AnsiResult result;
    std::string ansi;
};

Converted Convert(const std::string& utf8, size_t maxCharacters = 20) {
    std::string ansi(maxCharacters + 1, '\x7F');
    const AnsiResult result = passwd::ToAnsi(utf8.data(), utf8.size(), ansi.data(), maxCharacters);
    return {result, std::string(ansi.c_str())};
}

TEST(AnsiInput, TheCodePageBlock80To9FMapsBothWays) {
    struct Case {
        uint32_t codePoint;
        int byte;
    };
    const Case cases[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
        // Latin-1 as itself; what the code page lacks has no byte.
        {0x41, 0x41}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF},
        {0x0100, -1}, {0x20AD, -1}, {0x1F600, -1}, {0x0000, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoint);
        EXPECT_EQ(passwd::AnsiByteOf(c.codePoint), c.byte);
    }
}

TEST(AnsiInput, AcceptsWhatAPasswordFieldCanHold) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xE9"},                  // é
        {"\xE2\x82\xAC" "uro", "\x80uro"},           // €
        {"\xE2\x80\x98x\xE2\x80\x99", "\x91x\x92"},  // ‘x’
        {"with space", "with space"},
        {"\xC2\xA0", "\xA0"},                        // no-break space
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},   // 20 in 40 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Converted converted = Convert(c.utf8);
        EXPECT_EQ(converted.result, AnsiResult::Ok);
        EXPECT_EQ(converted.ansi, c.ansi);
    }
}

TEST(AnsiInput, RefusesWhatItCannotStore) {
    struct Case {
        std::string utf8;
        AnsiResult result;
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstu", AnsiResult::TooLong},
        {std::string(300, 'x'), AnsiResult::TooLong},
        {"tab\there", AnsiResult::Control},
        {std::string("nul\0x", 5), AnsiResult::Control},
        {"del\x7F", AnsiResult::Control},
        {"\xC2\x80", AnsiResult::Control},                  // U+0080, a C1 control
        {"\xC2\x9D", AnsiResult::Control},
        {"\xC4\x80", AnsiResult::NotAnsi},                  // Ā
        {"smile \xF0\x9F\x98\x80", AnsiResult::NotAnsi},
        {"\xE9t\xE9", AnsiResult::BadUtf8},                 // Windows-1252 bytes, not UTF-8
        {"\xC0\x81", AnsiResult::BadUtf8},                  // overlong "A"
        {"\xE0\x80\xA9", AnsiResult::BadUtf8},              // overlong
        {"\xED\xA0\x80", AnsiResult::BadUtf8},              // a surrogate
        {"\xF4\x90\x80\x80", AnsiResult::BadUtf8},          // beyond U+10FFFF
        {"ab\xE2\x82", AnsiResult::BadUtf8},                // cut short
        {"\x80", AnsiResult::BadUtf8},                      // a continuation byte alone
        // A worse fault after the 20th character still decides.
        {"abcdefghijklmnopqrstuvw\xF0\x9F\x98\x80", AnsiResult::NotAnsi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Converted converted = Convert(c.utf8);
        EXPECT_EQ(converted.result, c.result);
        EXPECT_EQ(converted.ansi, "");   // nothing of a refused text is kept
    }
}

}  // namespace

// tarvo-passwd's input conversion: UTF-8 to Windows-1252, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "ansi_input.h"

namespace {

using passwd::AnsiResult;

// The two things a conversion yields, held together so that one call to Convert lets a test check
// the verdict and the text left in the buffer.
struct Converted {
    AnsiResult result;
    std::string ansi;
};

Converted Convert(const std::string& utf8, size_t maxCharacters = 20) {
    // One place beyond the limit leaves room for the terminating NUL. The 0x7F filler exposes a
    // buffer that was never written: the "" case would then read back as filler instead of an
    // empty string.
    std::string ansi(maxCharacters + 1, '\x7F');
    const AnsiResult result = passwd::ToAnsi(utf8.data(), utf8.size(), ansi.data(), maxCharacters);
    // Going through c_str() cuts the text at the first NUL, so the filler behind it does not count
    // in the comparison.
    return {result, std::string(ansi.c_str())};
}

TEST(AnsiInput, AcceptsWhatAPasswordFieldCanHold) {
    struct Case {
        const char* utf8;
        const char* ansi;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xE9"},  // é
        {"\xE2\x82\xAC"
         "uro",
         "\x80uro"},                                 // €
        {"\xE2\x80\x98x\xE2\x80\x99", "\x91x\x92"},  // ‘x’
        {"with space", "with space"},
        {"\xC2\xA0", "\xA0"},  // no-break space
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},  // 20 in 40 bytes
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
        {"\xC2\x80", AnsiResult::Control},  // U+0080, a C1 control
        {"\xC2\x9D", AnsiResult::Control},
        {"\xC4\x80", AnsiResult::NotAnsi},  // Ā
        {"smile \xF0\x9F\x98\x80", AnsiResult::NotAnsi},
        {"\xE9t\xE9", AnsiResult::BadUtf8},         // Windows-1252 bytes, not UTF-8
        {"\xC0\x81", AnsiResult::BadUtf8},          // overlong "A"
        {"\xE0\x80\xA9", AnsiResult::BadUtf8},      // overlong
        {"\xED\xA0\x80", AnsiResult::BadUtf8},      // a surrogate
        {"\xF4\x90\x80\x80", AnsiResult::BadUtf8},  // beyond U+10FFFF
        {"ab\xE2\x82", AnsiResult::BadUtf8},        // cut short
        {"\x80", AnsiResult::BadUtf8},              // a continuation byte alone
        // A worse fault after the 20th character still decides.
        {"abcdefghijklmnopqrstuvw\xF0\x9F\x98\x80", AnsiResult::NotAnsi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Converted converted = Convert(c.utf8);
        EXPECT_EQ(converted.result, c.result);
        EXPECT_EQ(converted.ansi, "");  // nothing of a refused text is kept
    }
}

}  // namespace

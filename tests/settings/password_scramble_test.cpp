// The password scramble, bit for bit: the acceptable values, the single step, and
// stored forms worked out by hand from the two passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/password_scramble.h"

namespace {

std::string Scrambled(std::string text) {
    ScramblePassword(text.data());
    return text;
}

std::string ScrambledAsIs(std::string text) {
    ScrambleInPlace(text.data());
    return text;
}

TEST(PasswordScramble, AcceptableValuesAreThe189OfTheTable) {
    struct Range {
        int first, last;
        bool acceptable;
    };
    const Range ranges[] = {
        {0x00, 0x20, false}, {0x21, 0x3C, true}, {0x3D, 0x3D, false}, {0x3E, 0x5A, true},
        {0x5B, 0x5B, false}, {0x5C, 0x5C, true}, {0x5D, 0x5D, false}, {0x5E, 0x7E, true},
        {0x7F, 0x90, false}, {0x91, 0x92, true}, {0x93, 0x9F, false}, {0xA0, 0xFF, true},
    };
    int count = 0;
    for (const Range& range : ranges) {
        for (int value = range.first; value <= range.last; ++value) {
            SCOPED_TRACE(value);
            EXPECT_EQ(IsAcceptableByte(static_cast<BYTE>(value)), range.acceptable ? TRUE : FALSE);
            count += range.acceptable ? 1 : 0;
        }
    }
    EXPECT_EQ(count, 189);
}

TEST(PasswordScramble, MixByteKeepsOnlyAcceptableResults) {
    struct Case {
        BYTE working;
        UINT operand;
        BOOL result;
        BYTE after;
    };
    const Case cases[] = {
        {0x41, 0x03, TRUE, 0x42},                                 // A -> B
        {0x41, 0x7C, FALSE, 0x41},                                // 0x3D "=": refused
        {0x41, 0x1A, FALSE, 0x41},                                // 0x5B "["
        {0x41, 0x1C, FALSE, 0x41},                                // 0x5D "]"
        {0x41, 0x41, FALSE, 0x41},                                // 0x00
        {0x41, 0x61, FALSE, 0x41},                                // 0x20, the space
        {0x41, 0xC1, FALSE, 0x41},                                // 0x80
        {0x41, 0xD0, TRUE, 0x91},   {0x41, 0xDE, FALSE, 0x41},    // 0x9F
        {0x41, 0xE1, TRUE, 0xA0},   {0x41, 0x0341, FALSE, 0x41},  // only the low 8 bits of the operand take part
        {0x41, 0x1203, TRUE, 0x42}, {0x41, 0x00, TRUE, 0x41},     // operand 0: the same acceptable value
        {0x17, 0x00, FALSE, 0x17},                                // operand 0 on a value that is not acceptable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.working) << " ^ " << c.operand);
        BYTE w = c.working;
        EXPECT_EQ(MixByte(w, c.operand), c.result);
        EXPECT_EQ(w, c.after);
    }
}

TEST(PasswordScramble, WorkedExampleAbcGivesKiC) {
    EXPECT_EQ(Scrambled("abc"), "\x6B\x69\x43");
    EXPECT_EQ(Scrambled("ABC"), "kiC");
    EXPECT_EQ(Scrambled("aBc"), "kiC");
}

TEST(PasswordScramble, EmptyTextStaysEmpty) {
    char text[PasswordCapacity] = "";
    text[1] = 'x';  // past the end: untouched
    ScramblePassword(text);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text[1], 'x');
}

TEST(PasswordScramble, StoredFormsWorkedOutByHand) {
    // Each stored form follows the two passes by hand, e.g. "AB" (n = 2):
    //   forward  0: 41^2=43, ^2A=69          1: 42^2=40, ^1=41, ^69=28
    //   backward 1: 28^2=2A, ^2A=00 refused  0: 69^2=6B, ^0=6B, ^2A=41
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"A", "j"},  // one character: 41^1=40, ^2A=6A
        {"<", "<"},  // 3C^1=3D "=" refused, 3C^2A=16 refused: unchanged
        {"AB", "A*"},
        {"password", "I39XhfM9"},
        {"tarvolin 1993", "L2\"LvpN7(199?"},
        {"[=]", "K:u"},  // characters that a step may not produce can still be typed
        // 20 characters: position operands 1 to 19 forward, 18 down to 0 backward.
        {"abcdefghijklmnopqrst", "ABCDEFGOUJKLMNUPQl>m"},
        {"zzzzzzzzzzzzzzzzzzzz", "N>?NprH97GqwB2$Apr\\-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string stored = Scrambled(c.typed);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(stored.size(), std::strlen(c.typed));
    }
}

TEST(PasswordScramble, BytesAboveTheAsciiRangeScrambleAsWell) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"\xC9T\xC9", "\xE3\xE3W"},  // ÉTÉ
        {"\x91\x92\xFF\xA0", "\x45\xFA\xD6\x59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ScrambledAsIs(c.text), c.stored);
    }
    // AnsiUpper folds the accented letters first, so é and É store alike.
    EXPECT_EQ(Scrambled("\xE9t\xE9"), "\xE3\xE3W");
}

TEST(PasswordScramble, CharacterWhoseEveryStepIsRefusedKeepsItsValue) {
    // 0x17 ^ 1 = 0x16 and 0x17 ^ 42 = 0x3D "=": both refused.
    EXPECT_EQ(ScrambledAsIs("\x17"), "\x17");
}

TEST(PasswordScramble, ScrambledTextNeverHoldsAZeroAndKeepsItsLength) {
    // Every printable character at every position of a 20-character text.
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (c == 0x7F) continue;
        for (int position = 0; position < MaxPasswordLength; ++position) {
            std::string text(MaxPasswordLength, 'M');
            text[position] = static_cast<char>(c);
            ScrambleInPlace(text.data());
            ASSERT_EQ(std::strlen(text.c_str()), static_cast<size_t>(MaxPasswordLength)) << c << " at " << position;
        }
    }
}

}  // namespace

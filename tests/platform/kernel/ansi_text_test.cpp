// Texts in Windows-1252: the case mapping of every byte, comparisons and copies.
#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "win16/kernel.h"

namespace {

// The letter pairs of Windows-1252 outside a..z, written out rather than computed.
struct Pair {
    unsigned char lower, upper;
};
constexpr Pair extraPairs[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

// Serves as the expected value for AnsiUpperChar. Small letters in a..z and 0xE0..0xFE lie 32
// above their capitals, so 0xE9 gives 0xC9; 0xF7 is the division sign inside that range and must
// stay as it is.
unsigned char ExpectedUpper(unsigned c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    // These pairs need a table because their distance is not 32: 0x9A to 0x8A is 16, 0xFF to 0x9F
    // is 96.
    for (const Pair& p : extraPairs)
        if (c == p.lower) return p.upper;
    return static_cast<unsigned char>(c);
}

// Mirrors ExpectedUpper with the ranges moved down by 32; the sign left out here is 0xD7, the
// multiplication sign.
unsigned char ExpectedLower(unsigned c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    for (const Pair& p : extraPairs)
        if (c == p.upper) return p.lower;
    return static_cast<unsigned char>(c);
}

}  // namespace

TEST(AnsiText, CaseMappingOfEveryByte) {
    int upperChanged = 0;
    for (unsigned c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        char ch = static_cast<char>(c);
        // The result is cast back to unsigned char because plain char may be signed; 0xE9 would
        // then come out negative and never equal the expected 233.
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(ch)), ExpectedUpper(c));
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(ch)), ExpectedLower(c));
        if (ExpectedUpper(c) != c) ++upperChanged;
    }
    // Checks the expectation itself: 26 plain letters, 30 accented ones (0xE0..0xFE is 31 codes
    // less 0xF7) and the 4 extra pairs.
    EXPECT_EQ(upperChanged, 26 + 30 + 4);
    // Letters without a capital, and the signs among the accented letters, stay.
    for (unsigned char c : {0xDF, 0xB5, 0xF7, 0xD7, 0xAA, 0xBA, 0x83}) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(c))), c);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(c))), c);
    }
}

TEST(AnsiText, AnsiUpperAndLowerWorkInPlaceOnTheWholeText) {
    std::string all;
    // Starts at 1 because a zero byte would end the text for AnsiUpper and AnsiLower. Index i
    // therefore holds byte i + 1, which is what the trace below prints.
    for (unsigned c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::string upper = all;
    EXPECT_EQ(AnsiUpper(upper.data()), upper.data());
    std::string lower = all;
    EXPECT_EQ(AnsiLower(lower.data()), lower.data());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(upper[i], AnsiUpperChar(all[i]));
        EXPECT_EQ(lower[i], AnsiLowerChar(all[i]));
    }
    // An array rather than a pointer to a literal, since the conversion writes into it.
    char password[] = "abc\xE9\xFF";
    AnsiUpper(password);
    EXPECT_STREQ(password, "ABC\xC9\x9F");

    // A character in place of a pointer, as the 16-bit platform allowed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{'q'}))), uintptr_t{'Q'});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{0xC0}))), uintptr_t{0xE0});
}

TEST(AnsiText, ComparisonsGiveSignAndFoldCaseOnlyInLstrcmpi) {
    struct Case {
        const char* a;
        const char* b;
        // The exact results -1, 0 and 1 are expected, not just any number with the right sign.
        int16_t cmp;
        int16_t cmpi;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"ABC", "abc", -1, 0},
        {"ScreenSaver.Lanterna", "SCREENSAVER.LANTERNA", 1, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"\xE9t\xE9", "\xC9T\xC9", 1, 0},  // été / ÉTÉ
        {"\xFF", "\x9F", 1, 0},            // ÿ / Ÿ
        {"\xDF", "SS", 1, 1},              // ß has no capital
        {"\xE9", "e", 1, 1},               // accents are not ignored
        {"a", "\x80", -1, -1},             // bytes compare unsigned
        {"kiC", "KIc", 1, 0},              // scrambled passwords differ in case only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
        // Swapping the operands must negate the result, so "abc" against "abd" gives -1 and the
        // reverse gives 1.
        EXPECT_EQ(lstrcmpi(c.b, c.a), static_cast<int16_t>(-c.cmpi));
    }
    // A null text compares like an empty one: equal to "" and less than "a".
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
    EXPECT_EQ(lstrcmp("a", nullptr), 1);
}

TEST(AnsiText, LengthCopyAndConcatenate) {
    EXPECT_EQ(lstrlen("control.ini"), 11);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // 40000 exceeds the largest signed 16-bit value, so the length must stop at 32767 instead of
    // wrapping to a negative number.
    std::string huge(40000, 'x');
    EXPECT_EQ(lstrlen(huge.c_str()), 32767) << "the length is a 16-bit count";

    char buffer[32] = "";
    EXPECT_EQ(lstrcpy(buffer, "Screen"), buffer);
    EXPECT_EQ(lstrcat(buffer, "Saver"), buffer);
    EXPECT_STREQ(buffer, "ScreenSaver");
    // A null source empties the destination, while a null destination below gives null back.
    lstrcpy(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
    EXPECT_EQ(lstrcat(nullptr, "x"), nullptr);
}

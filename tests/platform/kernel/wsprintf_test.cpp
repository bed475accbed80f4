// wsprintf: the conversions the module uses, 16- and 32-bit arguments, flags,
// widths, and the 1024-character ceiling.
#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "win16/kernel.h"

namespace {

// Checks the formatter's text, its returned length and what it leaves in the buffer. Format passes
// its variable arguments to wvsprintf and compares the returned length with strlen, so each row of
// the conversion table tests the length as well as the text. The later tests call wsprintf
// directly, because they look at bytes past the end of the text or pass null pointers.
std::string Format(const char* format, ...) {
    char buffer[1100];
    // The fill holds no zero byte, so a terminator found afterwards was written by the call.
    std::memset(buffer, '#', sizeof buffer);
    va_list args;
    va_start(args, format);
    int16_t length = wvsprintf(buffer, format, args);
    va_end(args);
    EXPECT_EQ(length, static_cast<int16_t>(std::strlen(buffer)));
    return buffer;
}

}  // namespace

TEST(Wsprintf, ConversionsAndFlags) {
    int16_t minusOne = -1;
    struct Case {
        std::string got;
        const char* expected;
    };
    // Without l only the low 16 bits of an argument count: 70000 - 65536 = 4464 under %u, and
    // 40000 - 65536 = -25536 under %d. minusOne is promoted to int on the way, and its low word
    // reads 65535 or ffff. The Format calls run while the table is built, so a wrong length is
    // reported before the loop starts.
    const Case cases[] = {
        {Format("%u", 1), "1"},
        {Format("%u", minusOne), "65535"},
        {Format("%u", 70000), "4464"},
        {Format("%d", minusOne), "-1"},
        {Format("%d", 40000), "-25536"},
        {Format("%i", -32768), "-32768"},
        {Format("%ld", static_cast<LONG>(-100000)), "-100000"},
        {Format("%lu", static_cast<DWORD>(4000000000u)), "4000000000"},
        {Format("%li", static_cast<LONG>(-2147483647 - 1)), "-2147483648"},
        {Format("%x", 0xBEEF), "beef"},
        {Format("%X", 0xBEEF), "BEEF"},
        {Format("%x", minusOne), "ffff"},
        {Format("%lx", static_cast<DWORD>(0xDEADBEEF)), "deadbeef"},
        {Format("%#x", 255), "0xff"},
        {Format("%c%c", 'O', 'K'), "OK"},
        {Format("%s=%s", "Showtype", "2"), "Showtype=2"},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Format("[%5d]", 42), "[   42]"},
        {Format("[%-5d]", 42), "[42   ]"},
        {Format("[%05d]", -42), "[-0042]"},
        {Format("[%04x]", 0xA), "[000a]"},
        {Format("[%-05u]", 7), "[7    ]"},
        {Format("[%.3d]", 5), "[005]"},
        {Format("[%8s]", "abc"), "[     abc]"},
        {Format("[%-8s]", "abc"), "[abc     ]"},
        {Format("[%.2s]", "abcdef"), "[ab]"},
        {Format("[%3c]", 'x'), "[  x]"},
        {Format("100%%"), "100%"},
        {Format("%q"), "q"},
        {Format("end%"), "end"},
        {Format("%u and %s", 3, "text"), "3 and text"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Wsprintf, OutputStopsAt1024Characters) {
    std::string longText(2000, 'a');
    char buffer[1100];
    std::memset(buffer, '#', sizeof buffer);
    // The first string alone passes the ceiling, so "tail" must add nothing, and the result counts
    // the characters stored, not those wanted.
    EXPECT_EQ(wsprintf(buffer, "%s%s", longText.c_str(), "tail"), 1024);
    EXPECT_EQ(std::strlen(buffer), 1024u);
    // Index 1024 holds the terminator, so 1025 is the first byte that must keep the fill.
    EXPECT_EQ(buffer[1025], '#');

    // Filled again, or the terminator left at 1024 by the first call would satisfy the check
    // below.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(wsprintf(buffer, "%2000d", 1), 1024) << "a huge width is cut the same way";
    EXPECT_EQ(buffer[1024], '\0');
}

TEST(Wsprintf, NullFormatGivesEmptyText) {
    char buffer[8] = "junk";
    EXPECT_EQ(wsprintf(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(wsprintf(nullptr, "%u", 1), 0);
}

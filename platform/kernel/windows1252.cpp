// UTF-8 characters and their Windows-1252 bytes.
#include "platform/windows1252.h"

namespace platform {
namespace {

// Windows-1252 0x80..0x9F: the Unicode character of each byte, 0 where the code
// page defines none (0x81, 0x8D, 0x8F, 0x90, 0x9D).
constexpr uint16_t highControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

}  // namespace

// Returns -1 for a character the code page lacks, which includes code points 0x80 to 0x9F
// themselves. 0x2122 sits at index 25 of the table and so gives 0x99.
int Windows1252ByteOf(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (int k = 0; k < 32; ++k) {
        if (highControlBlock[k] != 0 && highControlBlock[k] == codePoint) return 0x80 + k;
    }
    return -1;
}

// An undefined byte such as 0x81 gives 0, the same result as byte 0, so a caller that cares must
// look at the byte.
uint32_t UnicodeOfWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return highControlBlock[byte - 0x80];
    return byte;
}

// position and codePoint change only on success; after false the caller has to move on by itself
// or it will meet the same byte again.
bool DecodeUtf8Character(const char* text, size_t length, size_t& position, uint32_t& codePoint) {
    if (!text || position >= length) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[position];
    size_t extra = 0;
    uint32_t minimum = 0;
    uint32_t decoded = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++position;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest value that needs this many bytes; it lets the final check refuse
        // overlong forms such as C0 80.
        extra = 1, minimum = 0x80, decoded = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, minimum = 0x800, decoded = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, minimum = 0x10000, decoded = lead & 0x07;
    } else {
        return false;
    }
    if (length - position <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = bytes[position + k];
        if ((next & 0xC0) != 0x80) return false;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        decoded = (decoded << 6) | (next & 0x3F);
    }
    if (decoded < minimum || decoded > 0x10FFFF || (decoded >= 0xD800 && decoded <= 0xDFFF)) return false;
    codePoint = decoded;
    position += extra + 1;
    return true;
}

}  // namespace platform

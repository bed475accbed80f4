// UTF-8 to Windows-1252 for passwords.
#include "ansi_input.h"

#include <cstring>

namespace passwd {
namespace {

// Windows-1252 0x80..0x9F: the Unicode character of each byte, 0 where the code
// page defines none (0x81, 0x8D, 0x8F, 0x90, 0x9D).
constexpr uint16_t highControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,        // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,   // 98..9F
};

bool IsControl(uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// One UTF-8 character from text[i...]; false for a malformed, overlong or
// surrogate sequence, or one beyond U+10FFFF.
bool DecodeOne(const unsigned char* text, size_t length, size_t& i, uint32_t& codePoint) {
    const unsigned char lead = text[i];
    size_t extra;
    uint32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return false;
    }
    if (length - i <= extra)
        return false;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = text[i + k];
        if ((next & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

}  // namespace

int AnsiByteOf(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int k = 0; k < 32; ++k)
        if (highControlBlock[k] != 0 && highControlBlock[k] == codePoint)
            return 0x80 + k;
    return -1;
}

AnsiResult ToAnsi(const char* utf8, size_t length, char* ansi, size_t maxCharacters) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    AnsiResult result = AnsiResult::Ok;
    size_t count = 0;
    for (size_t i = 0; i < length;) {
        uint32_t codePoint = 0;
        if (!DecodeOne(text, length, i, codePoint)) {
            result = AnsiResult::BadUtf8;
            break;
        }
        if (IsControl(codePoint)) {
            result = AnsiResult::Control;
            break;
        }
        const int byte = AnsiByteOf(codePoint);
        if (byte < 0) {
            result = AnsiResult::NotAnsi;
            break;
        }
        if (count < maxCharacters)
            ansi[count] = static_cast<char>(byte);
        else
            result = AnsiResult::TooLong;   // keep looking: a worse fault wins
        ++count;
    }
    if (result != AnsiResult::Ok) {
        std::memset(ansi, 0, maxCharacters + 1);
        return result;
    }
    ansi[count] = '\0';
    return AnsiResult::Ok;
}

const char* DescribeAnsiResult(AnsiResult result) {
    switch (result) {
    case AnsiResult::Ok:
        return "accepted";
    case AnsiResult::BadUtf8:
        return "the password is not valid UTF-8 text";
    case AnsiResult::Control:
        return "the password holds a control character (such as a tab)";
    case AnsiResult::NotAnsi:
        return "the password holds a character outside the Windows ANSI character set (Windows-1252)";
    case AnsiResult::TooLong:
        return "the password is longer than 20 characters";
    }
    return "the password was refused";
}

}  // namespace passwd

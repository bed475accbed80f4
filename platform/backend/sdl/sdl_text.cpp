// UTF-8 input text to Windows-1252.
#include "backend/sdl/sdl_text.h"

#include <cstdint>

namespace platform::sdl {

char AnsiOfUtf8(const char* text) {
    auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return static_cast<char>(c);
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0 && text[1]) {
        code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[1]) & 0x3Fu);
    } else if ((c & 0xF0) == 0xE0 && text[1] && text[2]) {
        code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(text[2]) & 0x3Fu);
    } else {
        return 0;
    }
    if (code >= 0xA0 && code <= 0xFF) return static_cast<char>(code);
    // The characters that Windows-1252 places in 0x80 .. 0x9F.
    static constexpr uint16_t high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
        0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (high[i] != 0 && high[i] == code) return static_cast<char>(0x80 + i);
    }
    return 0;
}

}  // namespace platform::sdl

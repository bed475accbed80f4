// UTF-8 input text to Windows-1252.
#include "backend/sdl/sdl_text.h"

#include <cstdint>
#include <cstring>

#include "platform/windows1252.h"

namespace platform::sdl {

// Decodes just the first character and maps it to one byte; bytes from 0x80 up come back negative
// where char is signed.
char AnsiOfUtf8(const char* text) {
    size_t position = 0;
    uint32_t codePoint = 0;
    if (!DecodeUtf8Character(text, std::strlen(text), position, codePoint)) return 0;
    const int byte = Windows1252ByteOf(codePoint);
    return byte < 0 ? char{0} : static_cast<char>(byte);
}

}  // namespace platform::sdl

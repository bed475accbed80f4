// Text typed on the desktop (UTF-8, as SDL reports it) in the platform's
// character set, Windows-1252.
#pragma once

namespace platform::sdl {

// The first character of zero-terminated UTF-8 text as Windows-1252; 0 when it
// has no such character or the text is not sound UTF-8.
char AnsiOfUtf8(const char* text);

}  // namespace platform::sdl

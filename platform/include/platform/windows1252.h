// The platform's character set, Windows-1252, from Unicode text in UTF-8: one
// conversion for everything that brings outside text in (typed text, a
// password read from a terminal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The Windows-1252 byte of a Unicode character; -1 when the code page has none.
// Control characters have bytes too; callers that refuse them do so themselves.
int Windows1252ByteOf(uint32_t codePoint);

// The Unicode character of a Windows-1252 byte; 0 for the five bytes the code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
uint32_t UnicodeOfWindows1252(unsigned char byte);

// Decodes the UTF-8 character that starts at text[position] into codePoint and
// moves position past it. false, with position as it was, at the end of the
// text and for a malformed, cut-short, overlong or surrogate sequence, or one
// beyond U+10FFFF.
bool DecodeUtf8Character(const char* text, size_t length, size_t& position, uint32_t& codePoint);

}  // namespace platform

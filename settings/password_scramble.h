// The scramble that turns a typed password into the form stored in control.ini
// ([ScreenSaver] Password=...). Nothing turns a stored form back: a check always
// scrambles the typed text and compares the two scrambled texts with lstrcmpi.
// The stored form must stay exactly what it always was, bit for bit, or stored
// passwords stop matching.
#pragma once

#include <cstdint>

#include "win16/types.h"

// Password fields hold at most 20 characters, in buffers of 21.
inline constexpr int16_t MaxPasswordLength = 20;
inline constexpr int16_t PasswordCapacity = MaxPasswordLength + 1;
// The operand of an end position, the code of "*".
inline constexpr UINT EndOperand = 42;
// How many of the 256 byte values a scramble step may produce.
inline constexpr int16_t AcceptableByteCount = 189;

// TRUE for a value a scramble step may give a byte: 0x21..0x7E except "=", "[" and
// "]", the two quotes 0x91 and 0x92, and 0xA0..0xFF.
BOOL IsAcceptableByte(BYTE value);
// working = working XOR (the low 8 bits of operand), when that is acceptable;
// returns TRUE when it replaced the byte, FALSE when the step was refused.
BOOL MixByte(BYTE& working, UINT operand);
// The two scramble passes, in place; the length never changes.
void ScrambleInPlace(LPSTR text);
// AnsiUpper, then ScrambleInPlace: the only way a password reaches or is compared
// with the settings file.
void ScramblePassword(LPSTR text);

// Reading a password from standard input: at a terminal with the echo off (the
// prompt on standard error), from a pipe or file as its first line.
#pragma once

#include <cstddef>

namespace passwd {

// Longest line taken, in bytes: far more than 20 characters need in UTF-8.
inline constexpr size_t LineCapacity = 256;
// Longest line taken, in characters: a password holds at most 20.
inline constexpr size_t MaxLineCharacters = 20;

enum class ReadResult {
    Line,     // a line (or the text before the end of input), without its line ending
    NoInput,  // the input ended before any character
    TooLong,  // the line holds more than MaxLineCharacters characters (or
              // LineCapacity - 1 bytes); reading stopped at the first one too many
    Failed,   // the terminal could not be set up, or reading failed
};

bool InputIsTerminal();

// Reads one line into line (LineCapacity bytes, zero-terminated); at a terminal
// shows prompt and keeps the typed characters from being echoed, restoring the
// terminal afterwards, on a signal as well.
ReadResult ReadSecretLine(const char* prompt, char* line, size_t& length);

// Overwrites a buffer in a way the optimiser may not drop.
void Wipe(void* buffer, size_t size);

}  // namespace passwd

// A password as typed at a terminal or fed through a pipe (UTF-8), turned into
// the Windows ANSI character set (Windows-1252) that the saver's password
// fields hold, or refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace passwd {

enum class AnsiResult {
    Ok,
    BadUtf8,  // not valid UTF-8
    Control,  // a control character (U+0000..U+001F, U+007F..U+009F)
    NotAnsi,  // a character that Windows-1252 cannot hold
    TooLong,  // more than maxCharacters characters
};

// Converts length bytes of UTF-8 into at most maxCharacters Windows-1252
// characters and a terminating zero (ansi holds maxCharacters + 1). On any
// result but Ok, ansi is left empty. The first fault found decides the result;
// a text that is too long is reported as such only when it is otherwise sound.
AnsiResult ToAnsi(const char* utf8, size_t length, char* ansi, size_t maxCharacters);

// A message for the result that names no character of the password.
const char* DescribeAnsiResult(AnsiResult result);

}  // namespace passwd

// UTF-8 to Windows-1252 for passwords.
#include "ansi_input.h"

#include <cstring>

#include "platform/windows1252.h"

namespace passwd {
namespace {

// Turns UTF-8 text into Windows-1252 one character at a time, or gives a result that can be worded
// for the user. An undecodable, control or unmappable character ends the loop at once; excess
// length does not.
bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

AnsiResult ToAnsi(const char* utf8, size_t length, char* ansi, size_t maxCharacters) {
    AnsiResult result = AnsiResult::Ok;
    size_t count = 0;
    // No step here: the decoder moves i past each character.
    for (size_t i = 0; i < length;) {
        uint32_t codePoint = 0;
        if (!platform::DecodeUtf8Character(utf8, length, i, codePoint)) {
            result = AnsiResult::BadUtf8;
            break;
        }
        if (IsControl(codePoint)) {
            result = AnsiResult::Control;
            break;
        }
        const int byte = platform::Windows1252ByteOf(codePoint);
        if (byte < 0) {
            result = AnsiResult::NotAnsi;
            break;
        }
        // With maxCharacters 20, the 21st character sets TooLong unstored; a tab after it still
        // turns the result into Control.
        if (count < maxCharacters)
            ansi[count] = static_cast<char>(byte);
        else
            result = AnsiResult::TooLong;  // keep looking: a worse fault wins
        ++count;
    }
    if (result != AnsiResult::Ok) {
        // Characters converted before the fault are already in ansi, so the whole buffer is
        // zeroed.
        std::memset(ansi, 0, maxCharacters + 1);
        return result;
    }
    // Ok means count never passed maxCharacters, so the terminator fits; zero length gives an
    // empty string.
    ansi[count] = '\0';
    return AnsiResult::Ok;
}

const char* DescribeAnsiResult(AnsiResult result) {
    switch (result) {
    case AnsiResult::Ok: return "accepted";
    case AnsiResult::BadUtf8: return "the password is not valid UTF-8 text";
    case AnsiResult::Control: return "the password holds a control character (such as a tab)";
    case AnsiResult::NotAnsi:
        return "the password holds a character outside the Windows ANSI character set (Windows-1252)";
    case AnsiResult::TooLong: return "the password is longer than 20 characters";
    }
    return "the password was refused";
}

}  // namespace passwd

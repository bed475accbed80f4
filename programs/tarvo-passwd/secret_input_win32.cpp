// Reading a password on Windows: at a console with the echo off, through the
// console's wide-character input (so any letter arrives, whatever the code
// page) turned into UTF-8; from a pipe or file as its first line of UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/wide_text.h"
#include "secret_input.h"

namespace passwd {
namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

// Puts a finished line of UTF-8 into the caller's buffer.
ReadResult Finish(std::string& text, bool any, char* line, size_t& length) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    length = text.size();
    text.copy(line, length);
    line[length] = '\0';
    Wipe(text.data(), text.size());
    return any ? ReadResult::Line : ReadResult::NoInput;
}

ReadResult Refuse(std::string& text, char* line, size_t& length) {
    Wipe(text.data(), text.size());
    Wipe(line, LineCapacity);
    length = 0;
    return ReadResult::TooLong;
}

// One byte at a time, so that nothing past the line is taken from a pipe; the
// first character past MaxLineCharacters ends the reading.
ReadResult ReadPipeLine(char* line, size_t& length) {
    std::string text;
    bool any = false;
    size_t characters = 0;
    for (;;) {
        char c;
        DWORD got = 0;
        if (!ReadFile(Input(), &c, 1, &got, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;
            return ReadResult::Failed;
        }
        if (got == 0) break;
        any = true;
        if (c == '\n') break;
        // A UTF-8 continuation byte is part of the character before it, and
        // the carriage return of a CR LF ending is no character of the line.
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r';
        if ((starts && ++characters > MaxLineCharacters) || text.size() + 1 >= LineCapacity)
            return Refuse(text, line, length);
        text += c;
    }
    return Finish(text, any, line, length);
}

// The console's UTF-16, one unit at a time, turned into UTF-8 at the end.
ReadResult ReadConsoleLine(char* line, size_t& length) {
    std::u16string wide;
    bool any = false;
    size_t characters = 0;
    for (;;) {
        wchar_t c;
        DWORD got = 0;
        if (!ReadConsoleW(Input(), &c, 1, &got, nullptr)) return ReadResult::Failed;
        if (got == 0) break;
        if (c == 0x1A && !any) break;  // Ctrl+Z first: the end of input
        any = true;
        if (c == L'\n') break;
        const bool starts = (c < 0xDC00 || c >= 0xE000) && c != L'\r';
        if (starts && ++characters > MaxLineCharacters) {
            std::string none;
            for (char16_t& unit : wide) unit = 0;
            return Refuse(none, line, length);
        }
        wide += static_cast<char16_t>(c);
    }
    std::string text = platform::Utf8FromUtf16(wide);
    for (char16_t& unit : wide) unit = 0;
    if (text.size() + 1 > LineCapacity) return Refuse(text, line, length);
    return Finish(text, any, line, length);
}

}  // namespace

bool InputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(Input(), &mode) != 0;
}

ReadResult ReadSecretLine(const char* prompt, char* line, size_t& length) {
    if (!InputIsTerminal()) return ReadPipeLine(line, length);
    DWORD saved = 0;
    if (!GetConsoleMode(Input(), &saved) || !SetConsoleMode(Input(), saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)))
        return ReadResult::Failed;
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const ReadResult result = ReadConsoleLine(line, length);
    SetConsoleMode(Input(), saved);
    std::fputs("\n", stderr);
    return result;
}

void Wipe(void* buffer, size_t size) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(buffer);
    for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

}  // namespace passwd

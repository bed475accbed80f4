// Paths and errors for the Win32 file calls (Windows builds only): UTF-8 paths
// with "/" or "\" between folders become the wide paths of the system, with
// the prefix that lifts the 260-character limit; error codes become the
// system's text.
#pragma once

#include <string>

namespace platform::win32files {

std::wstring WidePath(const std::string& path);
std::wstring Wide(const std::string& text);
std::string Utf8(const wchar_t* text);
// The text of a system error code, without its line end and final period.
std::string ErrorText(unsigned long code);
// The text of GetLastError's code.
std::string LastErrorText();

}  // namespace platform::win32files

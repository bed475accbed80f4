// Tarvolin.scr's calls of the Win32 API.
#include "windows_system.h"

#include <windows.h>

#include <cstdio>

#include "platform/wide_text.h"

namespace tarvo::windows {
namespace {

// Windows wchar_t is one UTF-16 unit, so units are copied unchanged and surrogate pairs stay whole
// for the conversion.
std::string Utf8(const wchar_t* text) {
    std::u16string wide;
    for (const wchar_t* p = text; *p; ++p) wide += static_cast<char16_t>(*p);
    return platform::Utf8FromUtf16(wide);
}

}  // namespace

std::vector<std::string> ProgramArguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name; a failed split leaves the list empty, which
    // ReadSaverArguments takes as a request for the settings.
    for (int k = 1; wide && k < count; ++k) arguments.push_back(Utf8(wide[k]));
    if (wide) LocalFree(wide);
    return arguments;
}

std::string ProgramFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path returns the full buffer size, so equality counts as failure too.
    if (length == 0 || length >= path.size()) return "";
    std::string folder = Utf8(path.data());
    for (char& c : folder)
        if (c == '\\') c = '/';
    const size_t slash = folder.find_last_of('/');
    // "C:/Tools/Tarvolin.scr" gives "C:/Tools", without the final slash.
    return slash == std::string::npos ? "" : folder.substr(0, slash);
}

void ShowError(const std::string& text) {
    std::fprintf(stderr, "Tarvolin: %s\n", text.c_str());
    // Flushed first, because MessageBoxW blocks until the user closes the box.
    std::fflush(stderr);
    const std::u16string wide = platform::Utf16FromUtf8(text);
    MessageBoxW(nullptr, std::wstring(wide.begin(), wide.end()).c_str(), L"Tarvolin", MB_OK | MB_ICONSTOP);
}

void UseIdlePriority() { SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS); }

}  // namespace tarvo::windows

// Reading a regular file whole, with a size limit, through the wide-character
// Win32 calls (so that any path works), and the path helpers of win32_paths.h.
#include <windows.h>

#include <cstdint>

#include "kernel/file_limit.h"
#include "kernel/win32_paths.h"
#include "platform/regular_file.h"

namespace platform {
namespace win32files {

// Turns UTF-8 paths into wide ones for the Win32 calls, and system errors back into UTF-8 reasons.
// ReadRegularFile converts the path once, asks for its attributes, opens it, checks type and size
// on the handle, and then reads in chunks while the status is Ok. Once the file is open, every
// outcome passes through the one CloseHandle, and a status other than Ok empties bytes.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero, because the input length was given as -1: 0 is a
    // failure and 1 is an empty text.
    if (length <= 1) return std::string();
    std::string narrow(static_cast<size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring WidePath(const std::string& path) {
    std::wstring wide = Wide(path);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    // C:/a/b becomes \\?\C:\a\b, and //server/share/x becomes \\?\UNC\server\share\x. A relative
    // path, or one that has the prefix already, goes on without a new one.
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\' && wide.rfind(L"\\\\?\\", 0) != 0)
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return wide;
}

std::string ErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    // The system allocates the text, which is why LocalFree follows. IGNORE_INSERTS leaves marks
    // such as %1 in a message alone, since no arguments are passed for them.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length > 0 && text ? Utf8(text) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!result.empty() &&
           (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result;
}

std::string LastErrorText() { return ErrorText(GetLastError()); }

}  // namespace win32files

namespace {}  // namespace

bool IsRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32files::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileRead ReadRegularFile(const std::string& path, size_t limit, std::string& bytes, std::string& reason) {
    bytes.clear();
    reason.clear();
    const std::wstring wide = win32files::WidePath(path);
    // Folders are sorted out before the open, because CreateFileW without backup semantics refuses
    // a folder with an access error, which would hide the real reason.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // The code is taken before any other call can replace it, and serves both the reason and
        // the status.
        const DWORD error = GetLastError();
        reason = win32files::ErrorText(error);
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Failed;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        reason = "a folder, not a file";
        return FileRead::NotRegular;
    }
    // Sharing read, write and delete lets the open succeed while others have the file open for
    // writing, so its size may still change during the read.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        reason = win32files::ErrorText(error);
        // The file can vanish between the attribute query and the open, so Missing is possible
        // here too.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Failed;
    }
    FileRead status = FileRead::Ok;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        status = FileRead::NotRegular;
    } else if (!GetFileSizeEx(file, &size)) {
        reason = win32files::LastErrorText();
        status = FileRead::Failed;
    } else if (static_cast<uint64_t>(size.QuadPart) > limit) {
        reason = TooBigReason(limit);
        status = FileRead::TooBig;
    } else {
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    }
    char chunk[65536];
    while (status == FileRead::Ok) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            reason = win32files::LastErrorText();
            status = FileRead::Failed;
        } else if (got == 0) {
            // A successful read of zero bytes is the end of the file.
            break;
        } else if (got > limit - bytes.size()) {
            reason = TooBigReason(limit);  // it grew while it was read
            status = FileRead::TooBig;
        } else {
            bytes.append(chunk, got);
        }
    }
    CloseHandle(file);
    if (status != FileRead::Ok) bytes.clear();
    return status;
}

}  // namespace platform

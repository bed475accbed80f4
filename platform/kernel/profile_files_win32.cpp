// The profiles' file system on Windows: the lock is LockFileEx on a lock file
// beside the profile, the replacement ReplaceFileW (MoveFileExW for a file that
// is new) of a flushed temporary file in the same folder. Every path goes to
// the wide-character calls with the "\\?\" prefix, so long paths and user
// names outside the ANSI code page work.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/profile_files.h"
#include "platform/profile.h"
#include "platform/wide_text.h"

namespace platform::kernel {
namespace {

// ReplaceFileAtomically builds temporary names with this and RemoveStaleTemporaries searches for
// it, so both must keep using the same pattern: for "a.ini" the names begin with ".a.ini.tmp-".
constexpr char TempInfix[] = ".tmp-";

// wchar_t is 16 bits wide on Windows, so the UTF-16 units copy across one for one and surrogate
// pairs survive.
std::wstring Wide(const std::string& text) {
    std::u16string wide = Utf16FromUtf8(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const wchar_t* text) {
    std::u16string wide;
    for (const wchar_t* p = text; *p; ++p) wide += static_cast<char16_t>(*p);
    return Utf8FromUtf16(wide);
}

// The path as the wide calls take it: "\" between folders, and a full path
// with the prefix that lifts the 260-character limit.
std::wstring WidePath(const std::string& path) {
    // The prefix switches off the system's own path clean-up, "/" to "\" included, so the
    // separators must be changed before it is added. "C:/a/b.ini" becomes "\\?\C:\a\b.ini".
    std::wstring wide = Wide(path);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
    // A share needs the UNC form: "//server/share/x" becomes "\\?\UNC\server\share\x". A path that
    // already carries the prefix is left alone, so it is never added twice.
    if (wide.size() >= 2 && wide[0] == L'\\' && wide[1] == L'\\' && wide.rfind(L"\\\\?\\", 0) != 0)
        return L"\\\\?\\UNC\\" + wide.substr(2);
    // A relative path gets no prefix, because the system resolves it against the current folder
    // only without one.
    return wide;
}

// The system's text for an error code, without its line end.
std::string ErrorText(DWORD code) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
    // here, hence the cast below and the LocalFree. A code without a text gives "error N".
    wchar_t* text = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length > 0 && text ? Narrow(text) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!result.empty() &&
           (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result;
}

// Call this straight after the call that failed, since a later system call, even a successful
// CloseHandle, may overwrite the thread's error code.
std::string LastErrorText() { return ErrorText(GetLastError()); }

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so the bytes go out in parts of at most 1 MiB: 2.5 MiB
        // takes parts of 1, 1 and 0.5 MiB. done advances by what was really written, so a short
        // write is continued.
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, part, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

std::string EnvironmentFolder(const wchar_t* name) {
    wchar_t value[32768];
    DWORD length = GetEnvironmentVariableW(name, value, 32768);
    // For a value that does not fit, the call returns the size it needs, not a length, so a result
    // of 32768 or more means that the buffer holds nothing usable. Unset and empty variables both
    // give "".
    if (length == 0 || length >= 32768) return "";
    std::string folder = Narrow(value);
    // Trailing slashes go so that callers can append "/" and a name, but at least three characters
    // stay, which keeps a drive root such as "C:/" whole.
    for (char& c : folder)
        if (c == '\\') c = '/';
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    bytes.clear();
    reason.clear();
    const std::wstring wide = WidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
        reason = ErrorText(error);
        return ReadStatus::Failed;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        reason = "Is a directory";
        return ReadStatus::Failed;
    }
    // Sharing read, write and delete means that this read does not stop another process from
    // writing or replacing the file meanwhile.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
        reason = ErrorText(error);
        return ReadStatus::Failed;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        reason = "not a regular file";
        CloseHandle(file);
        return ReadStatus::Failed;
    }
    if (static_cast<uint64_t>(size.QuadPart) > MaxProfileBytes) {
        CloseHandle(file);
        reason = TooBigReason();
        return ReadStatus::TooBig;
    }
    // The size is only a hint for the allocation; the loop reads until ReadFile reports zero bytes
    // and checks the limit itself.
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    char chunk[65536];
    ReadStatus status = ReadStatus::Ok;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            reason = LastErrorText();
            status = ReadStatus::Failed;
            break;
        }
        if (got == 0) break;
        // The file may grow while it is read.
        if (got > MaxProfileBytes - bytes.size()) {
            reason = TooBigReason();
            status = ReadStatus::TooBig;
            break;
        }
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    // Bytes read before a failure are dropped, so the caller gets either the whole file or
    // nothing.
    if (status != ReadStatus::Ok) bytes.clear();
    return status;
}

std::string DefaultSettingsFolder(const std::string& name) {
    std::string folder = EnvironmentFolder(L"APPDATA");
    if (folder.empty()) {
        folder = EnvironmentFolder(L"USERPROFILE");
        if (folder.empty()) return "";
        folder += "/AppData/Roaming";
    }
    return folder + "/" + name;
}

bool MakeFolders(const std::string& path, std::string& reason) {
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (folder.empty()) {
        reason = ErrorText(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Past the drive ("C:/") or the share ("//server/share/") of the path.
    size_t from = 1;
    if (folder.size() >= 3 && folder[1] == ':') {
        from = 3;
    } else if (folder.rfind("//", 0) == 0) {
        from = folder.find('/', 2);
        from = from == std::string::npos ? folder.size() : folder.find('/', from + 1);
        if (from == std::string::npos) from = folder.size();
    }
    // Makes one level per pass, from the top down: "C:/a/b" gives "C:/a", then "C:/a/b". On the
    // last pass slash is npos, so substr takes the whole path and the loop ends before slash + 1
    // is computed.
    for (size_t slash = folder.find('/', from);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (!level.empty() && !CreateDirectoryW(WidePath(level).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            reason = LastErrorText();
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // ERROR_ALREADY_EXISTS is also what a plain file of that name gives, so the attributes decide
    // whether a folder is really there.
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    reason = attributes == INVALID_FILE_ATTRIBUTES ? LastErrorText() : "Not a directory";
    return false;
}

bool IsRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Takes either separator. A bare name gives ".", so that appending "/" and a name still leads to
// the current folder.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Waits until the lock is free, as LOCKFILE_FAIL_IMMEDIATELY is not passed. The constructor
// reports failure only through Held() and Reason(), so callers must check Held() before they touch
// the profile.
ProfileLock::ProfileLock(const std::string& lockPath) {
    HANDLE file = CreateFileW(WidePath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_reason = LastErrorText();
        return;
    }
    // Offset 0 and a length of one byte are the range that all holders contend for; the system
    // lets it lie past the end of an empty file. The destructor must unlock the same range.
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        m_reason = LastErrorText();
        CloseHandle(file);
        return;
    }
    m_handle = reinterpret_cast<intptr_t>(file);
    m_held = true;
}

ProfileLock::~ProfileLock() {
    if (!m_held) return;
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, 1, 0, &whole);
    CloseHandle(file);
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    const std::string prefix = "." + base + TempInfix;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(WidePath(folder + "/" + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    // The names are gathered first and deleted after the search is closed, so the folder does not
    // change under the enumeration.
    std::vector<std::string> stale;
    do {
        const std::string name = Narrow(found.cFileName);
        // The system's wildcard search also matches short 8.3 names, so the long name is checked
        // again before anything is deleted.
        if (name.rfind(prefix, 0) == 0) stale.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::string& name : stale) DeleteFileW(WidePath(folder + "/" + name).c_str());
}

bool WriteTarget(const std::string& path, std::string& target, std::string& reason) {
    // ReplaceFileW keeps a link or junction's target in its place.
    target = path;
    (void)reason;
    return true;
}

bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, bool stopBeforeReplacing,
                           std::string& reason) {
    const std::wstring wideTarget = WidePath(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
    if (existing) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            reason = "not a regular file";
            return false;
        }
        // A file made read-only stays unchanged, as on the 16-bit platform.
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            reason = "the file is read-only";
            return false;
        }
    }
    // The temporary file goes into the target's own folder, and so normally onto the same volume,
    // where taking the target's place is a rename and not a copy.
    const std::string folder = FolderOf(target);
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char tag[32];
        // Process id, low 16 bits of the tick count and attempt number, all in hex: process 0x1234
        // at tick 0x89AB on attempt 0 gives "123489ab00".
        std::snprintf(tag, sizeof tag, "%lx%04x%02x", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned>(GetTickCount() & 0xFFFF), attempt);
        temp = folder + "/." + BaseOf(target) + TempInfix + tag;
        file =
            CreateFileW(WidePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken is worth another attempt, which changes the tag. Any other
        // error, such as a missing folder, would come back each time.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = "cannot make a temporary file in " + folder + ": " + LastErrorText();
        return false;
    }
    // The flush comes before the replacement, so that the target's name does not come to stand for
    // data that a crash could still lose.
    bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
    DWORD writeError = GetLastError();
    // CloseHandle stands first in the condition so that it runs even after a failed write. The
    // handle was opened without sharing, so it must be closed before the file can be moved or
    // deleted.
    written = CloseHandle(file) && written;
    const std::wstring wideTemp = WidePath(temp);
    if (!written) {
        reason = ErrorText(writeError);
        DeleteFileW(wideTemp.c_str());
        return false;
    }
    if (stopBeforeReplacing) return false;
    // ReplaceFileW needs an existing target and carries its attributes and access rights over to
    // the new content. MoveFileExW serves a new file and is also the fallback when ReplaceFileW
    // fails; the file then keeps the temporary file's own attributes.
    bool replaced = existing && ReplaceFileW(wideTarget.c_str(), wideTemp.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!replaced)
        replaced =
            MoveFileExW(wideTemp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        // The error text is taken before DeleteFileW, which could overwrite the code.
        reason = LastErrorText();
        DeleteFileW(wideTemp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform::kernel

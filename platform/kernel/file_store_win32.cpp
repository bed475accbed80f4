// Files that the platform keeps, on Windows: the lock is LockFileEx on a lock
// file beside the profile, the replacement ReplaceFileW (MoveFileExW for a file
// that is new) of a flushed temporary file in the same folder. Paths go to the
// wide-character calls with the long-path prefix (win32_paths.h), so long paths
// and user names outside the ANSI code page work.
#include <windows.h>
// <windows.h> names ReplaceFileW ReplaceFile; file_store.h means its own.
#undef ReplaceFile

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/file_store.h"
#include "kernel/win32_paths.h"

namespace platform::kernel {
namespace {

using win32files::ErrorText;
using win32files::LastErrorText;
using win32files::WidePath;

constexpr char TempInfix[] = ".tmp-";

struct FileStoreState {
    bool crashBeforeRename{false};  // a test's switch (testing::CrashBeforeRename)
    std::string lastError;          // why the last MakeFolders or FileLock failed
};
FileStoreState fileStoreState;

// Parts of at most 1 MiB keep each size within the DWORD that WriteFile takes, and a short write
// is continued from where it stopped: 2.5 MiB goes out as 1, 1 and 0.5. Success with nothing
// written counts as a failure, or the loop would not end.
bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, size_t{1} << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, part, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

// A folder from the environment, with "/" between its folders.
std::string EnvironmentFolder(const wchar_t* name) {
    std::vector<wchar_t> value(32768);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size()) return "";
    std::string folder = win32files::Utf8(value.data());
    // Turned first, so that the trimming below sees every separator: "D:\Data\" becomes "D:/Data",
    // while "C:/" keeps its slash, since "C:" alone means the drive's current folder.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool Failed(const std::string& reason) {
    fileStoreState.lastError = reason;
    return false;
}

}  // namespace

std::string DefaultSettingsFolder(const std::string& name) {
    std::string folder = EnvironmentFolder(L"APPDATA");
    if (folder.empty()) {
        folder = EnvironmentFolder(L"USERPROFILE");
        if (folder.empty()) return "";
        folder += "/AppData/Roaming";
    }
    return folder + "/" + name;
}

// Nothing but ResetFileStore clears the reason, so it describes a failure only when read straight
// after one.
std::string LastFileStoreError() { return fileStoreState.lastError; }

bool MakeFolders(const std::string& path) {
    std::string folder = path;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.empty()) return Failed(ErrorText(ERROR_PATH_NOT_FOUND));
    // Past the drive ("C:/") or the share ("//server/share/") of the path.
    size_t from = 1;
    // For "C:/Users/me" the search starts at 3 and finds the slash at 8, so the folders tried are
    // "C:/Users" and then the whole path, not "C:".
    if (folder.size() >= 3 && folder[1] == ':') {
        from = 3;
    } else if (folder.rfind("//", 0) == 0) {
        const size_t server = folder.find('/', 2);
        from = server == std::string::npos ? folder.size() : folder.find('/', server + 1);
        if (from == std::string::npos) from = folder.size();
    }
    for (size_t slash = folder.find('/', from);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (!level.empty() && !CreateDirectoryW(WidePath(level).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return Failed(LastErrorText());
        if (slash == std::string::npos) break;
    }
    // CreateDirectoryW reports ERROR_ALREADY_EXISTS for a plain file of that name too, so the loop
    // alone does not prove that a folder is there.
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(LastErrorText());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Failed("not a folder");
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileLock::FileLock(const std::string& lockPath) {
    // Sharing is open so that a second process gets past CreateFileW and waits at the lock instead
    // of failing here.
    HANDLE file = CreateFileW(WidePath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Failed(LastErrorText());
        return;
    }
    OVERLAPPED whole{};
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until the other holder lets go. One byte at
    // offset 0 stands for the whole file, and the destructor must unlock the same range.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        Failed(LastErrorText());
        CloseHandle(file);
        return;
    }
    m_handle = reinterpret_cast<intptr_t>(file);
}

FileLock::~FileLock() {
    if (m_handle == -1) return;
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, 1, 0, &whole);
    CloseHandle(file);
}

// Called with the lock held, as WritePrivateProfileString does, since a temporary of a writer
// still at work has the same prefix. Names are gathered first and deleted once the search is
// closed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    const std::string prefix = "." + base + TempInfix;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(WidePath(folder + "/" + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> stale;
    do {
        const std::string name = win32files::Utf8(found.cFileName);
        // The search pattern also matches short 8.3 names, so the long name is checked again
        // before it is listed for deletion.
        if (name.rfind(prefix, 0) == 0) stale.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::string& name : stale) DeleteFileW(WidePath(folder + "/" + name).c_str());
}

bool WriteTarget(const std::string& path, std::string& target, std::string& reason) {
    // ReplaceFileW keeps a link's target in its place.
    (void)reason;
    target = path;
    return true;
}

// The target is touched only after the new bytes are written, flushed and closed in a temporary
// file. The test switch returns false with reason left untouched, and WritePrivateProfileString
// takes an empty reason as that deliberate stop.
bool ReplaceFile(const std::string& target, const std::string& bytes, std::string& reason) {
    const std::wstring wideTarget = WidePath(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const bool existing = attributes != INVALID_FILE_ATTRIBUTES;
    if (existing && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "not a regular file";
        return false;
    }
    // A file made read-only stays unchanged, as on the 16-bit platform.
    if (existing && (attributes & FILE_ATTRIBUTE_READONLY)) {
        reason = "the file is read-only";
        return false;
    }
    const std::string folder = FolderOf(target);
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char tag[40];
        // Process 0x1a2c at tick 0x00f3 on its first attempt gives "1a2c00f300". CREATE_NEW
        // refuses a name already taken, and the attempt number then makes the next one differ.
        std::snprintf(tag, sizeof tag, "%lx%04x%02x", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned>(GetTickCount() & 0xFFFF), attempt);
        temp = folder + "/." + BaseOf(target) + TempInfix + tag;
        file =
            CreateFileW(WidePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        reason = "cannot make a temporary file in " + folder + ": " + LastErrorText();
        return false;
    }
    bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
    // Kept now, because CloseHandle may overwrite it.
    const DWORD writeError = GetLastError();
    // CloseHandle stands first so that it runs after a failed write too; the file was opened
    // without sharing, so it must be closed before the rename.
    written = CloseHandle(file) && written;
    const std::wstring wideTemp = WidePath(temp);
    if (!written) {
        reason = ErrorText(writeError);
        DeleteFileW(wideTemp.c_str());
        return false;
    }
    // Fires once, and leaves the temporary file behind as a crash would, for
    // RemoveStaleTemporaries to find at the next write.
    if (fileStoreState.crashBeforeRename) {
        fileStoreState.crashBeforeRename = false;
        return false;
    }
    // ReplaceFileW needs an existing target and carries its attributes and access list over to the
    // new file; trouble in merging those does not fail the replacement.
    bool replaced = existing && ReplaceFileW(wideTarget.c_str(), wideTemp.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    // Reached for a new file and also when ReplaceFileW fails; the reason then comes from the move
    // alone.
    if (!replaced)
        replaced =
            MoveFileExW(wideTemp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        reason = LastErrorText();
        DeleteFileW(wideTemp.c_str());
        return false;
    }
    return true;
}

// Also switches off a pending CrashBeforeRename.
void ResetFileStore() { fileStoreState = FileStoreState{}; }

}  // namespace platform::kernel

namespace platform::testing {

void CrashBeforeRename(bool on) { kernel::fileStoreState.crashBeforeRename = on; }

}  // namespace platform::testing

// Atomic file storage for the profile files: the folder made on demand, an
// exclusive lock per file shared by every process of the platform, and a file
// replaced whole through a synced temporary file renamed over it, so that a
// reader never sees half of a write and a write that dies leaves the old file.
// (Reading a file whole is kernel_internal.h's ReadWholeFile.) One
// implementation per system: file_store.cpp (POSIX), file_store_win32.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace platform::kernel {

// The folder of an application's settings when the program names none: on
// POSIX $XDG_CONFIG_HOME/NAME, else ~/.config/NAME; on Windows %APPDATA%/NAME.
// "" when the system tells no home.
std::string DefaultSettingsFolder(const std::string& name);

// The system's reason why the last MakeFolders or FileLock failed.
std::string LastFileStoreError();

// mkdir -p, each level it creates with mode 0700; true when `folder` is a folder.
bool MakeFolders(const std::string& folder);

// The folder part of a path ("." for none, "/" for the root), and the last part.
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);

// The exclusive lock that serialises read-modify-write of one file between
// processes, on the lock file `lockPath` (made with mode 0600, never reached
// through a symbolic link); released when the object goes.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_handle != -1; }

private:
    intptr_t m_handle{-1};  // a descriptor, or a Windows file handle
};

// Removes the temporary files of `base` in `folder` that a write left when it
// died before its rename; called only under the file's lock.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base);

// The file that a write of path replaces: path itself, or the file that a
// symbolic link at path points at. false with reason when the link leads nowhere.
bool WriteTarget(const std::string& path, std::string& target, std::string& reason);

// Replaces the file target by bytes through a synced temporary file renamed
// over it, keeping its owner's permissions (those of the group and of others
// go: the files hold settings, and settings may hold a password) and, where it
// may, its owner; a read-only or
// irregular file is left alone. false with reason when it was not replaced
// (reason empty when a test's CrashBeforeRename stopped it).
bool ReplaceFile(const std::string& target, const std::string& bytes, std::string& reason);

// Forgets the test switches (at the platform's shutdown).
void ResetFileStore();

}  // namespace platform::kernel

// The file system under the private profile files, one implementation per
// system (profile_files_posix.cpp, profile_files_win32.cpp): where a program's
// settings live by default, folders, the lock beside a file, and the atomic
// replacement of a file. Paths are UTF-8 with "/" between folders.
#pragma once

#include <cstdint>
#include <string>

namespace platform::kernel {

// Files that the platform reads whole (profiles, help files).
enum class ReadStatus { Ok, Missing, TooBig, Failed };
// Reads a regular file of at most 4 MiB whole (TooBig, and nothing kept, for a
// larger one); a FIFO or device is never read. reason says why a read failed.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason);
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes);

// The folder of an application's settings when the program names none: on
// POSIX $XDG_CONFIG_HOME/NAME, else ~/.config/NAME; on Windows %APPDATA%\NAME.
// "" when the system tells no home.
std::string DefaultSettingsFolder(const std::string& name);

// Makes the folder and those above it, private to the user where the system
// has modes; reason says why it failed.
bool MakeFolders(const std::string& folder, std::string& reason);
// Whether a regular file (not a folder, device or pipe) is at path.
bool IsRegularFile(const std::string& path);
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);

// The exclusive lock that serialises read-modify-write of one profile file
// between processes, on a lock file beside it; released when the object goes.
class ProfileLock {
public:
    explicit ProfileLock(const std::string& lockPath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool Held() const { return m_held; }
    // Why the lock could not be had.
    const std::string& Reason() const { return m_reason; }

private:
    intptr_t m_handle{-1};
    bool m_held{false};
    std::string m_reason;
};

// Temporary files are made only under the lock, so one found while holding the
// lock was left by a write that died before its rename: removes those of base.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base);
// The file that a write of path replaces: path itself, or the file that a
// symbolic link at path points at. false with reason when the link leads nowhere.
bool WriteTarget(const std::string& path, std::string& target, std::string& reason);
// Replaces the file target by bytes through a synced temporary file that takes
// its place in one step; a read-only file stays unchanged. With
// stopBeforeReplacing the temporary file is left behind, as by a crash (tests).
// reason says why it failed (empty for the stop).
bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, bool stopBeforeReplacing,
                           std::string& reason);

// The reason given for a file larger than MaxProfileBytes.
std::string TooBigReason();

}  // namespace platform::kernel

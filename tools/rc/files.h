// Reading the files a script names and writing the compiler's output, and the
// paths between them.
#pragma once

#include <cstddef>
#include <string>

namespace rc {

// No script, header or resource file is larger than this.
inline constexpr size_t MaxInputBytes = 16u * 1024u * 1024u;

enum class ReadStatus { Ok, Missing, Refused };

// Reads a regular file of at most MaxInputBytes whole (platform::ReadRegularFile).
// Missing when there is nothing of that name; Refused, with reason ("not a
// regular file", "a folder, not a file", "larger than 16 MiB", or the system's
// reason), for anything else that cannot be read.
ReadStatus ReadRegularFile(const std::string& path, std::string& contents, std::string& reason);
// The same, true only for Ok.
bool ReadWholeFile(const std::string& path, std::string& contents);
bool FileExists(const std::string& path);

// Writes contents to path through a temporary file in the same folder renamed
// over it, so that a failed run never leaves a half-written file. path must be
// missing, a regular file, or a symbolic link to a regular file (that file is
// replaced and the link kept); anything else (a folder, a FIFO, a device, a
// link to one or to nothing) is refused. false with reason when not written.
bool WriteRegularFile(const std::string& path, const std::string& contents, std::string& reason);

// The folder part of a path ("" for none), and a relative path joined to a folder.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& path);

}  // namespace rc

// Reading a regular file whole, with a size limit: the settings files, the
// help files, and the inputs of the asset tools. Plain POSIX in a library of
// its own (platform_regular_file), so that the tools use it without the platform.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class FileRead {
    Ok,
    Missing,     // nothing of that name (or a path through a file, ENOTDIR)
    NotRegular,  // a folder, a FIFO, a device: never opened for a blocking read
    TooBig,      // larger than the limit, or grew past it while it was read
    Failed,      // the system's reason (no permission, a read error)
};

// Reads the regular file at `path` whole into `bytes` when it holds at most
// `limit` bytes; nothing of it is kept otherwise. `reason` says why not, in one
// set of texts: the system's own for Missing and Failed, "a folder, not a
// file", "not a regular file", "larger than N MiB" (N = limit in whole MiB,
// else "larger than N bytes"). Interrupted calls are retried; the descriptor is
// closed on exec.
FileRead ReadRegularFile(const std::string& path, size_t limit, std::string& bytes, std::string& reason);

// Whether a regular file (not a folder, a FIFO or a device) is at path.
bool IsRegularFile(const std::string& path);

}  // namespace platform

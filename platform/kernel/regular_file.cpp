// Reading a regular file whole, with a size limit.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "kernel/file_limit.h"

namespace platform {
namespace {

// Reads a whole file in four steps: open, check type and size on the open descriptor, read in
// chunks, close. The checks set a status that decides whether the read loop runs at all, and a
// result other than Ok leaves bytes empty. The open uses O_NONBLOCK so that a FIFO without a
// writer reaches the type check instead of hanging.
int OpenForReading(const char* path) {
    int fd;
    do fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileRead ReadRegularFile(const std::string& path, size_t limit, std::string& bytes, std::string& reason) {
    bytes.clear();
    reason.clear();
    const int fd = OpenForReading(path.c_str());
    if (fd < 0) {
        reason = std::strerror(errno);
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    struct stat info {};
    FileRead status = FileRead::Ok;
    // fstat asks the descriptor, not the path, so the checks and the reads concern the same file
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        status = FileRead::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        status = FileRead::NotRegular;
    } else if (static_cast<uint64_t>(info.st_size) > limit) {
        reason = TooBigReason(limit);
        status = FileRead::TooBig;
    } else {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    char chunk[65536];
    // bytes never grows past limit, so limit - bytes.size() cannot wrap: with a limit of 10 and 8
    // bytes held, a chunk of 3 ends in TooBig.
    while (status == FileRead::Ok) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            status = FileRead::Failed;
        } else if (got == 0) {
            break;
        } else if (static_cast<size_t>(got) > limit - bytes.size()) {
            reason = TooBigReason(limit);  // it grew while it was read
            status = FileRead::TooBig;
        } else {
            bytes.append(chunk, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    if (status != FileRead::Ok) bytes.clear();
    return status;
}

}  // namespace platform

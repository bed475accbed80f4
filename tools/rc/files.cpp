// Files of a resource script: reading them whole, writing the output, and
// joining their paths.
#include "files.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/regular_file.h"

namespace rc {

namespace {

// Moves whole files between disk and strings for the compiler, reporting failure through a result
// and mostly a reason text. Reading delegates to the platform reader and narrows its outcomes.
// Writing finds the real target, fills a temporary file beside it and renames that over the target
// as the last step, so a failure before then leaves the old contents in place. The path helpers
// work on the spelling of a path alone.
std::string Describe(int error) { return std::strerror(error); }

}  // namespace

ReadStatus ReadRegularFile(const std::string& path, std::string& contents, std::string& reason) {
    switch (platform::ReadRegularFile(path, MaxInputBytes, contents, reason)) {
    case platform::FileRead::Ok: return ReadStatus::Ok;
    case platform::FileRead::Missing: return ReadStatus::Missing;
    // These three outcomes share Refused, and only reason tells them apart. Missing stays separate
    // because main lets a missing input through for the compiler to report.
    case platform::FileRead::NotRegular:
    case platform::FileRead::TooBig:
    case platform::FileRead::Failed: break;
    }
    return ReadStatus::Refused;
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::string reason;
    return ReadRegularFile(path, contents, reason) == ReadStatus::Ok;
}

bool FileExists(const std::string& path) {
    // With an error code, a path that cannot be examined counts as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool WriteRegularFile(const std::string& path, const std::string& contents, std::string& reason) {
    std::string target = path;
    struct stat info {};
    bool existing = false;
    // lstat looks at the link itself; stat would follow it and hide that path is a link.
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            std::error_code ec;
            std::filesystem::path resolved = std::filesystem::canonical(path, ec);
            if (ec) {
                reason = "a symbolic link to a file that cannot be reached (" + ec.message() + ")";
                return false;
            }
            // Renaming over path would replace the link, so from here on the work is done on the
            // file it leads to. The second stat refills info, which still described the link, for
            // the type check and the mode below.
            target = resolved.string();
            if (::stat(target.c_str(), &info) != 0) {
                reason = Describe(errno);
                return false;
            }
        }
        if (!S_ISREG(info.st_mode)) {
            reason = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
            return false;
        }
        existing = true;
    } else if (errno != ENOENT) {
        reason = Describe(errno);
        return false;
    }

    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // A bare file name has no folder part, and there is nothing to create.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            reason = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    // For "out/a.cpp" this gives "out/.a.cpp.tmp-XXXXXX". Staying in the target's folder keeps
    // both names on one file system, which rename needs.
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                          std::filesystem::path(target).filename().string() + ".tmp-XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, terminated buffer; rename and
    // unlink later use the name left there.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reason = "cannot make a temporary file beside it: " + Describe(errno);
        return false;
    }
    // A rewritten file keeps its mode; a new one gets what the umask leaves of 0666.
    mode_t mode = existing ? (info.st_mode & 07777) : 0;
    if (!existing) {
        // The umask can only be read by setting it, hence the second call to put it back. A mask
        // of 022 gives mode 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = ::fchmod(fd, mode) == 0;
    // write may take only part of the data, so the loop resumes at done until the whole text is
    // out.
    for (size_t done = 0; written && done < contents.size();) {
        ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            written = false;
        else
            done += static_cast<size_t>(wrote);
    }
    // Saved before close and unlink, which can change errno. An earlier write error wins over a
    // close error.
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (written && ::rename(name.data(), target.c_str()) != 0) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(name.data());
        reason = Describe(writeError);
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::string JoinPath(const std::string& folder, const std::string& path) {
    // An absolute path ignores the folder; this return leaves the spelling untouched, while a
    // joined path is normalized: "res" and "../a.ico" give "a.ico".
    if (folder.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(folder) / path).lexically_normal().string();
}

}  // namespace rc

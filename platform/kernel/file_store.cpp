// Files that the platform keeps: read whole with a size limit, and replaced
// atomically (a synced temporary file renamed over the old one) under an
// exclusive lock shared by every process of the platform.
#include "kernel/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel_internal.h"
#include "platform/profile.h"
#include "platform/regular_file.h"

namespace platform::kernel {
namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t NewFileMode = 0600;
constexpr char TempInfix[] = ".tmp-";

struct FileStoreState {
    bool crashBeforeRename{false};  // a test's switch (testing::CrashBeforeRename)
};
FileStoreState fileStoreState;

int RetryOpen(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = RetryOpen(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string DefaultSettingsFolder(const std::string& name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + name;
    std::string user;
    const char* userHome = std::getenv("HOME");
    if (userHome && userHome[0]) {
        user = userHome;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        char scratch[4096];
        if (::getpwuid_r(::getuid(), &entry, scratch, sizeof scratch, &found) == 0 && found && found->pw_dir)
            user = found->pw_dir;
    }
    if (user.empty()) return "";
    return user + "/.config/" + name;
}

std::string LastFileStoreError() { return std::strerror(errno); }

// mkdir -p, each level it creates with mode 0700.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string level = folder.substr(0, slash);
        if (!level.empty() && ::mkdir(level.c_str(), FolderMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileLock::FileLock(const std::string& lockPath) {
    // A symbolic link here is refused: following it would create or lock
    // whatever file it names.
    const int fd = RetryOpen(lockPath.c_str(), O_RDWR | O_CREAT | O_NOCTTY | O_NOFOLLOW, NewFileMode);
    if (fd < 0) return;
    int result;
    do result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return;
    }
    m_handle = fd;
}

FileLock::~FileLock() {
    if (m_handle != -1) ::close(static_cast<int>(m_handle));
}

// Temporary files are made only under the lock, so one found while holding the
// lock was left by a write that died before its rename.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    std::string prefix = "." + base + TempInfix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) stale.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : stale) ::unlink((folder + "/" + name).c_str());
}

// The file that a write of path replaces: path itself, or the file that a
// symbolic link at path points at. false with reason when the link leads nowhere.
bool WriteTarget(const std::string& path, std::string& target, std::string& reason) {
    target = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            reason = std::string("the symbolic link leads nowhere: ") + std::strerror(errno);
            return false;
        }
        target = resolved;
    }
    return true;
}

// Replaces the file target by bytes through a synced temporary file renamed
// over it; reason says why it failed.
bool ReplaceFile(const std::string& target, const std::string& bytes, std::string& reason) {
    struct stat info {};
    mode_t mode = NewFileMode;
    bool existing = ::stat(target.c_str(), &info) == 0;
    if (existing) {
        if (!S_ISREG(info.st_mode)) {
            reason = "not a regular file";
            return false;
        }
        // A file made read-only stays unchanged, as on the 16-bit platform; the
        // rename would otherwise replace it behind its mode's back.
        if ((info.st_mode & S_IWUSR) == 0) {
            reason = "the file is read-only";
            return false;
        }
        if (::access(target.c_str(), W_OK) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        // Settings may hold a password: a rewritten file keeps its owner's
        // permissions and loses those of the group and of others.
        mode = info.st_mode & 07700;
    }

    std::string folder = FolderOf(target);
    std::string temp = folder + "/." + BaseOf(target) + TempInfix + "XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reason = "cannot make a temporary file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    // The new file keeps the old one's owner where this process may give it;
    // where it may not, the file becomes this process's own like any new file.
    if (existing && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        errno = 0;
    }
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int writeError = errno;
    written = (::close(fd) == 0) && written;
    if (!written) {
        reason = std::strerror(writeError != 0 ? writeError : errno);
        ::unlink(name.data());
        return false;
    }
    if (fileStoreState.crashBeforeRename) {
        fileStoreState.crashBeforeRename = false;
        return false;
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        ::unlink(name.data());
        return false;
    }
    SyncFolder(folder);
    return true;
}

void ResetFileStore() { fileStoreState = FileStoreState{}; }

}  // namespace platform::kernel

namespace platform::testing {

void CrashBeforeRename(bool on) { kernel::fileStoreState.crashBeforeRename = on; }

}  // namespace platform::testing

// Private profile files: where they live, reading them, and rewriting them
// atomically under a lock shared by every process of the platform.
#include "platform/profile.h"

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
#include "kernel/profile_text.h"
#include "platform/application.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

constexpr size_t MaxFileNameLength = 255;
constexpr mode_t FolderMode = 0700;
constexpr mode_t NewFileMode = 0600;
constexpr char TempInfix[] = ".tmp-";

// An entry that reads see in place of the file's, for one run.
struct ProfileOverride {
    std::string file, section, key, value;
};

struct ProfileState {
    bool crashBeforeRename{false};
    std::vector<std::string> toldProblems;
    std::vector<ProfileOverride> overrides;
};
ProfileState profileState;

int RetryOpen(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The problem handler is the program's; the set of problems already told is
// the run's.
ProfileProblemHandler problemHandler = nullptr;

void TellProblem(const std::string& path, const std::string& reason, bool writing) {
    std::string key = (writing ? "w " : "r ") + path + ": " + reason;
    for (const std::string& told : profileState.toldProblems)
        if (told == key) return;
    profileState.toldProblems.push_back(key);
    if (problemHandler) problemHandler(ProfileProblem{path, reason, writing});
}

std::string TooBigReason() {
    return "the file is larger than " + std::to_string(MaxProfileBytes / (1024 * 1024)) + " MiB";
}

}  // namespace

// Reads a regular file whole; one over MaxProfileBytes is refused (TooBig) and
// nothing of it is kept. A FIFO or device under the name is never opened for
// blocking reads. reason says why a read failed.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    bytes.clear();
    reason.clear();
    int fd = RetryOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        reason = std::strerror(errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (static_cast<uint64_t>(info.st_size) > MaxProfileBytes) {
        ::close(fd);
        reason = TooBigReason();
        return ReadStatus::TooBig;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    ReadStatus status = ReadStatus::Ok;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            status = ReadStatus::Failed;
            break;
        }
        if (got == 0) break;
        // The file may grow while it is read.
        if (static_cast<size_t>(got) > MaxProfileBytes - bytes.size()) {
            reason = TooBigReason();
            status = ReadStatus::TooBig;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (status != ReadStatus::Ok) bytes.clear();
    return status;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes) {
    std::string reason;
    return ReadWholeFile(path, bytes, reason);
}

namespace {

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

void SyncFolder(const std::string& folder) {
    int fd = RetryOpen(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

// The exclusive lock that serialises read-modify-write of one profile file
// between processes; released when the object goes.
class ProfileLock {
public:
    explicit ProfileLock(const std::string& lockPath) {
        m_fd = RetryOpen(lockPath.c_str(), O_RDWR | O_CREAT | O_NOCTTY, NewFileMode);
        if (m_fd < 0) return;
        int result;
        do result = ::flock(m_fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ProfileLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd{-1};
};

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
        mode = info.st_mode & 07777;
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
    if (profileState.crashBeforeRename) {
        profileState.crashBeforeRename = false;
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

}  // namespace

std::string LowerFileName(const char* file) {
    std::string name(file);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool ValidFileName(const char* file) {
    if (file == nullptr || IS_INTRESOURCE(file)) return false;
    size_t length = std::strlen(file);
    if (length == 0 || length > MaxFileNameLength) return false;
    if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) return false;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':' || static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

namespace {

// Texts passed as MAKEINTRESOURCE values are not texts; treat them as absent.
const char* TextOrNull(const char* text) { return text != nullptr && IS_INTRESOURCE(text) ? nullptr : text; }

// Reads the file into a ProfileText; a missing, unreadable or oversized file
// reads as empty, and the last two are told to the program.
ProfileText ReadProfile(const char* file) {
    std::string path = SettingsPath(file);
    std::string bytes;
    std::string reason;
    if (!path.empty()) {
        ReadStatus status = ReadWholeFile(path, bytes, reason);
        if (status == ReadStatus::Failed || status == ReadStatus::TooBig) TellProblem(path, reason, false);
    }
    ProfileText text(std::move(bytes));
    if (!ValidFileName(file)) return text;
    for (const ProfileOverride& entry : profileState.overrides)
        if (LowerFileName(file) == entry.file) text.Set(entry.section.c_str(), entry.key.c_str(), entry.value.c_str());
    return text;
}

int16_t CopyCut(const std::string& text, LPSTR buffer, int16_t capacity) {
    size_t length = text.size();
    if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

// Names one after the other, each zero-terminated, with one more zero at the
// end. When they do not fit, the list is cut, still ends in two zeros, and the
// result is capacity - 2, as on the 16-bit platform.
int16_t CopyNameList(const std::vector<std::string>& names, LPSTR buffer, int16_t capacity) {
    if (capacity < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t room = static_cast<size_t>(capacity) - 1;  // the final zero is always kept
    size_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > room) {
            size_t part = room - used;
            std::memcpy(buffer + used, name.data(), part);
            buffer[capacity - 2] = '\0';
            buffer[capacity - 1] = '\0';
            return static_cast<int16_t>(capacity - 2);
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return static_cast<int16_t>(used);
}

}  // namespace

void ShutdownProfiles() { profileState = ProfileState{}; }

}  // namespace platform::kernel

namespace platform {

std::string DescribeProfileProblem(const ProfileProblem& problem) {
    if (problem.writing) return "cannot write " + problem.path + ": " + problem.reason + "; it was not changed";
    return "cannot read " + problem.path + ": " + problem.reason + "; it counts as missing";
}

void SetProfileProblemHandler(ProfileProblemHandler handler) { kernel::problemHandler = handler; }

std::string SettingsFolder() {
    const Application& application = CurrentApplication();
    if (!application.settingsFolder.empty()) return application.settingsFolder;
    if (application.name.empty()) return "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + application.name;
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
    return user + "/.config/" + application.name;
}

bool OverrideProfileEntry(const char* file, const char* section, const char* key, const char* value) {
    using namespace kernel;
    if (!ValidFileName(file) || !ProfileText::ValidSection(section) || !ProfileText::ValidKey(key) ||
        !ProfileText::ValidValue(value))
        return false;
    profileState.overrides.push_back(ProfileOverride{LowerFileName(file), section, key, value});
    return true;
}

std::string SettingsPath(const char* file) {
    if (!kernel::ValidFileName(file)) return "";
    std::string folder = SettingsFolder();
    if (folder.empty()) return "";
    return folder + "/" + kernel::LowerFileName(file);
}

}  // namespace platform

namespace platform::testing {

void CrashBeforeRename(bool on) { kernel::profileState.crashBeforeRename = on; }

}  // namespace platform::testing

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file) {
    using platform::kernel::TextOrNull;
    section = TextOrNull(section);
    key = TextOrNull(key);
    std::string value;
    if (section == nullptr || key == nullptr || !platform::kernel::ReadProfile(file).Find(section, key, value))
        return static_cast<UINT>(defaultValue);
    // An optional sign, then decimal digits up to the first other character,
    // taken modulo 2^16 as the 16-bit platform's arithmetic does; no digits at
    // all gives the default.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t result = 0;
    size_t digitsStart = i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = (result * 10 + static_cast<uint32_t>(value[i] - '0')) & 0xFFFF;
    if (i == digitsStart) return static_cast<UINT>(defaultValue);
    if (negative) result = (0x10000 - result) & 0xFFFF;
    return static_cast<UINT>(result);
}

int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t capacity,
                                LPCSTR file) {
    using platform::kernel::TextOrNull;
    if (buffer == nullptr || capacity <= 0) return 0;
    section = TextOrNull(section);
    key = TextOrNull(key);
    defaultValue = TextOrNull(defaultValue);
    if (platform::SettingsPath(file).empty())
        return platform::kernel::CopyCut(defaultValue ? defaultValue : "", buffer, capacity);
    platform::kernel::ProfileText text = platform::kernel::ReadProfile(file);
    if (section == nullptr) return platform::kernel::CopyNameList(text.Sections(), buffer, capacity);
    if (key == nullptr) return platform::kernel::CopyNameList(text.Keys(section), buffer, capacity);
    std::string value;
    if (!text.Find(section, key, value)) value = defaultValue ? defaultValue : "";
    return platform::kernel::CopyCut(value, buffer, capacity);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    using namespace platform::kernel;
    section = TextOrNull(section);
    key = TextOrNull(key);
    value = TextOrNull(value);
    if (!ProfileText::ValidSection(section)) return FALSE;
    if (key != nullptr && !ProfileText::ValidKey(key)) return FALSE;
    if (key != nullptr && value != nullptr && !ProfileText::ValidValue(value)) return FALSE;
    std::string path = platform::SettingsPath(file);
    if (path.empty()) return FALSE;
    std::string folder = platform::SettingsFolder();

    // Deleting from a file that is not there changes nothing and needs no folder.
    std::string bytes;
    std::string reason;
    if (value == nullptr && ReadWholeFile(path, bytes, reason) == ReadStatus::Missing) return TRUE;

    auto fail = [&](const std::string& why) {
        TellProblem(path, why, true);
        return FALSE;
    };
    if (!MakeFolders(folder)) return fail("cannot make the folder " + folder + ": " + std::strerror(errno));
    ProfileLock lock(path + ".lock");
    if (!lock.Held()) return fail("cannot lock " + path + ".lock: " + std::strerror(errno));
    std::string target;
    if (!WriteTarget(path, target, reason)) return fail(reason);
    RemoveStaleTemporaries(FolderOf(target), BaseOf(target));
    ReadStatus status = ReadWholeFile(path, bytes, reason);
    if (status == ReadStatus::TooBig || status == ReadStatus::Failed) return fail(reason);

    ProfileText text(std::move(bytes));
    bool changed = key == nullptr     ? text.RemoveSection(section)
                   : value == nullptr ? text.RemoveKey(section, key)
                                      : text.Set(section, key, value);
    if (!changed) return TRUE;
    // A file that the next read would refuse is not written.
    if (text.Bytes().size() > platform::MaxProfileBytes)
        return fail("the file would become larger than " + std::to_string(platform::MaxProfileBytes / (1024 * 1024)) +
                    " MiB");
    if (ReplaceFile(target, text.Bytes(), reason)) return TRUE;
    // A write stopped on purpose by a test has no problem to tell.
    return reason.empty() ? FALSE : fail(reason);
}

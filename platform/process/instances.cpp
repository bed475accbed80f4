// Instance registration through lock files in a private runtime folder.
#include "platform/instances.h"

#include "platform/application.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct InstanceState {
    int lockFd{-1};
    std::string lockPath;
};
InstanceState instanceState;

// The runtime folder, created private to this user; refused when it exists but
// belongs to someone else or is open to others (a shared /tmp is untrusted).
bool RuntimeFolder(std::string& folder, std::string& error) {
    const Application& application = CurrentApplication();
    if (!application.runtimeFolder.empty()) {
        folder = application.runtimeFolder;
    } else if (application.name.empty()) {
        error = "the program has not named itself, so it has no runtime folder";
        return false;
    } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        folder = std::string(xdg) + "/" + application.name;
    } else {
        folder = "/tmp/" + application.name + "-" + std::to_string(getuid());
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
        error = folder + " belongs to another user or is open to others";
        return false;
    }
    return true;
}

// The scope as part of a file name: "@" and the scope with every character but
// letters and digits as "_" and its bytes in hex ("@_3a0" for ":0"), so that no
// two scopes share a name and no scope's name begins another's.
std::string ScopeTag(const std::string& scope) {
    if (scope.empty()) return "";
    static const char hex[] = "0123456789abcdef";
    std::string tag = "@";
    for (unsigned char c : scope) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            tag += static_cast<char>(c);
        } else {
            tag += '_';
            tag += hex[c >> 4];
            tag += hex[c & 15];
        }
    }
    return tag;
}

}  // namespace

InstanceCheck RegisterRunningInstance(const char* moduleName, const std::string& scope) {
    InstanceCheck check;
    std::string folder;
    if (!RuntimeFolder(folder, check.error)) return check;
    std::string prefix = std::string(moduleName) + ScopeTag(scope) + ".";

    // One registration at a time: the folder's guard lock.
    std::string guardPath = folder + "/" + moduleName + ".guard";
    int guard = open(guardPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (guard < 0 || flock(guard, LOCK_EX) != 0) {
        check.error = "cannot lock " + guardPath + ": " + std::strerror(errno);
        if (guard >= 0) close(guard);
        return check;
    }

    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.rfind(prefix, 0) != 0 || name.size() < 5 || name.compare(name.size() - 5, 5, ".lock") != 0)
                continue;
            std::string path = folder + "/" + name;
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                check.otherRunning = true;  // held: that instance is alive
            } else {
                unlink(path.c_str());  // left by an instance that is gone
            }
            close(fd);
        }
        closedir(dir);
    }

    std::string path = folder + "/" + prefix + std::to_string(getpid()) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        UnregisterRunningInstance();
        instanceState.lockFd = fd;
        instanceState.lockPath = path;
        check.registered = true;
    } else {
        check.error = "cannot lock " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
    }
    flock(guard, LOCK_UN);
    close(guard);
    return check;
}

void UnregisterRunningInstance() {
    if (instanceState.lockFd < 0) return;
    unlink(instanceState.lockPath.c_str());
    close(instanceState.lockFd);
    instanceState = InstanceState{};
}

}  // namespace platform

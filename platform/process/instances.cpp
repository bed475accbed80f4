// Instance registration through lock files in a private runtime folder.
#include "platform/instances.h"

#include "platform/application.h"
#include "process/scope_tag.h"

#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/socket.h>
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

// Makes folder (mode 0700) when it is missing and checks that it is a folder
// of this user's that nobody else may enter; a shared /tmp is untrusted. A
// folder of this user's that is open to others is refused, not tightened: its
// mode was someone's choice.
bool PrivateFolder(const std::string& folder, std::string& error) {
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

// The runtime folder: the one the program was given, else NAME in
// $XDG_RUNTIME_DIR, else (when that is unset, not an absolute path, missing or
// not writable) /tmp/NAME-UID, each created private to this user.
bool RuntimeFolder(std::string& folder, std::string& error) {
    const Application& application = CurrentApplication();
    if (!application.runtimeFolder.empty()) {
        folder = application.runtimeFolder;
        return PrivateFolder(folder, error);
    }
    if (application.name.empty()) {
        error = "the program has not named itself, so it has no runtime folder";
        return false;
    }
    std::string runtimeError;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        folder = std::string(xdg) + "/" + application.name;
        if (PrivateFolder(folder, runtimeError)) return true;
    }
    folder = "/tmp/" + application.name + "-" + std::to_string(getuid());
    if (PrivateFolder(folder, error)) return true;
    if (!runtimeError.empty()) error = runtimeError + "; " + error;
    return false;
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

std::string XServerScope(const std::string& display) {
    // [protocol/]host:number[.screen]; "host::number" is DECnet.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    const size_t dot = display.find('.', colon);
    const std::string number =
        display.substr(colon + 1, dot == std::string::npos ? std::string::npos : dot - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return display;
    // A full socket path (as launchd hands out) is the socket itself.
    if (display[0] == '/') return display.substr(0, dot);
    std::string host = display.substr(0, colon);
    std::string protocol;
    if (size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host.erase(0, slash + 1);
    }
    const std::string decimal = std::to_string(std::stoul(number.substr(0, 9)));
    if (host.empty() || host == "unix" || protocol == "unix" || protocol == "local")
        return "/tmp/.X11-unix/X" + decimal;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = protocol == "inet6" ? AF_INET6 : protocol == "inet" ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string address = host;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
        char text[NI_MAXHOST];
        if (getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            address = text;
        freeaddrinfo(found);
    }
    return "tcp " + address + " " + decimal;
}

}  // namespace platform

// Running instances of a module across processes. Each process that runs a
// module holds a lock on a file of its own in the application's runtime folder
// (the folder it was given, else $XDG_RUNTIME_DIR/NAME, else /tmp/NAME-UID when
// $XDG_RUNTIME_DIR is unset, relative, missing or not writable, NAME being the
// application's name: platform/application.h), made with mode 0700 and refused
// unless it is this user's and closed to others; a lock
// that is held means a live instance, so nothing stale survives a crash.
#pragma once

#include <string>

namespace platform {

struct InstanceCheck {
    bool registered{false};    // this process now counts as an instance
    bool otherRunning{false};  // another process ran the module already
    std::string error;         // why registering failed, when it did
};

// Registers this process as an instance of `moduleName` within `scope` (for
// example the display it shows on; "" for one scope of its own) and tells
// whether another live process had registered first in the same scope. The
// check and the registration are one step, so two processes starting together
// cannot both miss each other.
InstanceCheck RegisterRunningInstance(const char* moduleName, const std::string& scope = "");
// Ends this process's registration (also done by the system when it exits).
void UnregisterRunningInstance();

// The X server that an X display name reaches, as one scope for
// RegisterRunningInstance, so that every spelling of one server is one scope
// and the screen number does not count. A local display (":47", "unix:47",
// "unix/:47", ":47.1") is its socket, "/tmp/.X11-unix/X47"; a display over the
// network ("host:47", "tcp/host:47") is the host's address and the display
// number ("tcp 127.0.0.1 47"), the host name looked up as Xlib would. A name
// that is not an X display name ("", no display number) is returned as it is.
std::string XServerScope(const std::string& display);

}  // namespace platform

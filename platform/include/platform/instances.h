// Running instances of a module across processes. Each process that runs a
// module holds a lock on a file of its own in the application's runtime folder
// (the folder it was given, else $XDG_RUNTIME_DIR/NAME, else /tmp/NAME-UID, NAME
// being the application's name: platform/application.h); a lock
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

}  // namespace platform

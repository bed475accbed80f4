// Who the platform runs for. The program names itself once at start; the
// platform derives from that name the folders it keeps for it, and never knows
// more of the program than this.
#pragma once

#include <string>

namespace platform {

struct Application {
    // Short name of the program's folders: $XDG_CONFIG_HOME/NAME (or
    // ~/.config/NAME) for the settings, $XDG_RUNTIME_DIR/NAME (or /tmp/NAME-UID)
    // for the instance locks. Letters, digits, '-', '_' and '.'; not "." or "..".
    std::string name;
    // The settings folder itself, when the program was told one (its users'
    // override); empty: derived from the name.
    std::string settingsFolder;
    // The runtime folder of the instance check itself, when the program was told
    // one; empty: derived from the name.
    std::string runtimeFolder;
};

// Replaces the application the platform serves; false (and nothing changed) for
// a name that cannot be a folder name. Works without Start and outlives Stop.
bool SetApplication(const Application& application);
// The application set last; an empty name until one is set, and then no folder
// can be derived (the settings folder is "" unless given outright).
const Application& CurrentApplication();

}  // namespace platform

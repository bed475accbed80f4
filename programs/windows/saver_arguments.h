// The command line that Windows gives a screen saver: "/s" runs it, "/c" or
// "/c:HWND" opens its settings (owned by that window), "/p HWND" draws a
// preview into that window; no argument opens the settings. Letters in either
// case, "-" or nothing for "/", the window after ":" or as the next argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::windows {

enum class SaverRun : uint8_t { Saver, Configure, Preview, Error };

struct SaverRequest {
    SaverRun run{SaverRun::Configure};
    uint64_t window{0};  // Configure: the owner (0: none); Preview: where to draw
    std::string error;   // Error: what is wrong, for the user
};

// The request of the arguments after the program's name. Anything else than
// the switches above opens the settings without owner, as the module does with
// a command line it does not know.
SaverRequest ReadSaverArguments(const std::vector<std::string>& arguments);

// The module's own command line for a request: "/s" for the saver and the
// preview, "/c" for settings with an owner, "" for settings without.
const char* ModuleCommandLine(const SaverRequest& request);

}  // namespace tarvo::windows

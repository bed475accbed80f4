// The X11 backends in the table of backends.
#include "backend/x11/x11_entry.h"

#include "backend/x11/x11_backend.h"

namespace platform {
namespace {

bool HasXDisplay() { return !EnvironmentValue("DISPLAY").empty(); }

// The saver on an X display draws through Xlib alone: SDL and the fifty
// libraries that Debian's SDL2 pulls in (sound, D-Bus, Wayland) stay unloaded,
// a third of what the saver would hold in memory with them. A video driver that
// the user chose for SDL leaves the display to SDL.
bool DesktopCanServeHere(const BackendRequest&) { return HasXDisplay() && EnvironmentValue("SDL_VIDEODRIVER").empty(); }

std::unique_ptr<Backend> CreateDesktop(const BackendRequest& request, std::string& error, bool& refused) {
    X11DesktopOptions options;
    options.title = request.title;
    options.display = request.display;
    options.keyboardFirstSeconds = request.keyboardFirstSeconds;
    options.otherMonitors = request.otherMonitors;
    return CreateX11DesktopBackend(options, error, &refused);
}

std::unique_ptr<Backend> CreateInWindow(const BackendRequest& request, std::string& error, bool&) {
    X11WindowOptions options;
    options.window = request.window;
    options.root = request.root;
    options.display = request.display;
    return CreateX11WindowBackend(options, error);
}

}  // namespace

const BackendEntry x11DesktopEntry{"x11", UseBit(BackendUse::Saver), DesktopCanServeHere, CreateDesktop};

// The only backend that draws into a window it does not own; its own error
// tells what is missing, so it always tries.
const BackendEntry x11WindowEntry{"x11-window", UseBit(BackendUse::Hack), [](const BackendRequest&) { return true; },
                                  CreateInWindow};

}  // namespace platform

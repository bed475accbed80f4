// The SDL2 backend in the table of backends.
#include "backend/sdl/sdl_entry.h"

#include "backend/sdl/sdl_backend.h"

namespace platform {
namespace {

// SDL reaches X, Wayland, or the video driver the user chose for it; its own
// error names each display it tried.
bool CanServeHere(const BackendRequest&) {
    return !EnvironmentValue("DISPLAY").empty() || !EnvironmentValue("WAYLAND_DISPLAY").empty() ||
           !EnvironmentValue("SDL_VIDEODRIVER").empty();
}

std::unique_ptr<Backend> Create(const BackendRequest& request, std::string& error, bool& refused) {
    SdlOptions options;
    options.title = request.title;
    options.display = request.display;
    // The saver holds the desktop for its whole run; the dialogs do not, and
    // show as windows of the desktop.
    options.holdDesktop = request.use == BackendUse::Saver;
    options.separateWindows = request.use == BackendUse::Dialogs;
    options.keyboardFirstSeconds = request.keyboardFirstSeconds;
    return CreateSdlBackend(options, error, &refused);
}

}  // namespace

const BackendEntry sdlEntry{"sdl", UseBit(BackendUse::Saver) | UseBit(BackendUse::Dialogs), CanServeHere, Create};

}  // namespace platform

// The Wayland backend in the table of backends.
#include "backend/wayland/wayland_entry.h"

#include "backend/wayland/wayland_backend.h"
#include "backend/wayland/wayland_library.h"

namespace platform {
namespace {

// A Wayland session names its compositor; a video driver that the user chose
// for SDL leaves the display to SDL.
bool CanServeHere(const BackendRequest&) {
    return !EnvironmentValue("WAYLAND_DISPLAY").empty() && EnvironmentValue("SDL_VIDEODRIVER").empty();
}

std::unique_ptr<Backend> Create(const BackendRequest& request, std::string& error, bool& refused) {
    if (!wayland::LoadWaylandLibraries(error)) return nullptr;
    WaylandOptions options;
    options.title = request.title;
    options.display = request.display;
    options.holdDesktop = request.use == BackendUse::Saver;
    // A saver that must hold the keyboard before it shows (a protected one)
    // does not start while another client holds the input.
    options.inputRequired = request.keyboardFirstSeconds > 0;
    return CreateWaylandBackend(options, error, nullptr, &refused);
}

}  // namespace

const BackendEntry waylandEntry{"wayland", UseBit(BackendUse::Saver) | UseBit(BackendUse::Dialogs), CanServeHere,
                                Create};

}  // namespace platform

// The table of backends and the choice among them (backend_table.h says how a
// backend joins).
#include <algorithm>
#include <iterator>

#include "backend/backend_table.h"
#include "backend/headless/headless_entry.h"
#include "platform/backends.h"
#include "platform/instances.h"
#ifdef PLATFORM_BACKEND_X11
#include "backend/x11/x11_entry.h"
#endif
#ifdef PLATFORM_BACKEND_WAYLAND
#include "backend/wayland/wayland_entry.h"
#endif
#ifdef PLATFORM_BACKEND_SDL
#include "backend/sdl/sdl_entry.h"
#endif
#ifdef PLATFORM_BACKEND_WIN32
#include "backend/win32/win32_entry.h"
#endif
#ifdef PLATFORM_BACKEND_WEB
#include "backend/web/web_entry.h"
#endif

namespace platform {
namespace {

// In the order of preference: on a Wayland session its own backend (the X
// display there is Xwayland's, whose grabs mean nothing to Wayland clients);
// on X the saver's own Xlib window before SDL.
// clang-format off
const BackendEntry* const backendTable[] = {
#ifdef PLATFORM_BACKEND_WIN32
    &win32Entry,
#endif
#ifdef PLATFORM_BACKEND_WEB
    &webEntry,
#endif
#ifdef PLATFORM_BACKEND_WAYLAND
    &waylandEntry,
#endif
#ifdef PLATFORM_BACKEND_X11
    &x11DesktopEntry,
    &x11WindowEntry,
#endif
#ifdef PLATFORM_BACKEND_SDL
    &sdlEntry,
#endif
    &headlessEntry,
};
// clang-format on

bool Serves(const BackendEntry& entry, BackendUse use) { return (entry.uses & UseBit(use)) != 0; }

// Each text is a bare verb phrase, because the error messages put it after "to" or "cannot"; a new
// text has to read well after both.
const char* UseText(BackendUse use) {
    switch (use) {
    case BackendUse::Saver: return "show the saver over the desktop";
    case BackendUse::Dialogs: return "show dialogs on the desktop";
    case BackendUse::Hack: return "draw in another program's window";
    case BackendUse::Unseen: return "run unseen";
    }
    // Reached only by a value outside the four enumerators.
    return "serve";
}

// Joins the names in table order; "none" keeps the sentence around it readable when no entry
// serves the use.
std::string NamesText(BackendUse use) {
    std::string names;
    for (const std::string& name : BackendNames(use)) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "none" : names;
}

// The name must match exactly, case included, and the first entry bearing it decides. A failure
// here is final: no other entry is tried in its place.
std::unique_ptr<Backend> OpenChosen(const BackendRequest& request, std::string& error, bool& refused) {
    const auto found = std::find_if(std::begin(backendTable), std::end(backendTable),
                                    [&](const BackendEntry* entry) { return request.chosen == entry->name; });
    if (found == std::end(backendTable)) {
        error = "this build has no backend \"" + request.chosen + "\" (it has " + NamesText(request.use) + " to " +
                UseText(request.use) + ")";
        return nullptr;
    }
    // A known name may still lack the use, so the bit is tested before anything is opened; the
    // message lists the entries that have it.
    if (!Serves(**found, request.use)) {
        error = "the backend \"" + request.chosen + "\" cannot " + UseText(request.use) + " (" +
                NamesText(request.use) + " can)";
        return nullptr;
    }
    return (*found)->create(request, error, refused);
}

}  // namespace

// A chosen name bypasses the search, except for Unseen, where the choice is ignored and the table
// order decides.
std::unique_ptr<Backend> OpenBackend(const BackendRequest& request, std::string& error, bool& refused) {
    // Cleared first, since a value left from an earlier call would end the loop below at the first
    // entry that fails.
    refused = false;
    if (!request.chosen.empty() && request.use != BackendUse::Unseen) return OpenChosen(request, error, refused);
    bool tried = false;
    for (const BackendEntry* entry : backendTable) {
        if (!Serves(*entry, request.use) || !entry->canServeHere(request)) continue;
        tried = true;
        // Drops the previous entry's reason, so after several failures the caller reads that of
        // the last one tried.
        error.clear();
        if (std::unique_ptr<Backend> backend = entry->create(request, error, refused)) return backend;
        if (refused) return nullptr;
    }
    if (!tried) {
        // No display named at all, or none of this build's backends for it.
        std::string why;
        // Called only for its reason; the name it returns is dropped. With DISPLAY set the reason
        // is empty, and the build is named as the cause.
        DisplayName(why);
        error = why.empty() ? "this build has no backend to " + std::string(UseText(request.use)) : why;
    }
    return nullptr;
}

// Lists what the build contains, in order of preference, without asking whether an entry can serve
// here.
std::vector<std::string> BackendNames(BackendUse use) {
    std::vector<std::string> names;
    for (const BackendEntry* entry : backendTable)
        if (Serves(*entry, use)) names.push_back(entry->name);
    return names;
}

std::string DisplayName(std::string& why) {
    why.clear();
    if (std::string x = EnvironmentValue("DISPLAY"); !x.empty()) {
        // Cuts the screen number: "host.example:0.1" becomes "host.example:0". The search for the
        // dot starts at the last colon, so dots in the host name stay; without a colon the text is
        // left whole.
        const size_t colon = x.rfind(':');
        const size_t dot = x.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) x.erase(dot);
        return x;
    }
    if (std::string wayland = EnvironmentValue("WAYLAND_DISPLAY"); !wayland.empty()) return "wayland:" + wayland;
    if (std::string driver = EnvironmentValue("SDL_VIDEODRIVER"); !driver.empty()) return "sdl:" + driver;
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "";
}

// A DISPLAY that is set takes precedence over the given name, which is returned unchanged only
// without one.
std::string DisplayScope(const std::string& name) {
    const std::string x = EnvironmentValue("DISPLAY");
    return x.empty() ? name : XServerScope(x);
}

}  // namespace platform

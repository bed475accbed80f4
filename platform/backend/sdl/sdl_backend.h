// The SDL2 backend: the real display. One borderless window above every other,
// covering the whole desktop (every display of it), showing the platform's
// screen enlarged by an integer scale with sharp pixels; or, with
// separateWindows, one desktop window for each top-level window of the platform.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

struct SdlOptions {
    std::string title;        // the window's title, as the desktop lists it
    DisplaySettings display;  // scale and colour mode
    // The window holds the desktop for the whole run, as a screen saver must:
    // no window manager can iconify, lower or close it, and it takes the
    // keyboard and the pointer.
    bool holdDesktop{false};
    // With holdDesktop: shown only once the keyboard is held, tried for this
    // many seconds (0: shown at once); see X11DesktopOptions.
    int keyboardFirstSeconds{0};
    // Each top-level window of the platform is a window of the desktop of its
    // own, at its place and size, with the caption and frame the platform draws;
    // the rest of the desktop stays the user's (the configuration mode).
    bool separateWindows{false};
};

// Opens the display; nullptr with a reason in `error` when there is none.
// When the keyboard was to come first and could not be had, `keyboardRefused`
// (when given) is set and nothing was shown.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error,
                                          bool* keyboardRefused = nullptr);

}  // namespace platform

// The Wayland backend, on libwayland-client and xkbcommon alone (no GL, no
// SDL). In the saver's mode it covers every output with a surface of its own at
// the output's scale: an overlay layer surface with the keyboard to itself and
// the input of the whole seat held (the wlroots compositors), or else a
// full-screen toplevel that keeps the session from idling (GNOME, KDE,
// weston). In the configuration's mode each top-level window of the platform is
// a toplevel of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

struct WaylandOptions {
    std::string title;        // the surfaces' title, as the compositor lists them
    DisplaySettings display;  // scale (0: ChooseDisplayScale's for the desktop's height) and colour mode
    // The saver's mode: the outputs covered, the input held. Otherwise each
    // top-level window is a toplevel of the desktop (the configuration).
    bool holdDesktop{false};
    // In the saver's mode on a wlroots compositor, every other client's keys
    // and clicks are held back for the whole run, as the X grabs hold them.
    // Only one client can hold them: while a screen locker runs, a saver with
    // `inputRequired` (a protected one) does not start, and one without runs
    // without holding them.
    bool inputRequired{false};
};

// What the compositor gave a saver's surfaces, for the program to tell.
enum class WaylandCover : uint8_t {
    None,        // the configuration's windows
    LayerShell,  // overlay layer surfaces, keyboard exclusive, every other client's input inhibited
    FullScreen,  // full-screen toplevels and an idle inhibitor: other windows may still be raised
};

// Connects to the compositor named by WAYLAND_DISPLAY (wayland-0 when unset);
// nullptr with the reason in `error` when there is none or it lacks what the
// mode needs, and `inputRefused` set when it was the input that another client
// holds. SIGTERM and SIGINT end the run (Quit); a lost connection ends the
// process with a message naming the display and exit code 1.
std::unique_ptr<Backend> CreateWaylandBackend(const WaylandOptions& options, std::string& error,
                                              WaylandCover* cover = nullptr, bool* inputRefused = nullptr);

}  // namespace platform

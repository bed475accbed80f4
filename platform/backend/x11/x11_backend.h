// The X11 backends, on Xlib alone (no SDL, no GL). The window backend draws the
// platform's screen into a window that belongs to someone else (a screen-saver
// daemon's window, or the root window) and takes nothing from it: no input, no
// cursor, no grab, no window of its own; the window's owner keeps the keyboard,
// the mouse and the lock. The desktop backend is the saver's own: one window
// over the whole desktop that holds it as a screen saver must.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/backends.h"
#include "platform/display.h"

namespace platform {

struct X11WindowOptions {
    // The window to draw into; 0 with `root` set draws on the root window.
    uint64_t window{0};
    bool root{false};
    // The colour mode, and the largest integer enlargement of the screen (0:
    // ChooseDisplayScale's for the window's height). Either way the screen is
    // at least MinScreenWidth x MinScreenHeight.
    DisplaySettings display;
};

// Below this size the screen keeps this size and is shown scaled down smoothly
// (a daemon's small preview), so that what is drawn on it still fits.
inline constexpr int MinScreenWidth = 640;
inline constexpr int MinScreenHeight = 480;

// Opens the display named by DISPLAY and checks the window; nullptr with the
// reason in `error` when it cannot draw there. SIGTERM and SIGINT end the
// process at once with exit code 0; the window disappearing ends the run (the
// backend reports Quit).
std::unique_ptr<Backend> CreateX11WindowBackend(const X11WindowOptions& options, std::string& error);

struct X11DesktopOptions {
    std::string title;        // the window's name, as xwininfo and the desktop show it
    DisplaySettings display;  // scale (0: ChooseDisplayScale's for the root's height) and colour mode
    // The window is shown only once the keyboard is held, tried for this many
    // seconds while another client holds it (an open menu, another locker): a
    // screen that looks locked must not send its keys elsewhere. 0: the window
    // shows at once and the grabs are taken whenever they are free.
    int keyboardFirstSeconds{0};
    // Called with a black window for each monitor that does not show the
    // screen, at start and whenever the monitors change or the screen moves to
    // another monitor (the windows of an earlier call are gone then); they go
    // when the backend closes.
    std::function<void(const std::vector<MonitorWindow>&)> otherMonitors;
};

// Opens the display named by DISPLAY and one override-redirect black window
// over its whole root window (every monitor), showing the screen enlarged by an
// integer scale on the monitor that has the pointer (at start, then wherever
// input comes from, centred there and cut to that monitor; the monitors as RandR
// tells them, else Xinerama, else the whole screen; the screen follows when they
// change); the other monitors get windows of their own (otherMonitors). No window manager can iconify, lower or close
// it, it takes the keyboard and the pointer, and is raised and mapped again
// whatever another client does. nullptr with the reason in `error` when there
// is no X display, or its visual is not one of 32-bit true-colour pixels.
// SIGTERM and SIGINT end the run (Quit), and the process by the signal itself
// when the module holds the thread for longer than a second; a lost
// connection ends the process with a message and exit code 1. When the
// keyboard was to come first and could not be had, `keyboardRefused` (when
// given) is set and nothing was shown.
std::unique_ptr<Backend> CreateX11DesktopBackend(const X11DesktopOptions& options, std::string& error,
                                                 bool* keyboardRefused = nullptr);

}  // namespace platform

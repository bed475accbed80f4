// Choosing a backend: a program says what it needs the display for, and the
// platform opens the best backend of this build that can serve it here (the
// table and its order are in backend/backend_table.h). Programs name no backend;
// a user may name one, and then gets that one or a reason why not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

// What the display is for.
enum class BackendUse : uint8_t {
    // The saver over the whole desktop, holding it: no window manager can
    // iconify, lower or close it, and it takes the keyboard and the pointer.
    Saver,
    // Dialogs as windows of the desktop, each top-level window at its place;
    // the rest of the desktop stays the user's.
    Dialogs,
    // Drawing into a window that another program owns (a screen-saver daemon's,
    // the root window, or the preview of Windows' screen-saver settings),
    // taking no input from it.
    Hack,
    // Showing nothing: a virtual screen with no input, for a run that must not
    // reach the display at all.
    Unseen,
};

// A monitor that does not show the saver's screen: a black window over it, for
// the program to fill (a scene of its own, as a daemon runs one hack per screen).
struct MonitorWindow {
    uint64_t window{0};
    int width{0};
    int height{0};
};

struct BackendRequest {
    BackendUse use{BackendUse::Saver};
    std::string title;        // the window's name, as the desktop lists it
    DisplaySettings display;  // scale (0: the best for the desktop) and colour mode
    // Hack: the window to draw into; 0 with `root` set draws on the root window.
    // Dialogs: the system window that owns them (0: none), where the system
    // has owners of windows (Windows).
    uint64_t window{0};
    bool root{false};
    // Saver: the saver is shown only once it holds the keyboard, tried for this
    // many seconds while another client holds it (a protected saver: a screen
    // that looks locked must not send its keys elsewhere). 0: shown at once.
    int keyboardFirstSeconds{0};
    // Saver: the screen is the size of one monitor (the one with the pointer at
    // start) and shows there, centred on whichever monitor input last came from
    // (cut to it); what lies outside the monitors stays black. For
    // every other monitor this is called with a window over it, at start and
    // whenever the monitors change or the screen moves (the windows of an
    // earlier call are gone).
    // Input anywhere is the saver's.
    std::function<void(const std::vector<MonitorWindow>&)> otherMonitors;
    // The backend a user named ("" for the best one here). It is used alone, for
    // every use but Unseen; one that this build lacks or that cannot serve the
    // use is an error naming the ones that can.
    std::string chosen;
};

// Opens the first backend in the table that serves the request's use and can
// serve here (the environment names its display); when one fails to open, the
// next is tried. nullptr with the reason in `error` (the last failure's) when
// none opens. A backend that reached its display but refused to show there
// (the keyboard that a protected saver needs is held by another client) ends
// the search: `refused` is set, and no other backend is tried.
std::unique_ptr<Backend> OpenBackend(const BackendRequest& request, std::string& error, bool& refused);

// The names of this build's backends that serve `use`, in the order of preference.
std::vector<std::string> BackendNames(BackendUse use);

// The display that the program would show on, as the user named it: the X
// display without its screen number (":0.1" is the server of ":0"), else the
// Wayland display, else the SDL video driver that the user chose. "" with the
// reason in `why` when the environment names none.
std::string DisplayName(std::string& why);

// One text per display server, for the instance check: every spelling of one X
// server (":47", ":47.0", "unix:47") is the same one; another display is its name.
std::string DisplayScope(const std::string& name);

}  // namespace platform

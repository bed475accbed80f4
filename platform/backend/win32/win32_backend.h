// The Windows backend, on the Win32 API of the system it runs on: a real window
// for the saver over every monitor, one for each of the platform's top-level
// windows in the configuration, or a child window inside another program's
// window for a preview. Window handles of the system are passed as numbers, so
// that this header needs no system header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

struct Win32Options {
    enum class Mode : uint8_t {
        Saver,      // one topmost window over all monitors, the cursor hidden
        Configure,  // each top-level window of the platform a window of the desktop
        Preview,    // drawing only, into a child of `window` at its size
    };
    Mode mode{Mode::Configure};
    std::string title;        // UTF-8: the saver window's, and a top-level window's without its own
    DisplaySettings display;  // scale (0: ChooseDisplayScale's for the desktop's height) and colour mode
    // Configure: the system window that owns the platform's windows (0: none).
    // Preview: the system window to draw in; the run ends when it goes.
    uint64_t window{0};
};

// Below this size a preview keeps a screen of this size and shows it scaled
// down, so that what is drawn on it still fits.
inline constexpr int Win32MinScreenWidth = 640;
inline constexpr int Win32MinScreenHeight = 480;

// Opens the backend; nullptr with the reason in `error` (a preview window
// that is not a window, a window that cannot be made).
std::unique_ptr<Backend> CreateWin32Backend(const Win32Options& options, std::string& error);

}  // namespace platform

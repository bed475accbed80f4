// The browser backend: the platform's screen in the page's <canvas>
// (emscripten's Module.canvas), one canvas pixel a screen pixel, enlarged by an
// integer number of device pixels with crisp edges; the clock and the waits are
// the browser's, so that a wait hands the page back to the browser until input
// comes or the deadline passes (emscripten's asyncify); the canvas's keys and
// pointer are the platform's input events. The platform's settings folder is
// kept in the page's localStorage, one entry a file, byte for byte.
//
// What the page may set on Module before the backend opens:
//   screenSize  [width, height]: the screen in pixels, in place of the
//               window's size in device pixels over the scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"

namespace platform {

struct WebOptions {
    enum class Mode : uint8_t {
        Saver,    // the pointer hidden over the canvas
        Dialogs,  // the pointer shown
    };
    Mode mode{Mode::Saver};
    DisplaySettings display;  // scale (0: ChooseDisplayScale's for the window's height) and colour mode
};

// The localStorage key of a file of the settings folder: its path.
std::string WebStorageKey(const std::string& path);

// Opens the backend on the page's canvas; nullptr with the reason in `error`
// (a page without a canvas).
std::unique_ptr<Backend> CreateWebBackend(const WebOptions& options, std::string& error);

}  // namespace platform

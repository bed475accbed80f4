// The SDL2 backend: the real display. One borderless window above every other,
// covering the whole desktop (every display of it), showing the platform's
// screen enlarged by an integer scale with sharp pixels.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

struct SdlOptions {
    // Integer enlargement of the saver's screen; 0 picks the one that brings the
    // screen's height nearest to 480 .. 800 pixels (a 1080-line desktop: 2).
    int scale{0};
    ColorMode mode{ColorMode::Colors256};
};

// Reads TARVO_SCALE (1 .. 16) and TARVO_COLORS ("16", "256", "true") into the
// options; a value that makes no sense is an error with its text in `error`.
bool SdlOptionsFromEnvironment(SdlOptions& options, std::string& error);

// The scale that brings a desktop of the given height nearest to 480 .. 800 lines.
int ChooseSdlScale(int desktopHeight);

// Opens the display; nullptr with a reason in `error` when there is none.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error);

}  // namespace platform

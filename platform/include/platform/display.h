// The settings of a real display that the program hands the backend: how much
// each screen pixel is enlarged, and the colour mode of the screen. The scale
// rule is here, apart from any backend, so that a recording can show the screen
// a real display of the same size would show.
#pragma once

#include "platform/backend.h"

namespace platform {

struct DisplaySettings {
    // Integer enlargement of the screen; 0 picks ChooseDisplayScale's.
    int scale{0};
    ColorMode mode{ColorMode::Colors256};
};

// The largest enlargement there is.
constexpr int MaxDisplayScale = 16;

// The scale (1 .. MaxDisplayScale) that brings a desktop of the given height
// nearest to 480 .. 800 lines: 2 for 1080 lines, 1 for 768, 3 for 2160.
int ChooseDisplayScale(int desktopHeight);

// The signal (SIGTERM or SIGINT) with which the last run on a real display was
// asked to end, 0 when none was: the backend turns it into a Quit event, so the
// module ends as though closed, and the program can still end by the signal's
// code (128 + its number, as a shell reports it).
int QuitSignalReceived();

}  // namespace platform

// The stage: the saver window and the screen's size and colour count, recorded
// by the animation clock at WM_CREATE and read by every part that draws.
#pragma once

#include <cstdint>

#include "win16/types.h"

// Written once at WM_CREATE, read-only afterwards.
struct Stage {
    HWND stageWindow{0};      // the saver window, the animation's own record of it
    int16_t screenWidth{0};   // HORZRES of the screen
    int16_t screenHeight{0};  // VERTRES
    int16_t colorCount{0};    // NUMCOLORS; 16 selects the 16-colour Pterosaur
};
inline Stage stage;

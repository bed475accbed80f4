// The saver window's default behaviour: waking on input, asking for the
// password, hiding the cursor, and refusing to be deactivated or closed by
// system commands.
#pragma once

#include <cstdint>

#include "win16/types.h"

// The cursor wakes the saver when it is more than this many pixels (across plus
// down) from where the first mouse move found it.
inline constexpr int16_t WakeThreshold = 3;

struct WakeState {
    POINT mouseBaseline{};
    int16_t mouseBaselineSet{0};
    // Set while the password is asked for, and from a granted wake until the
    // window is gone; input that arrives meanwhile is swallowed.
    int16_t wakeInProgress{0};
};
inline WakeState wakeState;

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the saver may close: protection off, or the right password typed.
int16_t AskPassword(HWND owner);

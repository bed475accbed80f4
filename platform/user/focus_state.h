// The window system's focus and activation.
#pragma once

#include "win16/user.h"

namespace platform::user {

struct FocusState {
    HWND focus{0};
    HWND active{0};
    bool appActive{false};
};
inline FocusState focusState;

// ---- Focus and activation (focus.cpp) ----------------------------------------------------------------
// Activates a top-level window (0: none). With force the refusal of WM_NCACTIVATE
// is not honoured (the active window is going away).
bool Activate(HWND hwnd, UINT how, bool force);
// The active window is hidden or destroyed: activate its owner or the front window.
void ActivateOtherThan(HWND hwnd);

}  // namespace platform::user

// The window system's input state: the cursor and its clip, the keys, the last
// click and the capture, and the helpers that turn backend events into messages.
#pragma once

#include <cstdint>

#include "win16/user.h"

namespace platform::user {

// The high word of a key message's lParam: bit 13 the context code (Alt held
// down), bit 14 the previous key state, bit 15 the transition (released).
inline constexpr WORD KeyContextAlt = 0x2000;
inline constexpr WORD KeyPreviouslyDown = 0x4000;
inline constexpr WORD KeyReleased = 0x8000;

struct ClickRecord {
    bool valid{false};
    uint8_t button{0};
    HWND hwnd{0};
    DWORD time{0};
    POINT pt{};
};

struct InputState {
    POINT cursor{};
    bool clipSet{false};
    RECT clip{};
    HCURSOR cursorShape{0};
    int16_t cursorCount{0};
    bool cursorShown{true};       // as last told to the backend
    bool syntheticMove{false};    // SetCursorPos moved the cursor; a WM_MOUSEMOVE is due
    uint8_t keys[256]{};          // 0x80 down, 0x01 toggled
    int translatedSinceKeyUp{0};  // characters TranslateMessage made since the last key-up
    ClickRecord lastClick{};
    HWND capture{0};
};
inline InputState inputState;

// ---- Input (input.cpp) -----------------------------------------------------------------------------
// Turns the next backend event (or a cursor move of SetCursorPos) into messages;
// false when there is none.
bool PollOneInput();
void ForgetInputOf(HWND hwnd);
void UpdateCursorVisibility();
int16_t HitTest(HWND hwnd, POINT screen);
bool FilterMatches(const MSG& msg, HWND hwnd, UINT first, UINT last);

}  // namespace platform::user

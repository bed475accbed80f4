// The arrow control "cpArrow": a spin button of an up arrow over a down arrow
// that sends WM_VSCROLL codes to its parent while a half is pressed, and the
// routine that turns those codes into a value within limits.
#pragma once

#include <cstdint>

#include "win16/types.h"

// The class name that dialogs use in their templates.
inline constexpr char ArrowClassName[] = "cpArrow";

// The first repeat comes this long after a press, the next ones this often.
inline constexpr UINT ArrowFirstRepeatMillis = 200;
inline constexpr UINT ArrowRepeatMillis = 50;

// The parent's record of a stepped value, passed to StepArrowValue by address.
struct ArrowStepRecord {
    int16_t lineUpStep;    // added to the value for SB_LINEUP (0)
    int16_t lineDownStep;  // added for SB_LINEDOWN (1)
    int16_t pageUpStep;    // added for SB_PAGEUP (2)
    int16_t pageDownStep;  // added for SB_PAGEDOWN (3)
    int16_t maxValue;      // upper limit; SB_TOP (6) jumps to it
    int16_t minValue;      // lower limit; SB_BOTTOM (7) jumps to it
    int16_t upperPreset;   // SB_THUMBPOSITION (4) jumps to it
    int16_t lowerPreset;   // SB_THUMBTRACK (5) jumps to it
    uint8_t stepStatus;    // the last call's result: ArrowInRange, ArrowHeldAtMax or ArrowHeldAtMin
};

inline constexpr uint8_t ArrowInRange = 0;
inline constexpr uint8_t ArrowUnknownCode = 1;  // set, then replaced by the range test
inline constexpr uint8_t ArrowHeldAtMax = 2;
inline constexpr uint8_t ArrowHeldAtMin = 4;

// The halves of a control, as ArrowHalfAtCursor and ToggleArrowHighlight name them.
inline constexpr int16_t ArrowUpperHalf = 0;
inline constexpr int16_t ArrowLowerHalf = 1;
inline constexpr int16_t ArrowNoHalf = -1;

// The tracking of a press, one set for the whole module: the capture taken at a
// press keeps a second control from being pressed while one is held.
struct ArrowTracking {
    UINT pressedButton{0};   // WM_LBUTTONDOWN or WM_RBUTTONDOWN of the press; 0 when none
    HWND pressedControl{0};  // the control that holds that press
    HWND arrowParent{0};     // the parent of the control pressed last: every code goes there
    RECT upperHalf{};        // screen coordinates, bottom edge excluded
    RECT lowerHalf{};
    RECT* highlightedHalf{nullptr};      // &upperHalf, &lowerHalf, or none
    TIMERPROC repeatTimerProc{nullptr};  // the running repeat timer's callback instance
};
inline ArrowTracking arrowTracking;

// Registers "cpArrow" for the instance; RegisterClass's result.
ATOM RegisterArrowControl(HINSTANCE instance);

// 1 when the control's width was already odd; 0 after widening it by one pixel.
int16_t MakeArrowWidthOdd(HWND control);

// The new value for a code and a value, held within the record's limits; sets
// the record's stepStatus.
int16_t StepArrowValue(UINT code, int16_t value, ArrowStepRecord* record);

// ArrowUpperHalf or ArrowLowerHalf for the cursor of the message being handled,
// ArrowNoHalf when it is over neither (the upper half is tested first).
int16_t ArrowHalfAtCursor();

// Inverts one half of the control (ArrowUpperHalf or ArrowLowerHalf) and makes
// it the highlighted half; toggling a highlighted half restores it.
void ToggleArrowHighlight(HWND control, int16_t half);

// The repeat timer's callback: steps for the half under the cursor, then comes
// back every ArrowRepeatMillis.
void ArrowRepeatTimer(HWND control, UINT message, UINT timerId, DWORD time);

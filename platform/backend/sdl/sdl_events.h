// Desktop input as the platform's input events: SDL's keys as virtual-key codes,
// its mouse positions in screen pixels of the window they happened in.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/backend.h"

namespace platform::sdl {

class DesktopWindow;

// The platform's virtual-key code of a key SDL names; 0 for a key that has none
// (it is still a key: it wakes a saver).
uint16_t VirtualKeyOf(SDL_Keycode key);

// What an SDL event means to the platform, for an event of `window`.
enum class EventMeaning {
    Input,    // `event` holds it
    Exposed,  // the window was uncovered or resized: show it whole again
    Ignored,  // nothing the platform sees
};
EventMeaning TranslateEvent(const SDL_Event& sdl, const DesktopWindow& window, InputEvent& event);

}  // namespace platform::sdl

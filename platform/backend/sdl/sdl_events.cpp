// SDL's events and keys in the platform's terms.
#include "backend/sdl/sdl_events.h"

#include "backend/sdl/desktop_window.h"
#include "backend/sdl/sdl_text.h"
#include "win16/user.h"

namespace platform::sdl {
namespace {

// Narrows a virtual-key constant to the 16 bits of the event's vk field, so that the table below
// needs no cast in each case.
uint16_t Key(UINT vk) { return static_cast<uint16_t>(vk); }

}  // namespace

// Works from the keycode, which follows the user's keyboard layout, not from the key's physical
// position. The runs are tested first and turned into offsets: SDLK_c is 2 past SDLK_a, so it
// gives 'A' + 2, which is 'C'. What no run or case covers gives 0.
uint16_t VirtualKeyOf(SDL_Keycode key) {
    // Letters and digits are their own capitals; F1 .. F12 and the keypad's 1 .. 9 run in order.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(VK_F1 + (key - SDLK_F1));
    // SDL numbers the keypad's 0 after its 9, so 0 stands outside this run and has its own case
    // below. The keypad's 3 gives VK_NUMPAD0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_BACKSPACE: return Key(VK_BACK);
    case SDLK_TAB: return Key(VK_TAB);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key(VK_RETURN);
    // Left and right modifiers fold into one virtual key, so the side is lost from here on.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key(VK_SHIFT);
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key(VK_CONTROL);
    case SDLK_LALT:
    case SDLK_RALT: return Key(VK_MENU);
    case SDLK_PAUSE: return Key(VK_PAUSE);
    case SDLK_CAPSLOCK: return Key(VK_CAPITAL);
    case SDLK_ESCAPE: return Key(VK_ESCAPE);
    case SDLK_SPACE: return Key(VK_SPACE);
    case SDLK_PAGEUP: return Key(VK_PRIOR);
    case SDLK_PAGEDOWN: return Key(VK_NEXT);
    case SDLK_END: return Key(VK_END);
    case SDLK_HOME: return Key(VK_HOME);
    case SDLK_LEFT: return Key(VK_LEFT);
    case SDLK_UP: return Key(VK_UP);
    case SDLK_RIGHT: return Key(VK_RIGHT);
    case SDLK_DOWN: return Key(VK_DOWN);
    case SDLK_PRINTSCREEN: return Key(VK_SNAPSHOT);
    case SDLK_INSERT: return Key(VK_INSERT);
    case SDLK_DELETE: return Key(VK_DELETE);
    case SDLK_KP_0: return Key(VK_NUMPAD0);
    case SDLK_KP_MULTIPLY: return Key(VK_MULTIPLY);
    case SDLK_KP_PLUS: return Key(VK_ADD);
    case SDLK_KP_MINUS: return Key(VK_SUBTRACT);
    case SDLK_KP_PERIOD: return Key(VK_DECIMAL);
    case SDLK_KP_DIVIDE: return Key(VK_DIVIDE);
    case SDLK_NUMLOCKCLEAR: return Key(VK_NUMLOCK);
    case SDLK_SCROLLLOCK: return Key(VK_SCROLL);
    case SDLK_SEMICOLON: return Key(VK_OEM_1);
    case SDLK_EQUALS: return Key(VK_OEM_PLUS);
    case SDLK_COMMA: return Key(VK_OEM_COMMA);
    case SDLK_MINUS: return Key(VK_OEM_MINUS);
    case SDLK_PERIOD: return Key(VK_OEM_PERIOD);
    case SDLK_SLASH: return Key(VK_OEM_2);
    case SDLK_BACKQUOTE: return Key(VK_OEM_3);
    case SDLK_LEFTBRACKET: return Key(VK_OEM_4);
    case SDLK_BACKSLASH: return Key(VK_OEM_5);
    case SDLK_RIGHTBRACKET: return Key(VK_OEM_6);
    case SDLK_QUOTE: return Key(VK_OEM_7);
    default: return 0;
    }
}

// The caller may use `event` only when the result is Input, since an ignored event can leave it
// partly filled; PollInput clears it before each call. With separate windows, motion, button and
// window events go to the top-level windows instead, while wheel, keys, text and quit still come
// here.
EventMeaning TranslateEvent(const SDL_Event& sdl, const DesktopWindow& window, InputEvent& event) {
    switch (sdl.type) {
    case SDL_MOUSEMOTION: {
        // Window pixels become screen pixels: at scale 2, x 101 gives 50. A position past the edge
        // gives the edge pixel.
        POINT p = window.ScreenPoint(sdl.motion.x, sdl.motion.y);
        event.kind = InputEvent::Kind::MouseMove;
        event.x = p.x;
        event.y = p.y;
        return EventMeaning::Input;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        POINT p = window.ScreenPoint(sdl.button.x, sdl.button.y);
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.x = p.x;
        event.y = p.y;
        switch (sdl.button.button) {
        case SDL_BUTTON_LEFT: event.button = 0; break;
        case SDL_BUTTON_RIGHT: event.button = 1; break;
        case SDL_BUTTON_MIDDLE: event.button = 2; break;
        // The kind and position are already set here, but Ignored makes the caller drop them.
        default: return EventMeaning::Ignored;
        }
        return EventMeaning::Input;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports its steps with the opposite sign; undoing that keeps one
        // direction for both, so a flipped -1 becomes 1.
        const int notches = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        // Purely sideways scrolling has a y of 0 and ends here.
        if (notches == 0) return EventMeaning::Ignored;
        event.kind = InputEvent::Kind::Wheel;
        // One notch counts 120, so two notches away from the user give 240.
        event.wheel = static_cast<int16_t>(notches * 120);
        return EventMeaning::Input;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.kind = sdl.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        // A key without a virtual key still goes out as input, with vk 0.
        event.vk = VirtualKeyOf(sdl.key.keysym.sym);
        event.repeat = sdl.key.repeat != 0;
        return EventMeaning::Input;
    case SDL_TEXTINPUT:
        event.kind = InputEvent::Kind::Text;
        event.ch = AnsiOfUtf8(sdl.text.text);
        // 0 means there is no character to deliver.
        return event.ch != 0 ? EventMeaning::Input : EventMeaning::Ignored;
    case SDL_QUIT: event.kind = InputEvent::Kind::CloseRequest; return EventMeaning::Input;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
            event.kind = InputEvent::Kind::CloseRequest;
            return EventMeaning::Input;
        }
        // After a size change the old surface is no longer valid, so it needs the same full redraw
        // as an uncovered window.
        if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED || sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            return EventMeaning::Exposed;
        return EventMeaning::Ignored;
    default: return EventMeaning::Ignored;
    }
}

}  // namespace platform::sdl

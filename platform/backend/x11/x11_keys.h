// X keysyms in the platform's terms: the virtual-key code of a key, and the
// Windows-1252 character that a key types.
#pragma once

#include <cstdint>

namespace platform::x11 {

// The virtual-key code of a key, from the keysym of its first column (the key
// without modifiers: XK_a for the A key); 0 for a key the platform does not know.
uint16_t VirtualKeyOfKeysym(unsigned long keysym);

// The character a keysym types (the keysym under the modifiers held), in
// Windows-1252; 0 for keys that type none (Return, the arrows, the modifiers)
// and for characters that Windows-1252 lacks.
char AnsiOfKeysym(unsigned long keysym);

}  // namespace platform::x11

// The platform's keyboard layout (US): characters of keys (TranslateMessage),
// keys of characters and keys by the names input scripts give them (the headless
// backend's scripts, tests that type).
#pragma once

#include <string>

#include "win16/user.h"

namespace platform {

// The character a key gives on the platform's (US) layout, 0 for none.
char CharFromKey(UINT vk, bool shift, bool capsLock, bool control);
// The key (and whether Shift is needed) that types a character; false for none.
bool KeyFromChar(char c, UINT& vk, bool& shift);
// A key by its name as input scripts write it ("f1", "enter", "a"); 0 for none.
UINT KeyFromName(const std::string& name);

}  // namespace platform

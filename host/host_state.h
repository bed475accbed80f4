// The module-wide values that the module entry sets up for everyone else: the
// instance handle and the section of the saver's own settings.
#pragma once

#include <cstdint>

#include "win16/types.h"

// "ScreenSaver.Tarvolin": 39 characters and the terminating zero at most.
inline constexpr int16_t AppSectionCapacity = 40;
// String 1007 of the module's string table, loaded into appSection at entry.
inline constexpr UINT StringAppSection = 1007;

struct HostState {
    HINSTANCE hInstance{0};                  // saved before anything else happens
    char appSection[AppSectionCapacity]{};   // string 1007
};
inline HostState hostState;

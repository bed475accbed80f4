// The module-wide values that the module entry sets up for every part: the
// instance handle (frames and texts are loaded from it), the section of the
// saver's own settings, the help message and its hook, and the saver window.
// With module/module_guard.h and module/module_identity.h, this is what every
// part of the module may include of the others without naming their files.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "win16/types.h"

// "ScreenSaver.Tarvolin": 39 characters and the terminating zero at most.
inline constexpr int16_t AppSectionCapacity = 40;
// String 1007 of the module's string table, loaded into appSection at entry.
inline constexpr UINT StringAppSection = IDS_APP_SECTION;

struct HostState {
    HINSTANCE hInstance{0};                 // saved before anything else happens
    char appSection[AppSectionCapacity]{};  // string 1007
    // Registered under appSection; 0 when registration failed. The help hook
    // posts it, the Change Password dialog answers it.
    UINT helpMessage{0};
    FARPROC helpHookInstance{nullptr};    // the hook's procedure instance, when installed
    FARPROC previousFilterHook{nullptr};  // the message-filter hook in place before ours
    // The full-screen saver window (0 when its creation failed, and in
    // configuration mode); the password prompt is owned by it.
    HWND saverWindow{0};
};
inline HostState hostState;

// Loads string 1007 of the instance in hostState.hInstance into appSection: the
// start-up text that module entry reads first, and that everything which runs
// the module's settings code outside the saver (tarvo-passwd, the tests) reads
// the same way. The other texts come with LoadSaverStrings.
void LoadAppSection();

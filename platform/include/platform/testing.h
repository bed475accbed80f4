// Counters, fault switches and stand-ins that tests use to prove that an
// operation releases what it took, that failure paths clean up, and what the
// module asked of services this machine does not have. Every switch may be set
// before the platform starts; platform::Stop turns the switches off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "win16/types.h"

namespace platform::testing {

// Frees every live global block, loaded resource, procedure-instance count,
// module and system module; clears the handle space and the KERNEL's fault
// switches (FailNthGlobalAlloc, FailNthLoadResource, FailNthMakeProcInstance,
// CrashBeforeRename), so that counters read 0 afterwards. For tests that use the
// KERNEL without starting the platform; platform::Stop does it too.
void ResetKernel();

// Global memory
int LiveGlobalBlocks();
// The n-th GlobalAlloc from now (1 = the next one) fails; 0 turns the switch off.
void FailNthGlobalAlloc(int n);

// Procedure instances made with MakeProcInstance and not yet freed.
int LiveProcInstances();

// MakeProcInstance: the n-th call from now (1 = the next one) gives nullptr; 0 off.
void FailNthMakeProcInstance(int n);

// Resources loaded with LoadResource and not yet freed.
int LiveResources();
// The n-th LoadResource from now (1 = the next one) fails; 0 turns the switch off.
void FailNthLoadResource(int n);

// GDI objects (pens, brushes, bitmaps, palettes; not stock objects) and device
// contexts (GetDC, BeginPaint, CreateCompatibleDC) not yet released.
int LiveGdiObjects();
int LiveDeviceContexts();

// The screen's pixels as the GDI holds them now (what the next Present shows);
// empty (no bits) while the platform is stopped.
ScreenPixels CurrentScreen();

// Timers: the n-th SetTimer from now (1 = the next one) fails; 0 turns the switch off.
void FailNthSetTimer(int n);

// GetSystemMetrics(SM_PENWINDOWS) answers this module (0: no pen extension).
void SetPenWindowsModule(HMODULE module);

// Every WinHelp call, in order (kept from one Start to the next, so they can be
// read after Stop).
struct HelpCall {
    HWND hwnd;
    std::string file;
    UINT command;
    DWORD data;
};
const std::vector<HelpCall>& HelpCalls();

// Reads the font files from another folder (nullptr: the installed one), as on a
// machine without the font package. Only while the platform is stopped; not
// in a build whose glyphs are built in (PLATFORM_BUILTIN_FONTS).
void UseFontDirectory(const char* directory);
// Draws text from the glyph table built in at build time (true) or from the
// build's own source of glyphs (false), to compare the two. Only while the
// platform is stopped, in a program linked with platform_builtin_fonts.
void UseBuiltInGlyphs(bool builtIn);

}  // namespace platform::testing

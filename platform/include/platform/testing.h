// Counters and fault switches that tests use to prove that an operation releases
// what it took, and that failure paths clean up.
#pragma once

#include <cstdint>

namespace platform::testing {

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

// Reads the font files from another folder (nullptr: the installed one), as on a
// machine without the font package. Only while the platform is stopped.
void UseFontDirectory(const char* directory);

}  // namespace platform::testing

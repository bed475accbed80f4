// The GDI's internal interface for the rest of the platform: the platform core
// starts and stops it over the backend's screen, and the core hands the screen's
// changed area to the backend after each dispatch.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "win16/types.h"

namespace platform::gdi {

// Makes the screen (black) in the given size and colour mode, the system palette
// and the stock objects.
void Startup(const ScreenSpec& screen);
// Frees every object and context, resets the counters and the system palette.
void Shutdown();
bool IsStarted();
// Finds the font files that text is drawn with; false with a message naming the
// Debian package to install when they cannot be read.
bool FontsAvailable(std::string& error);

// The screen area changed since the last call (whole screen after a system
// palette change); false when nothing changed.
bool TakeDirtyRect(RECT& out);
// The screen's pixels as they are now; valid until the next GDI call that draws
// or changes the system palette (the palette pointer stays valid until Shutdown).
ScreenPixels Screen();
// Inverts the screen overlay's pixels (SetScreenOverlay) in place: twice leaves
// the screen as it was.
void InvertScreenOverlay();

}  // namespace platform::gdi

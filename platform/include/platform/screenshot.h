// Screenshots: the screen, or any pixels in the GDI's screen layout, as a PNG file
// in the colours a person would see (index modes through their palette).
#pragma once

#include "platform/backend.h"

namespace platform {

// The current screen; false when the GDI is not running or the file can't be written.
bool SaveScreenshot(const char* path);
bool SavePixelsPng(const ScreenPixels& pixels, const char* path);
// The part of the screen inside `area` (clipped to the screen); false when empty.
bool SaveScreenshotRect(const char* path, const RECT& area);

}  // namespace platform

// Screenshots in a build without libpng (Windows): there are none, and every
// call says so by failing.
#include "platform/screenshot.h"

namespace platform {

bool SavePixelsPng(const ScreenPixels&, const char*) { return false; }
bool SaveScreenshot(const char*) { return false; }
bool SaveScreenshotRect(const char*, const RECT&) { return false; }

}  // namespace platform

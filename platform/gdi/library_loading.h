// FreeType and libpng are loaded the first time text is drawn from the font
// files or a screenshot is written, not when the program starts: a screen
// saver that never draws text (an unprotected one, a display hack) should not
// carry their pages, nor those of the libraries they bring (zlib, brotli).
// The functions the GDI calls are defined in freetype_library.cpp and
// png_library.cpp and call the loaded library's.
#pragma once

#include <string>

namespace platform::gdi {

// Loads FreeType (once); false with the reason in `error` when it cannot be
// loaded or lacks a function the GDI needs. Until then, and after a failure,
// its functions fail as FreeType's do (an error code, a null result).
bool LoadFreeTypeLibrary(std::string& error);

// Loads libpng the same way.
bool LoadPngLibrary(std::string& error);

}  // namespace platform::gdi

// SDL2 is loaded when the first SDL backend opens, not when the program starts:
// Debian's SDL2 pulls in some fifty libraries (sound, D-Bus, Wayland, input
// methods) whose pages a program that never opens SDL (the saver on X11, the
// recorder) should not carry. The SDL functions that the backend calls are
// defined in sdl_library.cpp and call the loaded library's.
#pragma once

#include <string>

namespace platform::sdl {

// Loads SDL2 (once); false with the reason in `error` when it cannot be loaded
// or lacks a function the backend needs. Every SDL call of the backend loads it
// too, ending the program with that reason when it cannot.
bool LoadSdlLibrary(std::string& error);

// The primary selection's text (SDL_GetPrimarySelectionText, SDL 2.26 and
// later), to be freed with SDL_free; nullptr when there is none or this SDL
// cannot read it.
char* PrimarySelectionText();

}  // namespace platform::sdl

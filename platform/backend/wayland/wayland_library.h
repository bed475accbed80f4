// libwayland-client, libwayland-cursor and xkbcommon are loaded when the
// Wayland backend opens, not when the program starts: a saver on X (or in a
// screen-saver daemon's window) should not carry their pages. The functions
// that the backend calls are defined in wayland_library.cpp and call the
// loaded libraries'; the protocols' interfaces, the core's included, are the
// backend's own (wayland-scanner's code), so nothing else is taken from the
// libraries.
#pragma once

#include <string>

namespace platform::wayland {

// Loads the three libraries (once); false with the reason in `error` when one
// cannot be loaded or lacks a function the backend needs. Until then, and
// after a failure, their functions fail as the libraries' do (a null result,
// -1, 0).
bool LoadWaylandLibraries(std::string& error);

}  // namespace platform::wayland

// The SDL2 backend's place in the table of backends: the saver over the whole
// desktop where the X11 backend cannot serve, and the dialogs as windows of
// the desktop.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry sdlEntry;

}  // namespace platform

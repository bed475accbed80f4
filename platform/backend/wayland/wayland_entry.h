// The Wayland backend's place in the table of backends: the saver over every
// output and the dialogs as windows of their own, on a Wayland session.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry waylandEntry;

}  // namespace platform

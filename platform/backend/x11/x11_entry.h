// The X11 backends' places in the table of backends: the saver's own window
// over the desktop, and drawing into another program's window.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry x11DesktopEntry;
extern const BackendEntry x11WindowEntry;

}  // namespace platform

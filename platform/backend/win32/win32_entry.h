// The Windows backend's place in the table of backends: the saver, the
// dialogs and the preview, each in real windows of the Windows desktop.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry win32Entry;

}  // namespace platform

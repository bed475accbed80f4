// The headless backend's place in the table of backends: it serves only a run
// that must show nothing.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry headlessEntry;

}  // namespace platform

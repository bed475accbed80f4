// The browser backend's entry in the table of backends.
#pragma once

#include "backend/backend_table.h"

namespace platform {

extern const BackendEntry webEntry;

}  // namespace platform

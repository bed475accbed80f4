// The cursors and icons loaded from modules, by handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/user.h"

namespace platform::user {

struct IconEntry {
    HINSTANCE instance{0};
    uint16_t typeId{0};  // RT_ICON or RT_CURSOR
    uint16_t nameId{0};
    std::string name;
};

struct IconState {
    std::vector<IconEntry> icons;
};
inline IconState iconState;

}  // namespace platform::user
